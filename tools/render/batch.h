// SPDX-License-Identifier: MIT
// Batches: the output name of each input.
#pragma once

#include <string>
#include <vector>

namespace render {

// The input's file name without its folder and its last extension.
std::string input_name(const std::string &input);

// The output of every input: `output` itself for one input (render.png when
// empty); for several, output ending in '/' names a folder for NAME.png, a
// pattern replaces each {name} with the input's name, and empty is
// {name}.png.  Throws usage_error when several inputs would share one
// output, or a batch's output names no folder and has no {name}.
std::vector<std::string> output_names(const std::vector<std::string> &inputs,
                                      const std::string &output);

}  // namespace render
