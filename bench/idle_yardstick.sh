#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and idle memory of brimvale against the tray yardstick (tray_yardstick_bench: a
# hidden main window and a tray icon with a two-item menu), in one alternating run on each kind
# of tray: a private Xvfb with an XEmbed tray (trayer) and no session bus, then the same X
# server with a private session bus and a stand-in StatusNotifierWatcher. Every start gets a
# fresh home holding an options file, so the settings are loaded and the tray icon shown.
# Usage: bash bench/idle_yardstick.sh [build dir, default build] [starts each, default 9]
#          [other brimvale programs to run in the same alternation, e.g. one built from main]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "${1:-$here/../build}")
runs=${2:-9}
others=()
for program in "${@:3}"; do others+=("$(readlink -f "$program")"); done
source "$here/../tests/e2e/lib/common.sh"
e2e_need Xvfb trayer dbus-daemon
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import gi' 2>/dev/null ||
  { echo "python3-gi missing (the StatusNotifierWatcher stand-in needs it)" >&2; exit 1; }
cmake --build "$build" --target brimvale tray_yardstick_bench >/dev/null || exit 1
echo "build type: $(grep -m1 '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt" | cut -d= -f2)," \
  "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

e2e_home yardstick
e2e_settings 1 1 1 0 0 0
settings=$e2e_work/Brimvale.reg
cp "$(e2e_settings_file)" "$settings"
e2e_xvfb

# A start right after another program ended shares the machine with that end (the X server
# resets once its last client is gone, the watcher drops the old item): each start waits until
# the one before has settled, or the program listed after the yardstick pays for it.
probe() {
  python3 "$here/startup_probe.py" --runs "$runs" --platform xcb --settings "$settings" --settle 300 "$@" \
    "$build/brimvale" "${others[@]}" "$build/bench/tray_yardstick_bench"
}

e2e_no_bus
e2e_trayer
sleep 1
probe --title "== XEmbed tray (trayer), no session bus" || exit 1
kill "$e2e_tray_pid"

echo
e2e_bus
/usr/bin/python3 "$here/../tests/e2e/sni_watcher.py" >"$e2e_work/watcher.out" 2>"$e2e_work/watcher.log" &
e2e_pids+=($!)
e2e_wait 10 'grep -q "^ready$" "$e2e_work/watcher.out"' || { echo "the watcher did not start" >&2; exit 1; }
probe --bus --title "== StatusNotifierItem watcher on a private session bus" || exit 1
# Each start registered one item with the watcher: both programs really used it.
echo "items registered: $(($(wc -l <"$e2e_work/watcher.out") - 1)) of $(((2 + ${#others[@]}) * runs))"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
