# What `cmake --install` puts where. The program, its GIF library, the winapi library and the
# pages its link labels open live together in a private folder, lib/whirlix: the program loads
# hrefgf32.dll and finds docs/ beside its own executable only, and both binaries find libwinapi.so
# through an RPATH of $ORIGIN, so the installed tree works wherever the prefix is moved.
# bin/whirlix is a relative link to the program; the desktop entry and the icons go where
# desktops look for them. The icons are drawn by the cube engine at build time.
set(WHIRLIX_PRIVATE_DIR lib/whirlix)

add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${PROJECT_BINARY_DIR}/tools)

set(WHIRLIX_ICON_SIZES 48 128 256)
set(iconFiles)
foreach(size IN LISTS WHIRLIX_ICON_SIZES)
  set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/whirlix.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:whirlix-icon> ${size} ${icon}
    DEPENDS whirlix-icon
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND iconFiles ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(whirlix-icons ALL DEPENDS ${iconFiles})

set_target_properties(whirlix hrefgf32 PROPERTIES INSTALL_RPATH "\$ORIGIN")
install(TARGETS whirlix RUNTIME DESTINATION ${WHIRLIX_PRIVATE_DIR})
install(TARGETS hrefgf32 LIBRARY DESTINATION ${WHIRLIX_PRIVATE_DIR})
install(TARGETS winapi LIBRARY DESTINATION ${WHIRLIX_PRIVATE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/whirlix.html ${PROJECT_SOURCE_DIR}/docs/unisphor.html
        DESTINATION ${WHIRLIX_PRIVATE_DIR}/docs)

# bin/whirlix -> ../lib/whirlix/whirlix, made in the staging folder (DESTDIR) when there is one.
install(CODE [[
  set(binDir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "${binDir}")
  file(CREATE_LINK ../lib/whirlix/whirlix "${binDir}/whirlix" SYMBOLIC)
  message(STATUS "Installing: ${binDir}/whirlix -> ../lib/whirlix/whirlix")
]])

install(FILES ${PROJECT_SOURCE_DIR}/packaging/whirlix.desktop DESTINATION share/applications)
