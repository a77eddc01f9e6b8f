// SPDX-License-Identifier: MIT
// What the bench's child processes (the peer renderers, the hosts as
// processes) need from the parent: the path of this binary, and a folder
// for their reports, removed when the bench ends.
#pragma once

#include <string>

namespace bench {

std::string self_path();
const std::string &scratch_dir();

}  // namespace bench
