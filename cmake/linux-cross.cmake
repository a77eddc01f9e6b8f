# SPDX-License-Identifier: MIT
# Cross build for another Linux processor with Debian's cross compiler and
# the sysroot its libc6-dev-*-cross package installs; test executables run
# under qemu-user with that sysroot as their root for the dynamic loader.
# The including toolchain file sets CMAKE_SYSTEM_PROCESSOR, VV_CROSS_TRIPLE
# and VV_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VV_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VV_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${VV_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(QEMU_PROGRAM NAMES ${VV_QEMU})
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_PROGRAM} -L /usr/${VV_CROSS_TRIPLE})
