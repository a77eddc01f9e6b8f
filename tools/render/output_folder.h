// SPDX-License-Identifier: MIT
// The folders a run makes for its outputs.
#pragma once

#include <string>
#include <vector>

namespace render {

// An output whose folder is missing gets it, when the folder's own folder
// exists: one level only, as install -D makes the target's folder, so that
// a mistyped path further up is still refused.  Folders made for a run that
// fails, or commits nothing, are taken away again when this ends (only
// while empty: nothing the run did not write is removed).
class OutputFolders {
public:
    void make_for(const std::string &path);  // throws input_error
    void keep() { made_.clear(); }           // the run wrote its outputs
    ~OutputFolders();

private:
    std::vector<std::string> made_;
};

}  // namespace render
