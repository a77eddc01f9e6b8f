# SPDX-License-Identifier: MIT
# 64-bit IBM Z Linux, big-endian, tests under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VV_CROSS_TRIPLE s390x-linux-gnu)
set(VV_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
