#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What an --empty-* command tells its caller when an item cannot be deleted (chattr +i): the
# line on standard output names what went, standard error what stayed and why, and the exit
# code is 1; with no copy running and through the running copy alike. A command given to the
# running copy waits for its question: answered No, nothing goes and the code is 1.
# Needs root (chattr) on a file system that keeps the immutable flag.
# Usage: bash command_outcome.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb trayer xdotool openbox gio chattr
e2e_built "$brimvale"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root for chattr +i"; exit "$e2e_skip"; }
e2e_home outcome
e2e_failures=0
stuck=
release() { [ -n "$stuck" ] && chattr -i "$stuck" 2>/dev/null; }
trap 'release; e2e_cleanup' EXIT

run() { (cd "$HOME" && timeout 20 "$brimvale" "$@") >"$e2e_work/out" 2>"$e2e_work/err"; }
e2e_trash_file stuck.txt
stuck="$(e2e_trash)/files/stuck.txt"
chattr +i "$stuck" || { echo "SKIP: this file system keeps no immutable flag"; exit "$e2e_skip"; }

e2e_xvfb
e2e_no_bus
e2e_trayer
e2e_openbox
e2e_settings 1 1 0 1 1 1  # no question, no progress, no sound: nothing waits for a click

# $1 names the case; the trash holds the stuck item and one that can go.
expect_stuck() {
  local rc=$1
  [ "$rc" = 1 ] && [ "$(e2e_trash_count)" = 1 ] && [ -e "$stuck" ] &&
    grep -qx 'Removed 1 item from the trash (1 file or folder, 10 bytes freed).' "$e2e_work/out" &&
    grep -qx 'brimvale: 1 item could not be deleted' "$e2e_work/err" &&
    grep -q "^brimvale: could not delete .*/files/stuck.txt: Operation not permitted" "$e2e_work/err" &&
    [ -f "$(e2e_trash)/info/stuck.txt.trashinfo" ] &&
    echo "ok: $2: code 1; $(cat "$e2e_work/out") / $(tr '\n' ' ' <"$e2e_work/err")" ||
    e2e_fail "$2: code $rc, trash $(e2e_trash_count), out $(cat "$e2e_work/out"), err $(cat "$e2e_work/err")"
}

e2e_trash_file goes.txt
run --empty-bin
expect_stuck $? "with no copy running"

e2e_start "$brimvale"
e2e_wait 10 'e2e_tray_icon >/dev/null' || e2e_fail "no tray icon"
e2e_trash_file goes2.txt
run --empty-bin
expect_stuck $? "through the running copy"
e2e_recent_list
run --empty-both
rc=$?
[ "$rc" = 1 ] && [ "$(e2e_recent_count)" = 0 ] &&
  grep -q '^Removed 0 items from the trash; emptied 1 recent-documents list ' "$e2e_work/out" &&
  echo "ok: --empty-both: the list is emptied, the stuck item still reported" ||
  e2e_fail "--empty-both: code $rc, recent $(e2e_recent_count), out $(cat "$e2e_work/out")"

# The question: the command waits for it, and No leaves everything.
run --quit
e2e_settings 1 1 0 0 1 1
e2e_start "$brimvale"
e2e_wait 10 'e2e_tray_icon >/dev/null' || e2e_fail "no tray icon"
e2e_trash_file asked.txt
(cd "$HOME" && timeout 30 "$brimvale" --empty-bin) >"$e2e_work/out" 2>"$e2e_work/err" &
asker=$!
question=
e2e_wait 10 'question=$(xdotool search --onlyvisible --pid "$e2e_app_pid" --name "^Empty Trash$" 2>/dev/null | head -n1); [ -n "$question" ]' ||
  e2e_fail "no question shown"
sleep 0.5
kill -0 "$asker" 2>/dev/null && echo "ok: the command waits while the question is up" ||
  e2e_fail "the command returned before the question was answered"
[ -n "$question" ] && xdotool windowactivate --sync "$question" key Escape 2>/dev/null
wait "$asker"
rc=$?
[ "$rc" = 1 ] && [ "$(e2e_trash_count)" = 2 ] &&
  grep -q 'the question was answered No' "$e2e_work/err" &&
  echo "ok: answered No: code 1, $(cat "$e2e_work/err")" ||
  e2e_fail "answered No: code $rc, trash $(e2e_trash_count), err $(cat "$e2e_work/err")"
run --quit
e2e_wait_exit 10

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; }
exit "$e2e_failures"
