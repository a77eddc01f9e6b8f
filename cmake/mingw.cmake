# SPDX-License-Identifier: MIT
# Cross build of a Windows DLL with MinGW-w64; tests run under Wine.  The
# including toolchain file names the target: VV_MINGW_TRIPLE, its processor
# and the Wine loader that runs its executables.  The posix-thread variant of
# the compiler has std::mutex, which GoogleTest needs; everything is linked
# statically, so nothing of it ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VV_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(WINE_PROGRAM NAMES ${VV_WINE_LOADER} PATHS /usr/lib/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
