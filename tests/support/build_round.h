// SPDX-License-Identifier: MIT
// The round of builds: every build of the test suite leaves its stored files
// (a scene, a geometry file, the hashes of its frames) in the folder that
// VV_EXCHANGE_DIR names, as <stem>-<build><ext>, and checks them against
// those that the builds before it left.  scripts/test.sh runs the round
// once more after all builds, with VV_EXCHANGE_BUILDS naming every build
// whose files must then be there, so each build sees every other's.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vv_test {

// This build's name (VV_BUILD_NAME of tests/CMakeLists.txt): win32, win64,
// wasm32, or linux- and the processor.
const char *build_name();

// The exchange folder (created), or an empty path when VV_EXCHANGE_DIR is
// not set and the round is not being played.
std::filesystem::path exchange_dir();

// Where this build leaves its file of the given stem and extension.
std::filesystem::path own_exchange_file(const std::string &stem, const std::string &ext);

// The files of that stem and extension that other builds left, by build
// name.  A build named in VV_EXCHANGE_BUILDS whose file is missing is
// reported as a test failure.
std::map<std::string, std::filesystem::path> other_exchange_files(const std::string &stem,
                                                                  const std::string &ext);

}  // namespace vv_test
