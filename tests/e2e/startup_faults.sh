#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started into a broken session. With no display (none set, a dead X server, a
# Wayland display nobody serves, an unknown Qt platform) it says so in one line and ends with 1,
# never with a core dump; offscreen it still runs. With a session bus that accepts connections
# but never answers (a stopped dbus-daemon) it still reaches its event loop, says so in one line,
# and SIGTERM ends it cleanly; SIGTERM right after the start ends it too.
# Usage: bash startup_faults.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_built "$brimvale" brimvale
e2e_need Xvfb dbus-daemon xdotool xwininfo trayer
e2e_home startup
e2e_no_bus
e2e_failures=0
ulimit -c 0

# One start with the environment given as NAME=VALUE words (NAME= unsets): it must end with 1
# and exactly one line on standard error naming the missing display.
no_display() {
  local label=$1
  shift
  (
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    for kv in "$@"; do
      if [ -z "${kv#*=}" ]; then unset "${kv%%=*}"; else export "$kv"; fi
    done
    cd "$HOME" && exec "$brimvale"
  ) >"$e2e_work/out.log" 2>"$e2e_work/err.log" &
  e2e_app_pid=$!
  e2e_pids+=("$e2e_app_pid")
  e2e_wait_exit 20
  local lines
  lines=$(wc -l <"$e2e_work/err.log")
  if [ "$e2e_code" = 1 ] && [ "$lines" = 1 ] &&
    grep -q 'no desktop display could be opened' "$e2e_work/err.log"; then
    echo "ok: $label: exit 1, one line: $(cat "$e2e_work/err.log")"
  else
    e2e_fail "$label: exit $e2e_code, $lines lines on stderr:"
    cat "$e2e_work/err.log" >&2
  fi
}

no_display "nothing set" QT_QPA_PLATFORM=
no_display "unknown platform" QT_QPA_PLATFORM=no-such-platform
no_display "xcb asked for, no DISPLAY" QT_QPA_PLATFORM=xcb
no_display "Wayland display nobody serves" WAYLAND_DISPLAY=nobody-here QT_QPA_PLATFORM=

# A dead X server: its socket is there and nobody listens. Made on a display number far above
# the ones Xvfb -displayfd hands out, so no other test's server is ever touched.
for n in $(seq 600 699); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
mkdir -p /tmp/.X11-unix
dead_socket="/tmp/.X11-unix/X$n"
python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()' \
  "$dead_socket" || { echo "FAIL: cannot make a dead X socket"; exit 1; }
no_display "dead X server" "DISPLAY=:$n" QT_QPA_PLATFORM=
rm -f "$dead_socket"

# Offscreen needs no display and still runs.
QT_QPA_PLATFORM=offscreen DISPLAY= e2e_start "$brimvale"
sleep 1
if e2e_running; then
  kill -TERM "$e2e_app_pid"
  e2e_wait_exit 10
  [ "$e2e_code" = 0 ] && echo "ok: offscreen runs and ends with 0" ||
    e2e_fail "offscreen: SIGTERM gave $e2e_code"
else
  e2e_wait_exit 1
  e2e_fail "offscreen: ended by itself with $e2e_code"
  cat "$e2e_work/brimvale.log" >&2
fi

# A wedged session bus on a live X server.
e2e_xvfb
e2e_bus
bus_pid=${e2e_pids[-1]}
kill -STOP "$bus_pid"
e2e_trayer
e2e_start "$brimvale"
# The icon sits in the tray once start-up is through.
if e2e_wait 10 'e2e_tray_icon >/dev/null'; then
  echo "ok: start-up reached the tray beside a wedged bus"
else
  e2e_fail "no tray icon beside a wedged bus"
  e2e_running && echo "(the program runs)" || echo "(the program has ended)"
  cat "$e2e_work/trayer.log"
fi
grep -q 'session bus does not answer' "$e2e_work/brimvale.log" ||
  e2e_fail "no line about the bus on stderr"
kill -TERM "$e2e_app_pid"
e2e_wait_exit 5
[ "$e2e_code" = 0 ] && echo "ok: SIGTERM beside a wedged bus: exit 0" ||
  e2e_fail "SIGTERM beside a wedged bus: exit $e2e_code"
cat "$e2e_work/brimvale.log"

# SIGTERM at once after the start, wherever it lands, ends the program (cleanly, or by the
# signal itself before its handler exists).
for delay in 0 0.05 0.2; do
  e2e_start "$brimvale"
  sleep "$delay"
  kill -TERM "$e2e_app_pid"
  e2e_wait_exit 5
  case $e2e_code in
    0 | 143) echo "ok: SIGTERM after ${delay}s: exit $e2e_code" ;;
    *) e2e_fail "SIGTERM after ${delay}s: exit $e2e_code" ;;
  esac
done
kill -CONT "$bus_pid"

[ "$e2e_failures" = 0 ] || exit 1
echo "all startup faults handled"
