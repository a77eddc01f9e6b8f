#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building the render tool needs (and nothing more: the test
# command installs the rest), builds the tool and renders its built-in scene
# to demo.png (or the file given).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-demo.png}"
scripts/install-deps.sh --demo
# A build of its own without the test suites, whose packages the demo does
# not install; the presets' builds keep their settings.
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DVV_BUILD_TOOLS=ON \
  -DVV_BUILD_TESTS=OFF >/dev/null
cmake --build build/demo -j "$(nproc)" --target vivavoru61-render
build/demo/bin/vivavoru61-render -o "$out"
echo "wrote $out"
