#!/usr/bin/env bash
# Builds and runs the whole test suite: the native build, the native build
# under AddressSanitizer and UndefinedBehaviorSanitizer, the native build
# under ThreadSanitizer, and the Windows DLL under Wine, then a bounded run of every fuzz target (scripts/fuzz.sh).
# Fails when any suite fails or the fuzzing finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/wine-env.sh

jobs=$(nproc)
# Each build leaves its scene file here and loads the other build's.
export VV_EXCHANGE_DIR="$PWD/build/scene-exchange"
rm -rf "$VV_EXCHANGE_DIR"
for preset in native-release native-asan native-tsan mingw-i686; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "=== scene exchange: the native build loads the Windows build's scene"
test -f "$VV_EXCHANGE_DIR/scene-win32.scene"
build/native-release/bin/vv_scene_tests --gtest_filter='SceneFileExchange.*'
scripts/fuzz.sh --bounded
echo "all suites passed"
