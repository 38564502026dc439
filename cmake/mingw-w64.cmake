# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads, so std::thread and
# std::mutex work as on Linux). Used both for Qt's own build (scripts/qt-windows.sh) and for the
# viewer's (the "windows" preset). POSTERS_WINDOWS_QT names the Qt built for Windows: the search for
# packages looks there and in MinGW's own root, never in the host's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(DEFINED ENV{POSTERS_WINDOWS_QT} AND NOT POSTERS_WINDOWS_QT)
  set(POSTERS_WINDOWS_QT "$ENV{POSTERS_WINDOWS_QT}")
endif()
if(POSTERS_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${POSTERS_WINDOWS_QT})
endif()
# Try-compiles see the same variables, so that they find the same Qt.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES POSTERS_WINDOWS_QT)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
