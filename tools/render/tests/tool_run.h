// SPDX-License-Identifier: MIT
// Running the renderer as a user does, each test in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void spill(const std::filesystem::path &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::current_path() /
               (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    std::filesystem::path file(const std::string &name) const { return dir_ / name; }

    // The command line after the tool's name, run by the shell in the folder.
    Outcome run(const std::string &args) const { return shell("'" VV_RENDER_TOOL "' " + args); }

    Outcome shell(const std::string &command) const {
        std::string line = "cd '" + dir_.string() + "' && " + command + " >run.out 2>run.err";
        int rc = std::system(line.c_str());
        Outcome r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(file("run.out"));
        r.err = slurp(file("run.err"));
        std::filesystem::remove(file("run.out"));
        std::filesystem::remove(file("run.err"));
        return r;
    }

    // The names in the folder (or a folder in it), sorted.
    std::vector<std::string> listing(const std::string &sub = "") const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir_ / sub))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir_;
};
