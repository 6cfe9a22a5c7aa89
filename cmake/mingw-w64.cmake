# Cross-building the shipped programs for 64-bit Windows with Debian's mingw-w64 (posix threads,
# which libopenmpt and the sound device need for std::thread). The libraries come from
# scripts/build-libs.sh windows, in build/libs/windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(TVK_WINDOWS_LIBS ${CMAKE_CURRENT_LIST_DIR}/../build/libs/windows)
cmake_path(NORMAL_PATH TVK_WINDOWS_LIBS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TVK_WINDOWS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${TVK_WINDOWS_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Paths from where the .pc files are, so that a copied or moved build tree still finds its libraries.
set(PKG_CONFIG_ARGN --define-prefix)
