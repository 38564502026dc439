# The Windows build (the "windows" preset, cross-compiled with cmake/mingw-w64.cmake): the Qt that
# scripts/qt-windows.sh built, GoogleTest from Debian's source, and the programs that run under Wine.

# The Qt built for Windows, unless named: the folder scripts/qt-windows.sh installs into for its
# current options, once its build is complete.
if(NOT POSTERS_WINDOWS_QT)
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/qt-windows.sh --print-prefix
                  OUTPUT_VARIABLE _qt OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0 OR NOT EXISTS ${_qt}/.complete)
    message(FATAL_ERROR "No Qt for Windows in ${_qt}: run scripts/qt-windows.sh first "
                        "(about 10 minutes with 8 cores, once per machine).")
  endif()
  set(POSTERS_WINDOWS_QT ${_qt} CACHE PATH "Qt for Windows, built by scripts/qt-windows.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${POSTERS_WINDOWS_QT})
list(APPEND CMAKE_PREFIX_PATH ${POSTERS_WINDOWS_QT})
set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose moc, rcc and uic the build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# The programs the tests run go through Wine, with the DLLs they need found where they are.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_root}/scripts/wine-run.sh;${POSTERS_WINDOWS_QT}"
    CACHE STRING "Runs a Windows program of the build under Wine" FORCE)

# GoogleTest, built for Windows from the source Debian's libgtest-dev ships.
macro(posters_windows_gtest)
  if(NOT TARGET GTest::gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(_t gtest gtest_main gmock gmock_main)
      if(NOT TARGET GTest::${_t})
        add_library(GTest::${_t} ALIAS ${_t})
      endif()
    endforeach()
  endif()
endmacro()
