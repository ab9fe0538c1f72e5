# The installed program: installed into a temporary prefix that is then moved, it must stand on its
# own (libraries, pages, icons, desktop entry) and save a snapshot under Xvfb.
add_test(NAME InstalledProgram
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_e2e.sh ${PROJECT_BINARY_DIR})
set_tests_properties(InstalledProgram PROPERTIES TIMEOUT 180)

# The Debian package cpack makes from the same install rules: contents and dependencies.
add_test(NAME DebianPackage
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/package_e2e.sh ${PROJECT_BINARY_DIR})
set_tests_properties(DebianPackage PROPERTIES TIMEOUT 180)
