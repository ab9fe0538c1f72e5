# Cross-building for Windows on x86_64: see mingw-w64.cmake.
set(WHIRLIX_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
