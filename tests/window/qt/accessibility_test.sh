#!/usr/bin/env bash
# What a screen reader hears of the window: the program on an X server of its own (Xvfb), its
# accessibility tree read over the AT-SPI bus of a D-Bus session of its own (atspi_tree.py).
# Exits 77, which ctest counts as skipped, where the machine has no such bus or server.
#
# Usage: accessibility_test.sh QUORVANE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1

skip() {
  echo "skipped: $1"
  exit 77
}
command -v Xvfb >/dev/null || skip "no Xvfb (apt-get install xvfb)"
command -v dbus-run-session >/dev/null || skip "no D-Bus session (apt-get install dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no accessibility bus (apt-get install at-spi2-core)"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  skip "no AT-SPI client library (apt-get install python3-gi gir1.2-atspi-2.0)"

. "$here/../../xvfb.sh"
runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$runtime"' EXIT
# The bus launcher's own X client comes and goes as the program connects: the server must not
# reset meanwhile, which start_xvfb sees to.
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }

DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$runtime \
  dbus-run-session -- /usr/bin/python3 "$here/atspi_tree.py" "$program"
