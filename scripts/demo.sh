#!/usr/bin/env bash
# Renders the built-in demo scene to demo.png (or the file given).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-demo.png}"
scripts/install-deps.sh
cmake --preset native-release >/dev/null
cmake --build --preset native-release -j "$(nproc)"
if [ -x build/native-release/bin/vivavoru61-render ]; then
  build/native-release/bin/vivavoru61-render -o "$out"
  echo "wrote $out"
else
  echo "the library is built (build/native-release/lib); the render tool is not there yet"
fi
