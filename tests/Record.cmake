# The recorder: its command line, the pictures-to-GIF unit with the real library, and the tool.
whirlix_test(RecordOptions_test recorder)
whirlix_test(GifRecorder_test recorder GIF::GIF)
add_dependencies(GifRecorder_test hrefgf32)

add_test(NAME RecordTool
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/record_e2e.sh $<TARGET_FILE:whirlix-record>)
set_tests_properties(RecordTool PROPERTIES TIMEOUT 300)
