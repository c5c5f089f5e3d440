#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader gets over the accessibility bus: the minutes box as a spin button with its
# value and range, and the progress window of a big folder's empty with its text and bar.
# Usage: bash accessibility.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb dbus-daemon python3 gio
e2e_built "$brimvale"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "SKIP: python3-pyatspi missing"; exit "$e2e_skip"; }
e2e_home a11y
e2e_failures=0
e2e_xvfb
e2e_bus
# Qt publishes its widgets on the accessibility bus, which the session bus starts on demand.
unset NO_AT_BRIDGE
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_settings 0 1 0 1 0 1  # no question, the progress window, no sound

# Prints the first accessible of the program with role $1 (and name $2 if given) as
# "role|name|value|min|max|text of its window's labels", polling up to $3 seconds.
find_accessible() {
  timeout $(($3 + 10)) /usr/bin/python3 - "$@" <<'PY'
import sys, time
import pyatspi
role, name, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])

def walk(acc, depth=0):
    if acc is None or depth > 25:
        return
    yield acc
    for i in range(acc.childCount):
        try:
            yield from walk(acc.getChildAtIndex(i), depth + 1)
        except Exception:
            pass

def window_labels(acc):
    while acc is not None and acc.getRoleName() not in ("dialog", "frame", "window"):
        acc = acc.parent
    return " / ".join(a.name for a in walk(acc) if a.getRoleName() == "label" and a.name) if acc else ""

deadline = time.monotonic() + seconds
while time.monotonic() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "Brimvale":
            continue
        for acc in walk(app):
            try:
                if acc.getRoleName() != role or (name and acc.name != name):
                    continue
                v = acc.queryValue()
                print(f"{role}|{acc.name}|{v.currentValue:g}|{v.minimumValue:g}|{v.maximumValue:g}|{window_labels(acc)}")
                sys.exit(0)
            except Exception:
                continue
    time.sleep(0.05)
sys.exit(1)
PY
}

e2e_start "$brimvale"
e2e_wait 20 '[ -n "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s)" ]' || e2e_fail "the copy does not listen"
(cd "$HOME" && timeout 30 "$brimvale" --options) >"$e2e_work/options.log" 2>&1 ||
  e2e_fail "--options: $(cat "$e2e_work/options.log")"
if got=$(find_accessible "spin button" Minutes 10); then
  IFS='|' read -r _ _ value min max _ <<<"$got"
  [ "$value" = 1 ] && [ "$min" = 1 ] && [ "$max" = 99 ] && echo "ok: the minutes box: $got" ||
    e2e_fail "the minutes box reads $got"
else
  e2e_fail "no spin button named Minutes on the accessibility bus"
fi

# One big folder, so the empty lasts long enough for its window to show.
mkdir -p "$HOME/big"
python3 -c '
import os, sys
for i in range(150000): open(f"{sys.argv[1]}/{i}", "w").close()' "$HOME/big"
DBUS_SESSION_BUS_ADDRESS=disabled: GIO_USE_VFS=local gio trash "$HOME/big" || e2e_fail "gio trash"
(cd "$HOME" && timeout 60 "$brimvale" --empty-bin) >"$e2e_work/out" 2>&1 &
sender=$!
if got=$(find_accessible "progress bar" "" 20); then
  IFS='|' read -r _ _ value min max labels <<<"$got"
  [ "$min" = 0 ] && [ "$max" = 0 ] && [[ "$labels" == *"Deleting items: 0 of 1"* ]] &&
    echo "ok: the progress window: an endless bar; $labels" || e2e_fail "the progress window reads $got"
  e2e_wait 20 '[[ "$(find_accessible "progress bar" "" 1)" == *"files and folders removed"* ]]' &&
    echo "ok: the progress window counts what is removed" || e2e_fail "no count of what is removed"
else
  e2e_fail "no progress bar on the accessibility bus"
fi
wait "$sender"
[ "$(e2e_trash_count)" = 0 ] || e2e_fail "the trash was not emptied: $(cat "$e2e_work/out")"

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; }
exit "$e2e_failures"
