#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs; does nothing when they are
# all present already.
#   scripts/install-deps.sh          everything: building, every test suite
#                                    (sanitizers, the Windows DLLs under Wine,
#                                    the cross builds under qemu-user,
#                                    WebAssembly under Node and Chromium),
#                                    fuzzing, benchmarks and the tools
#   scripts/install-deps.sh --demo   only what building the render tool takes
set -euo pipefail

demo=(cmake ninja-build g++ pkg-config libpng-dev libgif-dev libjpeg-dev libwebp-dev libassimp-dev
  libcli11-dev nlohmann-json3-dev)
rest=(
  clang libclang-rt-14-dev
  libgtest-dev googletest libbenchmark-dev assimp-testmodels
  g++-mingw-w64-i686 wine wine32:i386 llvm lld
  # the cross builds: 64-bit Windows under 64-bit Wine, AArch64 and s390x
  # Linux under qemu-user with Debian's cross sysroots
  g++-mingw-w64-x86-64 wine64
  g++-aarch64-linux-gnu libc6-dev-arm64-cross g++-s390x-linux-gnu libc6-dev-s390x-cross qemu-user
  # the Python package: installed offline into a virtual environment that
  # sees Debian's NumPy, pytest, Dask and Pillow (the examples' PNG files)
  python3-numpy python3-pytest python3-distributed python3-pil python3-setuptools python3-wheel
  python3-pip python3-venv
  # the WebAssembly build, its tests under Node and its page in Chromium
  emscripten chromium
)
# npm for the page's test driver, unless a Node from elsewhere brought its own.
command -v npm >/dev/null || rest+=(npm)

case "${1:-}" in
  --demo) packages=("${demo[@]}") ;;
  "") packages=("${demo[@]}" "${rest[@]}") ;;
  *) echo "usage: $0 [--demo]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
# The 32-bit architecture only for the 32-bit Wine packages.
for p in "${missing[@]}"; do
  if [[ $p == *:i386 ]]; then $sudo dpkg --add-architecture i386; break; fi
done
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
