# The snapshot command in hostile surroundings.
#
# A broken "hrefgf32.dll" beside the program: each kind gets a folder of its own under bin/, with
# the broken file and a test program built from SnapshotBadLibrary_test.cpp, which is told the
# cause its message must give:
#   bin/badlib/    a text file under the library's name
#   bin/nostream/  a library without an_wtgifstreamdib
#   bin/nodib/     a library without IDDBtoDIB

set(_text_library ${CMAKE_CURRENT_BINARY_DIR}/not-a-library.txt)
file(WRITE ${_text_library} "This text stands where the GIF library should be.\n")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/badlib/hrefgf32.dll
                   COMMAND ${CMAKE_COMMAND} -E copy ${_text_library} ${CMAKE_BINARY_DIR}/bin/badlib/hrefgf32.dll
                   DEPENDS ${_text_library} VERBATIM)
add_custom_target(textgif DEPENDS ${CMAKE_BINARY_DIR}/bin/badlib/hrefgf32.dll)

foreach(_missing IN ITEMS nostream nodib)
  add_library(partialgif_${_missing} MODULE PartialLibrary.cpp)
  set_target_properties(partialgif_${_missing} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME hrefgf32
                        AUTOMOC OFF LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${_missing})
  target_link_libraries(partialgif_${_missing} PRIVATE hrefgf32_api)
endforeach()
target_compile_definitions(partialgif_nostream PRIVATE WITHOUT_GIF_STREAM)
target_compile_definitions(partialgif_nodib PRIVATE WITHOUT_IDDBTODIB)

# whirlix_bad_library_test(NAME FOLDER LIBRARY_TARGET REASON)
function(whirlix_bad_library_test name folder library reason)
  string(REPLACE "\"" "\\\"" reason "${reason}")  # a C string literal's quotes
  add_executable(${name} SnapshotBadLibrary_test.cpp)
  target_link_libraries(${name} PRIVATE testmain gif engine)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${folder})
  target_compile_definitions(${name} PRIVATE PLANTED_LIBRARY="$<TARGET_FILE:plantedgif>"
                             BAD_LIBRARY_REASON="${reason}")
  add_dependencies(${name} ${library} plantedgif)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

whirlix_bad_library_test(SnapshotTextLibrary_test badlib textgif
  "the GIF library \"hrefgf32.dll\" in the program's folder is not a library that can be loaded")
whirlix_bad_library_test(SnapshotNoStreamExport_test nostream partialgif_nostream
  "the GIF library \"hrefgf32.dll\" has no entry point \"an_wtgifstreamdib\"")
whirlix_bad_library_test(SnapshotNoDibExport_test nodib partialgif_nodib
  "the GIF library \"hrefgf32.dll\" has no entry point \"IDDBtoDIB\"")

# Hostile current folders, with the real library beside the test program in bin/: read-only, full,
# a file-size limit, "test.gif" a folder or a symbolic link to nothing.
whirlix_test(SnapshotHostileFolder_test gif engine)
add_dependencies(SnapshotHostileFolder_test hrefgf32)

# The real program under a file-size limit, on a virtual X display.
add_test(NAME SnapshotUnderFileSizeLimitUnderXvfb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/filesize_e2e.sh $<TARGET_FILE:whirlix>)
set_tests_properties(SnapshotUnderFileSizeLimitUnderXvfb PROPERTIES TIMEOUT 180)
