#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the benchmarks: the library against the machine's floor and
# against Mesa's software renderers (softpipe, llvmpipe on one thread and on
# all threads) on real meshes.  Prints the tables; not part of the tests.
#   scripts/bench.sh [--quick] [--rounds=N] [--pictures=DIR] [vv_bench options]
#   scripts/bench.sh --build-only    (installs and builds, runs nothing)
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi

packages=(cmake ninja-build g++ pkg-config libbenchmark-dev libassimp-dev assimp-testmodels
  libosmesa6-dev libpng-dev nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A Node.js from elsewhere (without Debian's npm package) serves as well.
if command -v node >/dev/null && command -v npm >/dev/null; then
  kept=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || kept+=("$p"); done
  missing=("${kept[@]}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"
[ $build_only -eq 1 ] && exit 0

# The Stanford bunny comes from the npm package `bunny`, converted once.
cache="${VV_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vivavoru61-bench}"
bunny="$cache/bunny.obj"
if [ ! -s "$bunny" ]; then
  mkdir -p "$cache"
  npm install --prefix "$cache" --no-audit --no-fund --no-save bunny@1.0.1 >&2
  node bench/bunny_to_obj.js "$cache/node_modules" "$bunny" >&2
fi

echo "nproc: $(nproc)"
exec build/bench/bin/vv_bench --bunny="$bunny" "$@"
