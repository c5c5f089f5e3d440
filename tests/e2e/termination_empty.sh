#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM while an empty is under way: the program stops the deletion at a clean point and waits
# for it before it ends, so every item left in the trash keeps its .trashinfo and no .trashinfo
# is left without its item. Both as the running copy (a command sent to it) and as a
# command-line run with no copy running.
# Usage: bash termination_empty.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb python3
e2e_built "$brimvale"
e2e_home term
e2e_failures=0
e2e_xvfb
e2e_no_bus
e2e_settings 0 1 0 1 1 1  # no question, no progress window, no sound
# A thumbnail cache makes each item's finishing (its record read, then removed) lag behind the
# removal of the items themselves, as on a desktop.
mkdir -p "$HOME/.cache/thumbnails/normal"
for i in 1 2 3; do printf 'not a picture' >"$HOME/.cache/thumbnails/normal/$i.png"; done

# Plain files and folders, the way a file manager leaves them.
fill_trash() {
  python3 - "$(e2e_trash)" <<'PY'
import os, sys
trash = sys.argv[1]
os.makedirs(trash + "/files", exist_ok=True)
os.makedirs(trash + "/info", exist_ok=True)
def record(name):
    with open(f"{trash}/info/{name}.trashinfo", "w") as f:
        f.write(f"[Trash Info]\nPath=/tmp/{name}\nDeletionDate=2024-05-01T10:00:00\n")
for i in range(12000):
    name = f"file{i}.txt"
    with open(f"{trash}/files/{name}", "w") as f:
        f.write("x")
    record(name)
for d in range(8):
    name = f"folder{d}"
    os.makedirs(f"{trash}/files/{name}")
    for i in range(1000):
        open(f"{trash}/files/{name}/{i}", "w").close()
    record(name)
PY
}

# Every item with its record and every record with its item; prints what is left.
check_pairs() {
  python3 - "$(e2e_trash)" <<'PY'
import os, sys
trash = sys.argv[1]
files = set(os.listdir(trash + "/files"))
infos = {n[:-len(".trashinfo")] for n in os.listdir(trash + "/info") if n.endswith(".trashinfo")}
print(f"{len(files)} items left, {len(infos - files)} records without item, {len(files - infos)} items without record")
sys.exit(0 if files == infos else 1)
PY
}

# $1: how the empty is started; the copy's pid is in e2e_app_pid.
for how in running-copy command-line; do
  for round in 1; do
    e2e_empty_trash_outside
    fill_trash
    total=$(e2e_trash_count)
    if [ "$how" = running-copy ]; then
      e2e_start "$brimvale"
      e2e_wait 10 '[ -n "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s)" ]' || e2e_fail "no socket"
      (cd "$HOME" && timeout 20 "$brimvale" --empty-bin) >"$e2e_work/cmd.out" 2>&1 &
      sender=$!
    else
      (cd "$HOME" && exec "$brimvale" --empty-bin) >"$e2e_work/brimvale.log" 2>&1 &
      e2e_app_pid=$!
      e2e_pids+=("$e2e_app_pid")
      sender=
    fi
    # Once the deletion is well under way.
    e2e_wait 20 '[ "$(e2e_trash_count)" -lt $((total - 200)) ]'
    kill -TERM "$e2e_app_pid"
    e2e_wait_exit 10
    [ -n "$sender" ] && wait "$sender"
    left=$(e2e_trash_count)
    if pairs=$(check_pairs); then
      echo "ok: $how, round $round: SIGTERM ended it with $e2e_code; $pairs"
    else
      e2e_fail "$how, round $round: $pairs"
    fi
    [ "$left" -gt 0 ] || echo "note: $how, round $round: the empty had finished before the signal"
  done
done

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; }
exit "$e2e_failures"
