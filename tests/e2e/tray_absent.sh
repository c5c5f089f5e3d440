#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No notification area: under a window manager (openbox) with no tray and a session bus with no
# watcher, the options window starts minimised with a taskbar presence, a second plain start
# shows it, and --quit ends the copy with 0, the settings saved. A tray started later sends the
# window to the hidden state and a second start then leaves it hidden; the tray going away brings
# it back minimised. A StatusNotifier watcher with no host counts as no area until a host comes.
# Usage: bash tray_absent.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb openbox trayer dbus-daemon xdotool xprop xwininfo
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import gi' 2>/dev/null || { echo "SKIP: python3-gi missing"; exit 0; }
e2e_built "$brimvale"
e2e_home absent
e2e_options_id=
e2e_xvfb
e2e_openbox || { echo "FAIL: openbox did not start"; exit 1; }
e2e_bus
e2e_failures=0
e2e_settings 1 1 0 1 1 1

later_start() {
  (cd "$HOME" && timeout 10 "$brimvale" "$@") >>"$e2e_work/later.log" 2>&1
}
expect_state() {
  want_state=$1
  e2e_wait 10 '[ "$(e2e_window_state)" = "$want_state" ]' && echo "ok: $2" ||
    e2e_fail "$2: window is $(e2e_window_state)"
}
quit_copy() {
  later_start --quit || e2e_fail "--quit was not taken: $?"
  e2e_wait_exit 10
  [ "$e2e_code" = 0 ] || e2e_fail "--quit ended the copy with $e2e_code"
}

# 1. No area at all.
e2e_start "$brimvale"
expect_state Iconic "no tray: the window starts minimised"
e2e_window_state >/dev/null
xprop -id "$e2e_options_id" _NET_WM_STATE | grep -q SKIP_TASKBAR && e2e_fail "the window skips the taskbar"
later_start; rc=$?
[ "$rc" = 0 ] || e2e_fail "second start: exit $rc"
expect_state Normal "a second plain start shows the window"
e2e_window_state >/dev/null
xdotool windowminimize "$e2e_options_id"
expect_state Iconic "minimised by the user"
before=$(stat -c %Y "$(e2e_settings_file)")
sleep 1.1  # a save now shows in the file's time
quit_copy
[ "$(stat -c %Y "$(e2e_settings_file)")" != "$before" ] || e2e_fail "settings not saved on --quit"
echo "ok: --quit: code $e2e_code, settings saved"

# 2. A tray comes later, then goes.
e2e_start "$brimvale"
expect_state Iconic "no tray yet: minimised"
e2e_trayer
e2e_wait 10 'e2e_tray_icon >/dev/null' || e2e_fail "the icon never embedded"
expect_state hidden "a tray appeared: the window goes to the tray"
later_start; rc=$?
sleep 1
[ "$rc" = 0 ] && [ "$(e2e_window_state)" = hidden ] && echo "ok: with a tray, a second start leaves it hidden" ||
  e2e_fail "with a tray, a second start: exit $rc, window $(e2e_window_state)"
kill "$e2e_tray_pid"
expect_state Iconic "the tray went away: the window is back, minimised"
quit_copy

# 3. A watcher without a host shows nothing; a host registering later does.
/usr/bin/python3 "$here/sni_watcher.py" --no-host >"$e2e_work/watcher.out" 2>"$e2e_work/watcher.log" &
watcher=$!
e2e_pids+=("$watcher")
e2e_wait 10 'grep -q "^ready$" "$e2e_work/watcher.out"' || { echo "FAIL: watcher did not start"; exit 1; }
e2e_start "$brimvale"
expect_state Iconic "watcher with no host: minimised"
[ "$(wc -l <"$e2e_work/watcher.out")" = 1 ] || e2e_fail "an item registered with a watcher that has no host"
kill -USR1 "$watcher"
e2e_wait 10 '[ "$(wc -l <"$e2e_work/watcher.out")" -ge 2 ]' || e2e_fail "no item registered once a host came"
expect_state hidden "a host registered: the window goes to the tray"
quit_copy

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log" "$e2e_work/later.log"; }
exit "$e2e_failures"
