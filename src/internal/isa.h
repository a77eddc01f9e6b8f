// SPDX-License-Identifier: MIT
// The instruction sets the library's vector loops are compiled for, and
// the one they run.  The polygon engine and the point transformation are
// each one source, compiled for the build's baseline (SSE2 on both x86
// builds, the plain instruction set elsewhere) and, on x86, once more for
// AVX2, whose eight-lane loops write a long span or turn eight points in a
// fraction of the time.  Each call runs the form for the widest set the
// processor has; every form writes exactly the same values.  Shared by the
// view and the z-buffer, so it lives with neither.
#pragma once

namespace vv {

enum class isa { baseline, avx2 };

// Whether this build has an AVX2 form and this processor (and its operating
// system, which must save the wide registers) runs it.
bool avx2_runs();

namespace detail {
extern isa chosen_isa;
}

// The set the vector loops use: AVX2 where it runs, otherwise the
// baseline, asked once when the library is loaded.
inline isa vector_isa() { return detail::chosen_isa; }

// For the tests that compare the forms: every later call runs the form of
// set (which must run here, see avx2_runs).  Nothing in the library calls
// it.
void set_vector_isa(isa set);

}  // namespace vv
