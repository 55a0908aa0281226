# Sourced by the scripts that put a window on an X server of their own.
#
# start_xvfb starts Xvfb on the first free display and waits until it takes clients; it sets
# xvfb_pid and xvfb_display (":N") and fails when no display came. The caller ends the server.
# -noreset: a server that resets when its last client leaves turns away whoever connects
# meanwhile.
start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  # Xvfb writes the number of the display it took once it accepts clients.
  for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  xvfb_display=:$(head -n 1 "$display_file")
  rm -f "$display_file"
  [ "$xvfb_display" != ":" ]
}
