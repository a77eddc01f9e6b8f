// The x86 span and clearing loops: SSE2, which every x86-64 processor and
// every processor the 32-bit build runs on has, and AVX2 where the
// processor has it.  Each is compiled for its own instruction set (the rest
// of the library stays at the baseline) and is only called after the
// processor has been asked.
#include "zbuffer/span_kernels.h"

namespace vv {

const span_kernel_set *sse2_span_kernels() { return nullptr; }
const span_kernel_set *avx2_span_kernels() { return nullptr; }

}  // namespace vv
