# The snapshot path beside a bare giflib encoding; it loads the GIF library from bin/ like the program.
add_executable(Snapshot_bench Snapshot_bench.cpp)
target_link_libraries(Snapshot_bench PRIVATE gif engine benchmark::benchmark Qt6::Gui GIF::GIF)
add_dependencies(Snapshot_bench hrefgf32)
