// SPDX-License-Identifier: MIT
// A progress bar for turntables, on standard error when it is a terminal.
#pragma once

namespace render {

class Progress {
public:
    Progress(int total, bool shown) : total_(total), shown_(shown) {}
    ~Progress();
    void done(int frames);  // frames finished so far

private:
    int total_;
    bool shown_;
    bool drawn_ = false;
};

}  // namespace render
