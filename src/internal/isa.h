// SPDX-License-Identifier: MIT
// The instruction sets the polygon engine is compiled for.  The engine is
// one source, compiled once for the build's baseline (SSE2 on both x86
// builds, the plain instruction set elsewhere) and, on x86, once more for
// AVX2, whose eight-lane loops write a long span in a fraction of the
// time.  Each call of a polygon operation runs the form for the widest set
// the processor has; both write exactly the same values.
#pragma once

namespace vv {

enum class zb_isa { baseline, avx2 };

// Whether this build has an AVX2 form and this processor (and its operating
// system, which must save the wide registers) runs it.
bool zb_avx2_runs();

// The set the polygon operations use: AVX2 where it runs, otherwise the
// baseline, asked once when the library is loaded.  The tests set it to
// compare the forms; nothing else writes it.
extern zb_isa zb_chosen_isa;
inline zb_isa &zb_engine_isa() { return zb_chosen_isa; }

}  // namespace vv
