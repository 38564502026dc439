# The Windows install: one folder that holds the program, the Qt and MinGW libraries it runs with,
# the fonts it draws with, the pack and the licences. scripts/windows.sh installs it into a staging
# folder and makes the MSI (posters.wxs) and the zip from it; the MSI puts it in Program Files.
#
#   posters.exe  posters-viewer.dll posters-screens.dll posters-check.dll (its parts, start/parts.h)
#   Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll  libstdc++-6.dll libgcc_s_seh-1.dll
#   libwinpthread-1.dll  platforms/ imageformats/ styles/  fonts/  pack/  licences/  posters.ico

set(_qt ${POSTERS_WINDOWS_QT})
install(TARGETS posters RUNTIME DESTINATION .)
# The parts the program loads where a mode needs them, beside it, where it looks for them.
install(TARGETS posters_viewer posters_screenlist posters_check LIBRARY DESTINATION . RUNTIME DESTINATION .)
install(FILES ${_qt}/bin/Qt6Core.dll ${_qt}/bin/Qt6Gui.dll ${_qt}/bin/Qt6Widgets.dll DESTINATION .)
install(FILES ${_qt}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${_qt}/plugins/imageformats/qgif.dll ${_qt}/plugins/imageformats/qico.dll
              ${_qt}/plugins/imageformats/qjpeg.dll DESTINATION imageformats)
install(FILES ${_qt}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)

# MinGW's runtime, from the compiler that built the program.
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(_path ${_path} REALPATH)
  if(NOT EXISTS ${_path})
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${_dll} (Debian g++-mingw-w64-x86-64-posix)")
  endif()
  install(FILES ${_path} DESTINATION .)
endforeach()

# The fonts the windows are drawn with, as Linux draws them (platform/desktop/fonts_windows.cpp), from
# Debian's fonts-liberation2 (SIL Open Font License 1.1, which allows them to travel with a program).
set(_fonts /usr/share/fonts/truetype/liberation2)
set(POSTERS_WINDOWS_FONTS
    ${_fonts}/LiberationSans-Regular.ttf ${_fonts}/LiberationSans-Bold.ttf
    ${_fonts}/LiberationSerif-Regular.ttf ${_fonts}/LiberationSerif-Bold.ttf)
foreach(_font ${POSTERS_WINDOWS_FONTS})
  if(NOT EXISTS ${_font})
    message(FATAL_ERROR "No ${_font}: scripts/deps.sh installs Debian's fonts-liberation2")
  endif()
endforeach()
install(FILES ${POSTERS_WINDOWS_FONTS} DESTINATION fonts)
install(FILES /usr/share/doc/fonts-liberation2/copyright DESTINATION fonts RENAME LICENSE-Liberation.txt)
# The program of the build tree draws with them too, as the installed one does.
add_custom_target(windows_fonts ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${POSTERS_WINDOWS_FONTS} ${CMAKE_BINARY_DIR}/fonts
  VERBATIM)

# The licences of what travels with the program, as Debian states them.
install(FILES copyright DESTINATION licences RENAME posters.txt)
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licences RENAME Qt.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
        DESTINATION licences RENAME MinGW-gcc-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licences RENAME MinGW-w64.txt)
# The licences' full texts those files name by their Debian place (/usr/share/common-licenses/).
foreach(_licence LGPL-3 GPL-2 GPL-3)
  install(FILES /usr/share/common-licenses/${_licence} DESTINATION licences RENAME ${_licence}.txt)
endforeach()

install(DIRECTORY ${PACKGEN_OUTPUT_DIR}/ DESTINATION ${POSTERS_PACK_DIR} PATTERN ".packgen-stamp" EXCLUDE)

# The program's icon for the Start menu's shortcuts and Apps & Features, drawn by packgen.
set(POSTERS_WINDOWS_ICON ${CMAKE_BINARY_DIR}/posters.ico CACHE INTERNAL "The program's Windows icon")
add_custom_command(
  OUTPUT ${POSTERS_WINDOWS_ICON}
  COMMAND ${PACKGEN_COMMAND} --ico ${POSTERS_WINDOWS_ICON}
  DEPENDS ${PACKGEN_TARGET}
  COMMENT "Drawing the program's Windows icon"
  VERBATIM)
add_custom_target(windows_icon ALL DEPENDS ${POSTERS_WINDOWS_ICON})
install(FILES ${POSTERS_WINDOWS_ICON} DESTINATION .)

# The same icon inside posters.exe, for Explorer and for the zip's folder, where no shortcut names one.
enable_language(RC)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/posters.rc "1 ICON \"${POSTERS_WINDOWS_ICON}\"\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/posters.rc PROPERTIES OBJECT_DEPENDS ${POSTERS_WINDOWS_ICON})
target_sources(posters PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/posters.rc)
add_dependencies(posters windows_icon)
