#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Idle cost of the running program beside the bare Qt program (bare_qt_bench), both on one
# private X server with an XEmbed tray (trayer), each in a fresh home: CPU time used over a
# minute of idling (all threads, /proc/PID/task/*/schedstat) and resident memory at its end.
# Usage: bash bench/idle.sh <build dir> [seconds, default 60]
set -u
build=$(readlink -f "${1:?build dir}")
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/lib/common.sh"
e2e_need Xvfb trayer
cmake --build "$build" --target brimvale bare_qt_bench >/dev/null || exit 1
e2e_home idle
e2e_no_bus
e2e_xvfb
e2e_trayer
sleep 1

# Nanoseconds on a CPU, summed over the threads (schedstat is finer than the 10 ms ticks of
# utime + stime).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%d", n }'; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

declare -A pid path=([brimvale]="$build/brimvale" [bare_qt_bench]="$build/bench/bare_qt_bench")
for program in brimvale bare_qt_bench; do
  mkdir -p "$e2e_work/$program"
  (cd "$e2e_work/$program" && HOME="$e2e_work/$program" exec "${path[$program]}") \
    >"$e2e_work/$program.log" 2>&1 &
  pid[$program]=$!
  e2e_pids+=($!)
done
sleep 5  # past start-up
declare -A before
for program in "${!pid[@]}"; do before[$program]=$(cpu_ns "${pid[$program]}"); done
sleep "$seconds"
printf '%-14s %12s %12s %10s\n' program "cpu ms/${seconds}s" "cpu share" "RSS MiB"
for program in brimvale bare_qt_bench; do
  p=${pid[$program]}
  used=$(( $(cpu_ns "$p") - ${before[$program]} ))
  awk -v n="$program" -v t="$used" -v s="$seconds" -v r="$(rss_kb "$p")" \
    'BEGIN { ms = t / 1e6; printf "%-14s %12.1f %11.4f%% %10.1f\n", n, ms, ms / (s * 10), r / 1024 }'
done
