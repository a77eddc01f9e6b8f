// SPDX-License-Identifier: MIT
// Asking the processor which form of the vector loops it runs.  The
// compiler's own query reads the processor's feature bits and, for AVX2,
// the operating system's register saving; nothing here needs the OS layer.
#include "internal/isa.h"

namespace vv {

bool avx2_runs() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// A variable of the module rather than a function's static, whose
// first-use guard would bring a threads runtime into the Windows DLL.
isa detail::chosen_isa = avx2_runs() ? isa::avx2 : isa::baseline;

void set_vector_isa(isa set) { detail::chosen_isa = set; }

}  // namespace vv
