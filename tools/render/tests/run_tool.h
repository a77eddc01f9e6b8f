// SPDX-License-Identifier: MIT
// Running the renderer as a user does, each test in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void spill(const fs::path &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The user nobody, whom root runs the tool as where a test needs someone
// the file permissions apply to.
constexpr uid_t unprivileged = 65534;

class Render : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    fs::path file(const std::string &name) const { return dir_ / name; }

    // Runs the tool with args in the test's folder; prefix goes before the
    // command (a ulimit, say).  A run that hangs is stopped after a minute.
    Outcome run(const std::string &args, const std::string &prefix = "") const {
        return run_command(prefix + " timeout -s KILL 60 '" VV_RENDER_TOOL "' " + args);
    }

    // As run, as a user that file permissions apply to: nobody when the
    // tests run as root (the folder is then handed to nobody), else the user.
    Outcome run_unprivileged(const std::string &args) const {
        if (geteuid() != 0) return run(args);
        std::string own = "chown -R " + std::to_string(unprivileged) + ":" +
                          std::to_string(unprivileged) + " '" + dir_.string() + "'";
        EXPECT_EQ(std::system(own.c_str()), 0);
        return run(args, "setpriv --reuid=" + std::to_string(unprivileged) + " --regid=" +
                             std::to_string(unprivileged) + " --clear-groups");
    }

    Outcome run_command(const std::string &command) const {
        std::string line = "cd '" + dir_.string() + "' && " + command + " >'" +
                           (dir_.parent_path() / "run.out").string() + "' 2>'" +
                           (dir_.parent_path() / "run.err").string() + "'";
        int rc = std::system(line.c_str());
        Outcome r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(dir_.parent_path() / "run.out");
        r.err = slurp(dir_.parent_path() / "run.err");
        return r;
    }

    // The names in the folder, sorted.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// The tool's one line of refusal: its name, then the message.
inline std::string tool_line(const std::string &message) {
    return "vivavoru61-render: " + message;
}
