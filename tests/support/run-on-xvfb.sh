#!/usr/bin/env bash
# Runs a command on a private X server of its own: starts Xvfb on a free
# display, runs the command there on Qt's xcb platform, and stops the server
# when the command ends (whatever the environment said about the platform).
# Usage: run-on-xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "run-on-xvfb: Xvfb is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")  # the server's log and the session's runtime folder
log="$scratch/server.log"
# Xvfb picks a free display itself and writes its number to our pipe once it
# accepts clients, so a blocking read is the whole wait. It ends by itself
# when its last client leaves, should this script be killed first.
exec {display_fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -terminate 2>"$log")
xvfb_pid=$!
stop_server() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_server EXIT

display=
if ! read -r -t 60 display <&"$display_fd" || [ -z "$display" ]; then
  echo "run-on-xvfb: the X server did not start:" >&2
  cat "$log" >&2
  exit 1
fi
exec {display_fd}<&-

# The session has no message bus: nothing looks for one (or starts one) on
# this display.
status=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb XAUTHORITY=/dev/null XDG_RUNTIME_DIR="$scratch" \
  DBUS_SESSION_BUS_ADDRESS=disabled: "$@" || status=$?
exit "$status"
