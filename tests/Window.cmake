# The window's tests: widget tests on the offscreen platform, and the program under Xvfb.
add_library(windowtestmain STATIC WindowTestMain.cpp)
target_link_libraries(windowtestmain PUBLIC GTest::gtest Qt6::Widgets Qt6::Test vclui)

add_executable(fmDrawTest_test fmDrawTest_test.cpp)
target_link_libraries(fmDrawTest_test PRIVATE windowtestmain ui)
target_include_directories(fmDrawTest_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# One test compares the window's first picture with the recorder's first frame.
target_compile_definitions(fmDrawTest_test PRIVATE RECORD_TOOL="$<TARGET_FILE:whirlix-record>")
add_dependencies(fmDrawTest_test whirlix-record)
gtest_discover_tests(fmDrawTest_test DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

whirlix_test(ShellOpen_test ui)

add_test(NAME WindowUnderXvfb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_e2e.sh $<TARGET_FILE:whirlix>)
set_tests_properties(WindowUnderXvfb PROPERTIES TIMEOUT 180)
