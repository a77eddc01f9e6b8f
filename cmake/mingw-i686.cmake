# SPDX-License-Identifier: MIT
# The 32-bit Windows DLL; tests run under Wine in a 32-bit prefix
# (scripts/wine-env.sh).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VV_MINGW_TRIPLE i686-w64-mingw32)
set(VV_WINE_LOADER wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
