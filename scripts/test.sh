#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the whole test suite: the native build (and the Python
# package's tests against it, scripts/python-test.sh), the native build
# under AddressSanitizer and UndefinedBehaviorSanitizer, the native build
# under ThreadSanitizer, the 32-bit Windows DLL under Wine, then the cross
# builds (the 64-bit Windows DLL under 64-bit Wine, AArch64 and big-endian
# s390x Linux under qemu-user, WebAssembly under Node), the page of web/ in
# headless Chromium, the round of builds that checks every build's stored
# files and frames against every other's, and a bounded run of every fuzz
# target (scripts/fuzz.sh).
# Fails when any suite fails or the fuzzing finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/wine-env.sh win32

jobs=$(nproc)
# Each build leaves its stored files here and checks those of the builds
# before it (tests/support/build_round.h).
export VV_EXCHANGE_DIR="$PWD/build/build-round"
rm -rf "$VV_EXCHANGE_DIR"
for preset in native-release native-asan native-tsan mingw-i686; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = native-release ]; then
    echo "=== python (against native-release)"
    scripts/python-test.sh build/native-release
  fi
done

# The cross builds; the x86-64 DLL runs in a 64-bit Wine prefix of its own.
in_env() {
  case "$1" in
    mingw-x86_64) (source scripts/wine-env.sh win64; "${@:2}") ;;
    *) "${@:2}" ;;
  esac
}
for preset in mingw-x86_64 linux-aarch64 linux-s390x wasm; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  in_env "$preset" ctest --preset "$preset" -j "$jobs"
done

echo "=== the page in headless Chromium against the render tool's pictures"
(cd tests/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
node tests/web/page_test.mjs build/wasm/web build/native-release/bin/vivavoru61-render

echo "=== the round: every build loads every other build's files"
round=(native-release mingw-i686 mingw-x86_64 linux-aarch64 linux-s390x wasm)
# Each build's name, as tests/CMakeLists.txt gave it.
VV_EXCHANGE_BUILDS=$(for preset in "${round[@]}"; do
  sed -n 's/^VV_BUILD_NAME:INTERNAL=//p' "build/$preset/CMakeCache.txt"; done | xargs)
export VV_EXCHANGE_BUILDS
echo "builds: $VV_EXCHANGE_BUILDS"
for preset in "${round[@]}"; do
  in_env "$preset" ctest --preset "$preset" -j "$jobs" -L round
done
unset VV_EXCHANGE_BUILDS

scripts/fuzz.sh --bounded
echo "all suites passed"
