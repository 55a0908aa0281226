#!/usr/bin/env bash
# Checks Quorvane as a user gets it, not as the build leaves it: installs a Release build into a
# staging folder and validates what lands there, builds and inspects the Debian package, runs
# both programs and builds a firmware project against the staged CMake package. Under CI=true,
# or with QUORVANE_INSTALL_DEB=1, it also installs the package on this machine, runs the
# programs from /usr/bin, builds the firmware project against the installed CMake package and
# removes the package again; otherwise it leaves the machine's packages alone.
#
# Build folders: QUORVANE_INSTALL_BUILD_DIR (default build-install) and QUORVANE_PACK_DIR
# (default build-pack), both relative to the source tree. Installing the package needs root;
# sudo is used when not running as root.
set -uo pipefail
cd "$(dirname "$0")/../.."
. tests/xvfb.sh
source_dir=$PWD

build=${QUORVANE_INSTALL_BUILD_DIR:-build-install}
pack=${QUORVANE_PACK_DIR:-build-pack}
case $build in /*) ;; *) build=$source_dir/$build ;; esac
case $pack in /*) ;; *) pack=$source_dir/$pack ;; esac
stage=$build/stage

app_id=io.github.quorvane.Quorvane
passed=0
failed=0

pass() { echo "PASS: $1"; passed=$((passed + 1)); }
fail() {
  echo "FAIL: $1"
  [ $# -gt 1 ] && [ -n "$2" ] && printf '%s\n' "$2" | sed 's/^/    /'
  failed=$((failed + 1))
}
finish() {
  echo "install check: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && exit 0
  exit 1
}

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

install_deb=no
[ "${CI:-}" = true ] || [ "${QUORVANE_INSTALL_DEB:-0}" = 1 ] && install_deb=yes

work=$(mktemp -d)
installed_package=no
gui_pid=
xvfb_pid=
cleanup() {
  [ -n "$gui_pid" ] && kill -KILL "$gui_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
  if [ "$installed_package" = yes ]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y quorvane >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT

bash .ci/install-deps test || { fail "installing the tools the check needs"; finish; }

# QUORVANE_GUI=OFF checks a package without the window, as the build option of that name makes.
gui=yes
case ${QUORVANE_GUI:-ON} in OFF | off | 0 | NO | no | FALSE | false) gui=no ;; esac
gui_option=ON
[ "$gui" = yes ] || gui_option=OFF
if [ "$gui" = yes ]; then
  echo "install check: with the window program"
else
  echo "install check: without the window program (QUORVANE_GUI=$QUORVANE_GUI)"
fi

# --- the staged install ---------------------------------------------------------------------

if ! output=$(cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
                    -DQUORVANE_GUI=$gui_option -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF \
                    -DQUORVANE_SANITIZE=OFF 2>&1) ||
   ! output=$(cmake --build "$build" -j"$(nproc)" 2>&1); then
  fail "Release build in $build" "$(printf '%s\n' "$output" | tail -n 30)"
  finish
fi
pass "Release build in $build"

rm -rf "$stage"
if output=$(DESTDIR=$stage cmake --install "$build" 2>&1); then
  pass "cmake --install into $stage"
else
  fail "cmake --install into $stage" "$output"
  finish
fi

package_dir=usr/share/cmake/Quorvane
expected_files=(usr/bin/quorvane-pack usr/libexec/quorvane/quorvane-serve
                usr/share/man/man1/quorvane-pack.1.gz
                usr/share/doc/quorvane/copyright usr/share/doc/quorvane/changelog.gz
                "$package_dir/QuorvaneConfig.cmake" "$package_dir/QuorvaneConfigVersion.cmake"
                "$package_dir/QuorvaneImage.cmake" "$package_dir/QuorvaneTargets.cmake"
                "$package_dir/QuorvaneTargets-release.cmake")
if [ "$gui" = yes ]; then
  expected_files+=(usr/bin/Quorvane usr/share/man/man1/Quorvane.1.gz
                   "usr/share/applications/$app_id.desktop"
                   "usr/share/metainfo/$app_id.metainfo.xml"
                   "usr/share/icons/hicolor/16x16/apps/$app_id.png"
                   "usr/share/icons/hicolor/32x32/apps/$app_id.png"
                   "usr/share/icons/hicolor/64x64/apps/$app_id.png"
                   "usr/share/icons/hicolor/128x128/apps/$app_id.png")
fi
missing=()
for file in "${expected_files[@]}"; do
  [ -f "$stage/$file" ] || missing+=("$file")
done
if [ ${#missing[@]} -eq 0 ]; then
  pass "staged tree holds ${#expected_files[@]} expected files"
else
  fail "staged tree holds the expected files" "missing: ${missing[*]}"
fi

# An installed program should find its libraries through the system, not a run path.
for program in bin/quorvane-pack bin/Quorvane libexec/quorvane/quorvane-serve; do
  [ -f "$stage/usr/$program" ] || continue
  if readelf -d "$stage/usr/$program" | grep -q -E 'RPATH|RUNPATH'; then
    fail "$program carries no run path" "$(readelf -d "$stage/usr/$program" | grep PATH)"
  else
    pass "$program carries no run path"
  fi
done

if [ "$gui" = yes ]; then
  desktop=$stage/usr/share/applications/$app_id.desktop
  metainfo=$stage/usr/share/metainfo/$app_id.metainfo.xml
  # desktop-file-validate exits 0 on warnings and hints; any output at all counts as a fault.
  output=$(desktop-file-validate "$desktop" 2>&1)
  if [ $? -eq 0 ] && [ -z "$output" ]; then
    pass "desktop-file-validate"
  else
    fail "desktop-file-validate" "$output"
  fi

  output=$(appstreamcli validate --no-net "$metainfo" 2>&1)
  if [ $? -eq 0 ] && ! grep -q -E '^[EW]: ' <<<"$output"; then
    pass "appstreamcli validate --no-net"
  else
    fail "appstreamcli validate --no-net" "$output"
  fi

  # The metainfo, the desktop entry and the icons as one installed tree.
  output=$(appstreamcli validate-tree --no-net "$stage" 2>&1)
  if [ $? -eq 0 ] && ! grep -q -E '^[EW]: ' <<<"$output"; then
    pass "appstreamcli validate-tree --no-net"
  else
    fail "appstreamcli validate-tree --no-net" "$output"
  fi

  # The screenshot's address is the project's copy of the tree, so the file must be in ours.
  screenshot_url=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
  screenshot=${screenshot_url#https://raw.githubusercontent.com/quorvane/quorvane/main/}
  if [ "$screenshot" != "$screenshot_url" ] && [ -n "$screenshot" ] &&
     file -b "$screenshot" 2>/dev/null | grep -q '^PNG image data'; then
    pass "metainfo screenshot is the tree's $screenshot"
  else
    fail "metainfo screenshot is a PNG in the tree" "<image>$screenshot_url</image>"
  fi

  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  if [ -x "$stage/usr/bin/${exec_line%% *}" ] &&
     [ -f "$stage/usr/share/icons/hicolor/32x32/apps/$icon_name.png" ]; then
    pass "desktop entry's Exec and Icon are installed"
  else
    fail "desktop entry's Exec and Icon are installed" "Exec=$exec_line Icon=$icon_name"
  fi

  sizes_ok=yes
  sizes=""
  for icon in "$stage"/usr/share/icons/hicolor/*/apps/"$app_id".png; do
    size=${icon#"$stage"/usr/share/icons/hicolor/}
    size=${size%%/*}
    actual=$(file -b "$icon")
    sizes+="$size: $actual"$'\n'
    grep -q "PNG image data, ${size/x/ x }," <<<"$actual" || sizes_ok=no
  done
  # The menu's small icons are the window's own art, not a rendering of it.
  for size in 16 32; do
    cmp -s "res/icons/quorvane-$size.png" \
        "$stage/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png" ||
      { sizes_ok=no; sizes+="${size}x$size differs from res/icons/quorvane-$size.png"$'\n'; }
  done
  if [ "$sizes_ok" = yes ]; then
    pass "hicolor icons: the window's art at 16 and 32, every PNG its folder's size"
  else
    fail "hicolor icons: the window's art at 16 and 32, every PNG its folder's size" "$sizes"
  fi
fi

# --- the CMake package -----------------------------------------------------------------------

# A firmware build that finds the staged package through its prefix.
if output=$(bash tests/cmake_package/run.sh "$work/cmake-stage" "$stage/$package_dir" \
                 "$stage/usr/bin/quorvane-pack" -DCMAKE_PREFIX_PATH="$stage/usr" 2>&1); then
  pass "CMake package from the staged install: quorvane_add_image() builds the image"
else
  fail "CMake package from the staged install" "$output"
fi

# --- the manual page --------------------------------------------------------------------------

for page in "$stage"/usr/share/man/man1/*.1.gz; do
  output=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ $? -eq 0 ] && [ -z "$output" ]; then
    pass "man -l renders $(basename "$page") without warnings"
  else
    fail "man -l renders $(basename "$page") without warnings" "$output"
  fi
done

page=$stage/usr/share/man/man1/quorvane-pack.1.gz

# Every command the built program lists in its help has its own entry in the page.
rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null)
commands=$("$build/cli/quorvane-pack" --help |
           sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p')
undocumented=()
for command in $commands; do
  grep -q -E "^       $command( |\$)" <<<"$rendered" || undocumented+=("$command")
done
for status in 0 1 2 3; do
  sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$rendered" | grep -q -E "^       $status\b" ||
    undocumented+=("exit status $status")
done
if [ -n "$commands" ] && [ ${#undocumented[@]} -eq 0 ]; then
  pass "page covers every command ($(echo $commands)) and exit status"
else
  fail "page covers every command and exit status" \
       "commands in --help: $(echo $commands); not in the page: ${undocumented[*]}"
fi

# --- the Debian package -----------------------------------------------------------------------

rm -f "$pack"/quorvane_*.deb
if output=$(cpack --config "$build/CPackConfig.cmake" -B "$pack" 2>&1); then
  pass "cpack builds the package"
else
  fail "cpack builds the package" "$output"
  finish
fi
deb=$(ls "$pack"/quorvane_*.deb 2>/dev/null | head -n 1)
if [ "$(basename "${deb:-none}")" = "quorvane_1.0.0.1_$(dpkg --print-architecture).deb" ]; then
  pass "package file $(basename "$deb")"
else
  fail "package file quorvane_1.0.0.1_<arch>.deb" "found: $(ls "$pack")"
  finish
fi

depends=$(dpkg-deb -f "$deb" Depends)
fields="Package=$(dpkg-deb -f "$deb" Package) Version=$(dpkg-deb -f "$deb" Version)"
# Each shared library a packaged program links must come from a package the control file
# names: the package of the file this machine's loader finds for it.
wanted_depends=()
for program in "$stage"/usr/bin/* "$stage"/usr/libexec/quorvane/*; do
  loader_view=$(ldd "$program")
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # "name => path (address)", or for the dynamic loader "path (address)".
    path=$(awk -v name="$library" '
      $1 == name && $2 == "=>" { print $3; exit }
      substr($1, length($1) - length(name)) == "/" name { print $1; exit }' <<<"$loader_view")
    owner=$( (dpkg -S "$path" || dpkg -S "$(realpath "$path")") 2>/dev/null | head -n 1)
    if [ -n "$owner" ]; then
      wanted_depends+=("${owner%%:*}")
    else
      wanted_depends+=("(no package owns $library)")
    fi
  done
done
[ "$gui" = yes ] && wanted_depends+=(libqt6widgets6)
depends_names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
missing=()
for package in "${wanted_depends[@]}"; do
  grep -q -x -F "$package" <<<"$depends_names" || missing+=("$package")
done
if [ "$fields" = "Package=quorvane Version=1.0.0.1" ] && [ ${#missing[@]} -eq 0 ]; then
  pass "control fields and shared-library dependencies ($depends)"
else
  fail "control fields and shared-library dependencies" \
       "$fields; Depends: $depends; wanted: $(echo "${wanted_depends[@]}"); missing: ${missing[*]}"
fi

# Debian's own checks: no error and no warning (the one override in the package says why).
# lintian says that root should not run it, which is no finding.
output=$(lintian --no-cfg --fail-on error,warning "$deb" 2>&1)
status=$?
findings=$(grep -v '^running with root privileges' <<<"$output")
if [ $status -eq 0 ] && [ -z "$findings" ]; then
  pass "lintian: no error or warning"
else
  fail "lintian: no error or warning" "$findings"
fi

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
missing=()
for file in "${expected_files[@]}"; do
  grep -q -x "\./$file" <<<"$contents" || missing+=("$file")
done
if [ ${#missing[@]} -eq 0 ]; then
  pass "package holds the staged files under /usr"
else
  fail "package holds the staged files under /usr" "missing: ${missing[*]}"
fi

# --- the installed package, or the staged programs -------------------------------------------

bin=$stage/usr/bin
if [ "$install_deb" = yes ]; then
  if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'install ok installed'; then
    fail "quorvane is not installed before the check" \
         "the check installs and removes the package itself; remove it first"
    finish
  fi
  packages_before=$(dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Abbrev}\n' |
                    awk '$2 ~ /^.i/ { print $1 }' | sort)

  cp "$deb" "$work/"
  installed_package=yes
  if output=$(cd "$work" && "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
                               apt-get install -y "./$(basename "$deb")" 2>&1); then
    pass "apt-get install ./$(basename "$deb")"
  else
    fail "apt-get install ./$(basename "$deb")" "$(printf '%s\n' "$output" | tail -n 20)"
    finish
  fi
  bin=/usr/bin
else
  echo "install check: programs run from $bin (the package is installed only under CI=true or QUORVANE_INSTALL_DEB=1)"
fi

output=$(timeout 10 "$bin/quorvane-pack" --version 2>&1)
if [ "$output" = "quorvane-pack 1.0.0.1" ]; then
  pass "$bin/quorvane-pack --version"
else
  fail "$bin/quorvane-pack --version" "$output"
fi

# Two files packed from the installed program: index.htm (10 bytes) and logo.gif (3 bytes)
# make an image of 333 bytes (0x14d) in a file of 337.
mkdir "$work/pack"
printf '<p>hi</p>\n' >"$work/pack/index.htm"
printf 'GIF' >"$work/pack/logo.gif"
fill_20=$(printf '20%.0s' $(seq 1 12))
free_entries=$(printf '20%.0s' $(seq 1 260))
expected_hex="0000014d""02000000""4d010000""$fill_20"
expected_hex+="40010000""0a000000""696e6465782e68746d002020"
expected_hex+="4a010000""03000000""6c6f676f2e67696600202020"
expected_hex+="$free_entries"
expected_hex+="3c703e68693c2f703e0a""474946"
output=$(cd "$work/pack" && timeout 10 "$bin/quorvane-pack" create index.htm logo.gif 2>&1)
status=$?
actual_hex=$(od -An -v -tx1 "$work/pack/a.bin" 2>/dev/null | tr -d ' \n')
length=$(stat -c %s "$work/pack/a.bin" 2>/dev/null)
if [ $status -eq 0 ] && [ -z "$output" ] && [ "$length" = 337 ] &&
   [ "$actual_hex" = "$expected_hex" ]; then
  pass "$bin/quorvane-pack create: a.bin of 337 bytes, bytes as expected"
else
  fail "$bin/quorvane-pack create" \
       "exit $status, output '$output', length ${length:-none}
expected $expected_hex
actual   $actual_hex"
fi

# serve from the installed packer: it finds its server in ../libexec/quorvane and serves the
# image until Ctrl+C (SIGINT).
serve_log=$work/serve.out
(cd "$work/pack" && exec timeout -s INT 30 "$bin/quorvane-pack" serve a.bin --port 0 \
   >"$serve_log" 2>&1) &
serve_pid=$!
for _ in $(seq 1 100); do
  grep -q 'Ctrl+C stops' "$serve_log" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's|^Serving a.bin at http://127.0.0.1:\([0-9]*\)/ (Ctrl+C stops)$|\1|p' "$serve_log")
served=$(python3 -c 'import sys, urllib.request
print(urllib.request.urlopen("http://127.0.0.1:" + sys.argv[1] + "/index.htm", timeout=10).read().decode(), end="")' \
       "${port:-0}" 2>&1)
kill -INT "$serve_pid" 2>/dev/null
wait "$serve_pid"
status=$?
if [ -n "$port" ] && [ "$served" = "<p>hi</p>" ] && [ $status -eq 0 ] &&
   [ "$(tail -n 1 "$serve_log")" = "Stopped." ]; then
  pass "$bin/quorvane-pack serve: index.htm served, Ctrl+C stops it (exit 0)"
else
  fail "$bin/quorvane-pack serve" "exit $status, served '$served', output:
$(cat "$serve_log")"
fi

# The three lines of a firmware build, with nothing but the package to find them.
if [ "$install_deb" = yes ]; then
  if output=$(env -u CMAKE_PREFIX_PATH -u Quorvane_DIR bash tests/cmake_package/run.sh \
                  "$work/cmake-deb" "/$package_dir" /usr/bin/quorvane-pack 2>&1); then
    pass "CMake package from the installed package: found in /$package_dir, builds the image"
  else
    fail "CMake package from the installed package" "$output"
  fi
fi

# Slimmed-down container images tell dpkg to leave every manual page out.
if [ "$install_deb" = yes ] &&
   grep -rqs '^path-exclude=*/usr/share/man' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d; then
  echo "SKIP: man finds the installed page (dpkg here leaves /usr/share/man out)"
else
  man_root=${bin%/bin}/share/man
  output=$(man -M "$man_root" -w quorvane-pack 2>&1)
  if [ "$output" = "$man_root/man1/quorvane-pack.1.gz" ]; then
    pass "man finds the page in $man_root"
  else
    fail "man finds the page in $man_root" "$output"
  fi
fi

if [ "$gui" = yes ]; then
  # A private runtime folder keeps Qt's note about a missing XDG_RUNTIME_DIR out of stderr.
  mkdir -m 700 "$work/runtime" "$work/gui"

  # Under offscreen the window must come up and keep running: nothing on stderr, still alive
  # after 3 seconds, and ended by our signal rather than by a crash of its own.
  (cd "$work/gui" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
                          "$bin/Quorvane" >"$work/gui.out" 2>"$work/gui.err") &
  gui_pid=$!
  sleep 3
  if kill -0 "$gui_pid" 2>/dev/null; then
    kill -TERM "$gui_pid"
    wait "$gui_pid"
    status=$?
    alive=yes
  else
    wait "$gui_pid"
    status=$?
    alive=no
  fi
  gui_pid=
  if [ "$alive" = yes ] && [ $status -eq 143 ] && [ ! -s "$work/gui.err" ]; then
    pass "$bin/Quorvane runs under offscreen, stderr clean"
  else
    fail "$bin/Quorvane runs under offscreen" \
         "still running after 3 s: $alive, exit status $status, stderr:
$(cat "$work/gui.err")"
  fi

  # Qt's minimal platform saves each frame it is asked to show as a PNG: a frame of the main
  # window proves that the window was built, laid out and painted.
  mkdir "$work/frames"
  (cd "$work/frames" && exec env QT_QPA_PLATFORM=minimal QT_DEBUG_BACKINGSTORE=1 \
                            XDG_RUNTIME_DIR="$work/runtime" "$bin/Quorvane" \
                            >/dev/null 2>"$work/frames.err") &
  gui_pid=$!
  for _ in $(seq 1 30); do
    ls "$work/frames"/output*.png >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  kill -TERM "$gui_pid" 2>/dev/null
  wait "$gui_pid"
  gui_pid=
  frame=$(ls "$work/frames"/output*.png 2>/dev/null | tail -n 1)
  frame_type=$(file -b "${frame:-/dev/null}")
  if [[ $frame_type =~ PNG\ image\ data,\ ([0-9]+)\ x\ ([0-9]+) ]] &&
     [ "${BASH_REMATCH[1]}" -ge 100 ] && [ "${BASH_REMATCH[2]}" -ge 100 ]; then
    pass "$bin/Quorvane shows its window (${BASH_REMATCH[1]} x ${BASH_REMATCH[2]} frame)"
  else
    fail "$bin/Quorvane shows its window" "frame: ${frame:-none} ($frame_type)
$(grep -v '^QMinimalBackingStore' "$work/frames.err")"
  fi

  # A desktop matches a running window to its launcher by the window's X11 class, which the
  # desktop entry names. The window on an X server of its own, read back with xprop.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  start_xvfb
  display=$xvfb_display
  (cd "$work/gui" && exec env DISPLAY="$display" QT_QPA_PLATFORM=xcb \
                          XDG_RUNTIME_DIR="$work/runtime" "$bin/Quorvane" >/dev/null 2>&1) &
  gui_pid=$!
  class_line=
  for _ in $(seq 1 50); do
    class_line=$(xprop -display "$display" -name Quorvane WM_CLASS 2>/dev/null) && break
    sleep 0.1
  done
  kill -TERM "$gui_pid" 2>/dev/null
  wait "$gui_pid" 2>/dev/null
  gui_pid=
  kill -TERM "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  # WM_CLASS(STRING) = "instance", "class"
  window_class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$class_line")
  if [ -n "$wm_class" ] && [ "$wm_class" = "$window_class" ]; then
    pass "desktop entry's StartupWMClass is the window's class ($window_class)"
  else
    fail "desktop entry's StartupWMClass is the window's class" \
         "StartupWMClass=$wm_class; the window (display $display): ${class_line:-not found}"
  fi
fi

# --- leave the machine as it was --------------------------------------------------------------

if [ "$install_deb" = yes ]; then
  output=$("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y quorvane 2>&1)
  status=$?
  installed_package=no
  # Whatever the package pulled in goes with it.
  packages_after=$(dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Abbrev}\n' |
                   awk '$2 ~ /^.i/ { print $1 }' | sort)
  pulled_in=$(comm -13 <(echo "$packages_before") <(echo "$packages_after"))
  if [ -n "$pulled_in" ]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y $pulled_in >/dev/null 2>&1
    packages_after=$(dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Abbrev}\n' |
                     awk '$2 ~ /^.i/ { print $1 }' | sort)
  fi
  if [ $status -eq 0 ] && [ ! -e /usr/bin/quorvane-pack ] && [ ! -e /usr/bin/Quorvane ] &&
     [ "$packages_before" = "$packages_after" ]; then
    pass "package removed, installed packages as before${pulled_in:+ (also removed: $(echo $pulled_in))}"
  else
    fail "package removed, installed packages as before" "$output
changed: $(diff <(echo "$packages_before") <(echo "$packages_after"))"
  fi
fi

finish
