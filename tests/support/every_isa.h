// SPDX-License-Identifier: MIT
// A test run once in every form of the library's vector loops that this
// processor runs (internal/isa.h): the baseline form and, on x86
// processors that have it, the AVX2 form; the library's own choice is
// restored afterwards.
#pragma once

#include "internal/isa.h"

namespace vv_test {

template <class Test>
void in_every_isa(Test test) {
    const vv::isa chosen = vv::vector_isa();
    for (vv::isa form : {vv::isa::baseline, vv::isa::avx2}) {
        if (form == vv::isa::avx2 && !vv::avx2_runs()) continue;
        vv::set_vector_isa(form);
        test(form);
    }
    vv::set_vector_isa(chosen);
}

}  // namespace vv_test
