#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Python package's tests against a native build (default
# build/native-release): installs the build into BUILD/stage (the headers the
# layout test compiles against), installs the package with pip into a
# virtual environment that sees Debian's NumPy, pytest and Dask, and runs
# pytest with the build's library and render tool.
#   scripts/python-test.sh [BUILD] [pytest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/native-release}" && pwd)
shift || true

cmake --build "$build" >/dev/null  # up to date after test.sh's build; re-reads the package's files
cmake --install "$build" --prefix "$build/stage" >/dev/null
venv="$build/python-venv"
[ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
# Offline, with Debian's setuptools and wheel: no index, no isolated build.
"$venv/bin/pip" install -q --no-build-isolation --no-index --force-reinstall --no-deps ./python

export VIVAVORU61_LIBRARY="$build/lib/libvivavoru61.so"
export VIVAVORU61_INCLUDE="$build/stage/include"
export VIVAVORU61_RENDER="$build/bin/vivavoru61-render"
status=0
(cd python/tests && "$venv/bin/python" -m pytest -q -p no:cacheprovider "$@") || status=$?
# pytest exits 5 when it collected no test: a run that checked nothing fails.
[ "$status" -eq 5 ] && echo "pytest ran no test" >&2
exit "$status"
