// SPDX-License-Identifier: MIT
// Asking the processor which form of the polygon engine it runs.  The
// compiler's own query reads the processor's feature bits and, for AVX2,
// the operating system's register saving; nothing here needs the OS layer.
#include "zbuffer/zb_isa.h"

namespace vv {

bool zb_avx2_runs() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// A variable of the module rather than a function's static, whose
// first-use guard would bring a threads runtime into the Windows DLL.
zb_isa zb_chosen_isa = zb_avx2_runs() ? zb_isa::avx2 : zb_isa::baseline;

}  // namespace vv
