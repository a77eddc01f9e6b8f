# SPDX-License-Identifier: MIT
# The 64-bit Windows DLL; tests run under 64-bit Wine in a 64-bit prefix of
# their own (scripts/wine-env.sh win64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VV_MINGW_TRIPLE x86_64-w64-mingw32)
set(VV_WINE_LOADER wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
