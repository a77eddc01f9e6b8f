#!/usr/bin/env bash
# Builds and runs the whole test suite: the native build, the native build
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows DLL
# under Wine, then a bounded run of every fuzz target (scripts/fuzz.sh).
# Fails when any suite fails or the fuzzing finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/wine-env.sh

jobs=$(nproc)
for preset in native-release native-asan mingw-i686; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
scripts/fuzz.sh --bounded
echo "all suites passed"
