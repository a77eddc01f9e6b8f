# SPDX-License-Identifier: MIT
# 64-bit ARM Linux, tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VV_CROSS_TRIPLE aarch64-linux-gnu)
set(VV_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
