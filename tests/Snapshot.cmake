# The snapshot path's tests. Each test program finds "hrefgf32.dll" beside itself only, so the
# folder it is built into chooses the library: the real one in bin/, a recording stand-in in
# bin/spy/, none at all in bin/nolib/.

# A library that marks the current folder when loaded; tests plant it where it must never be loaded.
add_library(plantedgif MODULE PlantedLibrary.cpp)
set_target_properties(plantedgif PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME planted AUTOMOC OFF
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/planted)
target_link_libraries(plantedgif PRIVATE hrefgf32_api)

whirlix_test(Memory_test winapi)
whirlix_test(Gdi_test winapi)
whirlix_test(Library_test winapi Qt6::Core)
target_compile_definitions(Library_test PRIVATE PLANTED_LIBRARY="$<TARGET_FILE:plantedgif>")
add_dependencies(Library_test hrefgf32 plantedgif)

whirlix_test(Bitmap_test vcl)
whirlix_test(MemoryStream_test vcl)

whirlix_test(hrefgf32_test winapi hrefgf32_api GIF::GIF)
add_dependencies(hrefgf32_test hrefgf32)

# The unit against the recording stand-in, both in bin/spy/.
add_library(gifspy MODULE GifLibrarySpy.cpp)
set_target_properties(gifspy PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME hrefgf32 AUTOMOC OFF
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/spy)
target_link_libraries(gifspy PRIVATE winapi hrefgf32_api)
whirlix_test(ILGifBmp_test gif)
set_target_properties(ILGifBmp_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/spy)
add_dependencies(ILGifBmp_test gifspy)

# The snapshot command, with the real library (bin/) and with none (bin/nolib/).
whirlix_test(Snapshot_test gif engine GIF::GIF)
target_compile_definitions(Snapshot_test PRIVATE PLANTED_LIBRARY="$<TARGET_FILE:plantedgif>")
add_dependencies(Snapshot_test hrefgf32 plantedgif)
whirlix_test(SnapshotNoLibrary_test gif engine)
set_target_properties(SnapshotNoLibrary_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/nolib)
target_compile_definitions(SnapshotNoLibrary_test PRIVATE PLANTED_LIBRARY="$<TARGET_FILE:plantedgif>")
add_dependencies(SnapshotNoLibrary_test plantedgif)
