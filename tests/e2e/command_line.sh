#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line on real files: --help and --version with no display and no bus; a bad
# command line gives 2 and starts nothing; with no copy running an --empty-* runs once, prints
# what it removed and ends; each command on the running copy (under a tray) is done when it
# returns, and --quit ends it with 0, the settings saved; --quit with no copy does nothing; a
# command or a start that meets a copy on its way out is carried out, or becomes the next copy.
# Usage: bash command_line.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb trayer xdotool xwininfo gio
e2e_built "$brimvale"
e2e_home cli
e2e_failures=0

run() { (cd "$HOME" && timeout 10 "$brimvale" "$@") >"$e2e_work/out" 2>"$e2e_work/err"; }
no_copy() { [ -z "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 \( -name '*.lock' -o -type s \))" ]; }

# 1. No display, no bus.
(unset DISPLAY WAYLAND_DISPLAY; export DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=; run --help)
[ $? = 0 ] && grep -q -- '--empty-both' "$e2e_work/out" && grep -q 'Exit status' "$e2e_work/out" &&
  echo "ok: --help with no display" || e2e_fail "--help: $(cat "$e2e_work/err")"
for v in --version -v; do
  (unset DISPLAY WAYLAND_DISPLAY; export DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=; run $v)
  [ $? = 0 ] && [ "$(cat "$e2e_work/out")" = "Brimvale 2.0" ] && echo "ok: $v" || e2e_fail "$v: $(cat "$e2e_work/out")"
done

e2e_xvfb
e2e_no_bus
e2e_trayer
e2e_settings 1 1 0 1 1 1

# 2. Bad command lines: one line on standard error, 2, nothing started.
for bad in "--bogus" "--quit --empty-bin" "--options --empty-recent" "stray" "--empty-bin=1"; do
  e2e_trash_file bad.txt
  run $bad
  rc=$?
  [ "$rc" = 2 ] && [ "$(wc -l <"$e2e_work/err")" = 1 ] && [ ! -s "$e2e_work/out" ] && no_copy &&
    [ "$(e2e_trash_count)" = 1 ] && echo "ok: '$bad': 2, $(cat "$e2e_work/err")" ||
    e2e_fail "'$bad': code $rc, stderr $(cat "$e2e_work/err")"
  e2e_empty_trash_outside
done

# 3. --quit with no copy: nothing.
run --quit
[ $? = 0 ] && no_copy && echo "ok: --quit with no copy does nothing" || e2e_fail "--quit with no copy"

# 4. No copy running: an --empty-* runs once, says what it removed and ends; nothing stays.
e2e_trash_file a.txt
e2e_recent_list
run --empty-bin
rc=$?
[ "$rc" = 0 ] && [ "$(e2e_trash_count)" = 0 ] && [ "$(e2e_recent_count)" = 1 ] && no_copy &&
  grep -qx 'Removed 1 item from the trash (1 file or folder, 10 bytes freed).' "$e2e_work/out" &&
  [ ! -s "$e2e_work/err" ] && echo "ok: --empty-bin with no copy: $(cat "$e2e_work/out")" ||
  e2e_fail "--empty-bin with no copy: code $rc, trash $(e2e_trash_count), recent $(e2e_recent_count), out $(cat "$e2e_work/out"), err $(cat "$e2e_work/err")"
e2e_trash_file a2.txt
run --empty-both
rc=$?
[ "$rc" = 0 ] && [ "$(e2e_trash_count)" = 0 ] && [ "$(e2e_recent_count)" = 0 ] && no_copy &&
  grep -q '^Removed 1 item from the trash .*; emptied 1 recent-documents list ' "$e2e_work/out" &&
  echo "ok: --empty-both with no copy: $(cat "$e2e_work/out")" ||
  e2e_fail "--empty-both with no copy: code $rc, out $(cat "$e2e_work/out"), err $(cat "$e2e_work/err")"

# 5. Each command on the running copy, which a plain start leaves in the tray.
e2e_start "$brimvale"
e2e_wait 10 'e2e_tray_icon >/dev/null' || e2e_fail "no tray icon"
sent() {
  run "$1"
  local rc=$?
  [ "$rc" = 0 ] || e2e_fail "$1: sender ended with $rc: $(cat "$e2e_work/err")"
}
e2e_recent_list
e2e_trash_file b.txt
sent --empty-recent
[ "$(e2e_recent_count)" = 0 ] && [ "$(e2e_trash_count)" = 1 ] &&
  grep -qx 'Emptied 1 recent-documents list (1 entry cleared).' "$e2e_work/out" &&
  echo "ok: --empty-recent: list emptied when it returns, trash kept" ||
  e2e_fail "--empty-recent: recent $(e2e_recent_count), trash $(e2e_trash_count), out $(cat "$e2e_work/out")"
e2e_recent_list
sent --empty-bin
[ "$(e2e_trash_count)" = 0 ] && [ "$(e2e_recent_count)" = 1 ] &&
  grep -q '^Removed 1 item from the trash' "$e2e_work/out" &&
  echo "ok: --empty-bin: trash emptied when it returns, list kept" ||
  e2e_fail "--empty-bin: recent $(e2e_recent_count), trash $(e2e_trash_count), out $(cat "$e2e_work/out")"
e2e_trash_file c.txt
sent --empty-both
[ "$(e2e_trash_count)" = 0 ] && [ "$(e2e_recent_count)" = 0 ] &&
  echo "ok: --empty-both: both emptied" || e2e_fail "--empty-both: recent $(e2e_recent_count), trash $(e2e_trash_count)"
e2e_running || e2e_fail "the copy ended"
[ -z "$(e2e_options_window)" ] || e2e_fail "the window showed before --options"
sent --options
e2e_wait 5 '[ -n "$(e2e_options_window)" ]' && echo "ok: --options shows the window" || e2e_fail "--options showed nothing"
before=$(stat -c %Y "$(e2e_settings_file)")
sleep 1.1
sent --quit
# --quit returns once the copy has ended.
! e2e_running && no_copy || e2e_fail "--quit returned with the copy still there"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "--quit ended the copy with $e2e_code"
[ "$(stat -c %Y "$(e2e_settings_file)")" != "$before" ] || e2e_fail "settings not saved on --quit"
no_copy && echo "ok: --quit: code $e2e_code, settings saved, nothing left" || e2e_fail "lock or socket left"

# 6. A copy on its way out: a command sent as it quits is carried out (by it or after it), and a
# plain start right after --quit is the next running copy, never a false 0 with nothing running.
for i in 1 2 3 4; do
  e2e_start "$brimvale"
  e2e_wait 10 '[ -n "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s)" ]' || e2e_fail "round $i: no socket"
  e2e_recent_list
  (cd "$HOME" && timeout 20 "$brimvale" --quit) >"$e2e_work/q.out" 2>&1 &
  quitter=$!
  (cd "$HOME" && timeout 20 "$brimvale" --empty-recent) >"$e2e_work/r.out" 2>&1 &
  recent=$!
  wait "$quitter"; qrc=$?
  wait "$recent"; rrc=$?
  e2e_wait_exit 10
  [ "$qrc" = 0 ] && [ "$rrc" = 0 ] && [ "$(e2e_recent_count)" = 0 ] && grep -q '^Emptied' "$e2e_work/r.out" &&
    echo "ok: round $i: --quit and --empty-recent together: both done" ||
    e2e_fail "round $i: quit $qrc, empty-recent $rrc ($(cat "$e2e_work/r.out")), recent $(e2e_recent_count)"
  e2e_wait 10 no_copy || e2e_fail "round $i: a copy stayed"
done
for i in 1 2 3 4 5 6; do
  e2e_start "$brimvale"
  e2e_wait 10 '[ -n "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s)" ]' || e2e_fail "round $i: no socket"
  old=$e2e_app_pid
  run --quit
  e2e_start "$brimvale"
  sleep 1
  if e2e_running; then
    echo "ok: round $i: a start right after --quit is the next copy"
  else
    wait "$e2e_app_pid"
    e2e_fail "round $i: the start right after --quit ended with $? and nothing runs"
  fi
  kill -0 "$old" 2>/dev/null && e2e_fail "round $i: the old copy stayed"
  run --quit
  e2e_wait_exit 10
done

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; }
exit "$e2e_failures"
