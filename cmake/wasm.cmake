# SPDX-License-Identifier: MIT
# WebAssembly with Debian's emscripten: the library's portable code path
# (the processor query finds no x86 there) and no threads.  Test
# executables run under Node.
# Named so, not x86 as the toolchain file would have it, so that no x86
# option reaches the compiler.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Debian's emscripten runs its JavaScript optimiser on every link, and that
# needs Debian's acorn, which a Node from elsewhere does not look for.
set(vv_em_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${vv_em_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${vv_em_env})

# The module's loader would fetch its .wasm file by path under a Node that
# has fetch (20 and later); without it, it reads the file.
find_program(VV_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VV_NODE} --no-experimental-fetch)

# The library grows its tables as a host asks; the module's memory grows
# with them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sALLOW_MEMORY_GROWTH=1")
