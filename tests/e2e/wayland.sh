#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Natively on Wayland: under a headless compositor (weston) with no X server and no tray, the
# program runs on the Wayland platform, --empty-bin empties a trash, a second plain start shows
# the options window (the window's own log says so: Wayland gives no outside view of windows),
# and --quit ends it with 0, the settings saved.
# Usage: bash wayland.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need weston gio
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so >/dev/null 2>&1 || { echo "SKIP: qt6-wayland missing"; exit 0; }
e2e_built "$brimvale"
e2e_home wayland
e2e_failures=0
unset DISPLAY QT_QPA_PLATFORM
e2e_no_bus
weston --backend=headless-backend.so --socket=brimvale-wl --idle-time=0 >"$e2e_work/weston.log" 2>&1 &
e2e_pids+=($!)
e2e_wait 10 '[ -S "$XDG_RUNTIME_DIR/brimvale-wl" ]' || { echo "FAIL: weston did not start"; cat "$e2e_work/weston.log"; exit 1; }
export WAYLAND_DISPLAY=brimvale-wl QT_LOGGING_RULES="brimvale.window.debug=true"
e2e_settings 1 1 0 1 1 1

run() { (cd "$HOME" && timeout 10 "$brimvale" "$@") >>"$e2e_work/later.log" 2>&1; }

e2e_start "$brimvale"
e2e_wait 10 'grep -q "minimised: no notification area" "$e2e_work/brimvale.log"' ||
  e2e_fail "no start-up fallback to a minimised window"
grep -q libQt6WaylandClient "/proc/$e2e_app_pid/maps" && echo "ok: runs on the Wayland platform" ||
  e2e_fail "not on the Wayland platform"
[ -n "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '*wayland-brimvale-wl*.lock')" ] &&
  echo "ok: one copy per Wayland display" || e2e_fail "no lock for the Wayland display"

e2e_trash_file a.txt
e2e_trash_file b.txt
run --empty-bin || e2e_fail "--empty-bin: sender ended with $?"
e2e_wait 10 '[ "$(e2e_trash_count)" = 0 ]' && echo "ok: --empty-bin emptied the trash" ||
  e2e_fail "--empty-bin left $(e2e_trash_count) items"

run || e2e_fail "second start: $?"
e2e_wait 10 'grep -q "options window shown" "$e2e_work/brimvale.log"' &&
  echo "ok: a second plain start shows the window" || e2e_fail "a second start showed nothing"

before=$(stat -c %Y "$(e2e_settings_file)")
sleep 1.1
run --quit || e2e_fail "--quit: sender ended with $?"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "--quit ended the copy with $e2e_code"
[ "$(stat -c %Y "$(e2e_settings_file)")" != "$before" ] && echo "ok: --quit: code 0, settings saved" ||
  e2e_fail "settings not saved on --quit"

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log" "$e2e_work/later.log"; }
exit "$e2e_failures"
