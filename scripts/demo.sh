#!/usr/bin/env bash
# Installs what is missing, builds the render tool and renders its built-in
# scene to demo.png (or the file given).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-demo.png}"
scripts/install-deps.sh
cmake --preset native-release >/dev/null
cmake --build --preset native-release -j "$(nproc)" --target vivavoru61-render
build/native-release/bin/vivavoru61-render -o "$out"
echo "wrote $out"
