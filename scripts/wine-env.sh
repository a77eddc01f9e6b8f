# Sourced by the scripts that run Windows executables: a 32-bit Wine prefix
# of our own, quiet, with its server kept alive between test executables.
export WINEDEBUG=-all
export WINEARCH=win32
export WINEPREFIX="${WINEPREFIX:-$HOME/.cache/vivavoru61/wine}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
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
