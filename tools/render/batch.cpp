// SPDX-License-Identifier: MIT
#include "batch.h"

#include <map>

#include "errors.h"

namespace render {

std::string input_name(const std::string &input) {
    auto slash = input.find_last_of('/');
    std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
    auto dot = base.find_last_of('.');
    // A leading dot does not count as an extension, so ".scene" stays whole instead of becoming
    // empty; "a/b.tar.gz" gives "b.tar".
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

std::vector<std::string> output_names(const std::vector<std::string> &inputs,
                                      const std::string &output) {
    // A single output is returned as given, with any {name} in it left unreplaced; an empty input
    // list also yields one name.
    if (inputs.size() <= 1) return {output.empty() ? "render.png" : output};
    std::string pattern = output.empty()             ? "{name}.png"
                          : output.back() == '/'     ? output + "{name}.png"
                                                     : output;
    if (pattern.find("{name}") == std::string::npos)
        throw usage_error("several inputs need -o DIR/ or a pattern with {name}, not " + output);
    std::vector<std::string> names;
    std::map<std::string, std::string> taken;  // output -> input
    for (const std::string &input : inputs) {
        std::string name = pattern;
        const std::string stem = input_name(input);
        // The search resumes after the inserted stem, so a stem that itself contains {name} is not
        // expanded again without end.
        for (auto at = name.find("{name}"); at != std::string::npos;
             at = name.find("{name}", at + stem.size()))
            name.replace(at, 6, stem);
        // emplace leaves an existing entry alone, so it->second is the earlier input: a/x.dat and
        // b/x.dat both give x.png under {name}.png and are refused.
        auto [it, added] = taken.emplace(name, input);
        if (!added)
            throw usage_error(input + " and " + it->second + " would both be written to " + name);
        names.push_back(name);
    }
    return names;
}

}  // namespace render
