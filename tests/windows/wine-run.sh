#!/usr/bin/env bash
# Runs a Windows program under wine in the project's own wine prefix, quietly, with its exit
# status; makes the prefix on first use. tests/windows/run.sh keeps a wine server running
# meanwhile, so that each run does not pay for starting wine afresh.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane/wine}
export WINEDEBUG=${WINEDEBUG:--all}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Parallel tests may all find the prefix missing; one makes it, the others wait.
  flock "$WINEPREFIX" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; }' >/dev/null 2>&1
fi
exec wine "$@"
