# SPDX-License-Identifier: MIT
# Sourced by the scripts that run Windows executables: a Wine prefix of our
# own, quiet, with its server kept alive between test executables.  With no
# argument the prefix is 32-bit, for the i686 DLL; `source scripts/wine-env.sh
# win64` selects a separate 64-bit prefix, for the x86-64 DLL (a 32-bit
# prefix cannot run 64-bit executables, and Wine cannot change a prefix's
# kind once made).
case "${1:-win32}" in
  win32)
    export WINEARCH=win32
    export WINEPREFIX="${VV_WINE32_PREFIX:-$HOME/.cache/vivavoru61/wine}"
    ;;
  win64)
    export WINEARCH=win64
    export WINEPREFIX="${VV_WINE64_PREFIX:-$HOME/.cache/vivavoru61/wine64}"
    ;;
  *) echo "wine-env.sh: unknown prefix kind $1 (win32 or win64)" >&2; return 1 ;;
esac
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null || true
fi
wineserver -p 120 >/dev/null 2>&1 || true
# Start Wine's own service processes here, detached from any output pipe: a
# test runner whose first Windows test started them would wait for them.
wineboot >/dev/null 2>&1 </dev/null || true
# In CI nothing may outlive the run; on a developer's machine the server
# is shared with other checkouts and ends by itself.
if [ "${CI:-}" = true ]; then
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
fi
