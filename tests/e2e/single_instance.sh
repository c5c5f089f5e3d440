#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One copy per desktop with the real program: a second start ends at once with 0 and leaves a
# hidden copy hidden, simultaneous starts leave exactly one running, a killed copy never blocks
# the next start, junk on the socket is harmless, and the session's end (SIGTERM, SIGHUP, SIGINT)
# ends the program with 0, leaving no lock or socket behind.
# Usage: single_instance.sh <path-to-brimvale> [build-dir]
set -u
prog=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_home single
e2e_no_bus
work=$e2e_work
pids=()
failures=0

# Copies of the program go with SIGKILL: a hung copy must not hold up the end of the test.
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  e2e_cleanup
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"

# A private X server with a tray when there is one, so that "hidden" can be checked (without a
# notification area the window is minimised instead; tray_absent.sh covers that); offscreen
# otherwise.
visible_checks=0
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v trayer >/dev/null &&
  e2e_try_xvfb; then
  visible_checks=1
  e2e_trayer
else
  unset DISPLAY
  export QT_QPA_PLATFORM=offscreen
fi
echo "platform: $QT_QPA_PLATFORM ${DISPLAY:-}"

start_copy() { "$prog" >>"$work/log" 2>&1 & pids+=($!); last=$!; }
# Running and not a zombie waiting to be collected (state is the field after "(comm)").
alive() {
  local state
  state=$(sed -n 's/^.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
socket_count() { find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s | wc -l; }
leftovers() { find "$XDG_RUNTIME_DIR" -maxdepth 1 \( -name '*.lock' -o -type s \) | wc -l; }
wait_listening() {
  for _ in $(seq 100); do [ "$(socket_count)" -ge 1 ] && return 0; sleep 0.05; done
  return 1
}
# Waits up to $2 seconds for pid $1 to end; sets rc to its exit code, or "running".
# (Not in a subshell: only this shell can collect its children's exit codes.)
wait_exit() {
  for _ in $(seq $(($2 * 20))); do alive "$1" || break; sleep 0.05; done
  if alive "$1"; then rc=running; else wait "$1"; rc=$?; fi
}
# A later start ends at once with 0 while the copy $1 runs on; $2 says so, $3 names the failure.
later_start() {
  timeout 10 "$prog" >>"$work/log" 2>&1
  rc=$?
  [ "$rc" = 0 ] && alive "$1" && pass "$2" || fail "$3: rc $rc"
}
# The session's end: the signal $2 ends the copy $1 with 0.
ends_on() {
  kill "-$2" "$1"
  wait_exit "$1" 5
  [ "$rc" = 0 ] && pass "SIG$2: exit 0" || fail "SIG$2: $rc"
}
# Shown windows of the copy, leaving out its icon in the tray (a window, but not a shown one).
visible_windows() {
  [ "$visible_checks" = 1 ] || { echo 0; return; }
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xwininfo -tree -id "$w" 2>/dev/null | grep 'Parent window id:' | grep -q '(the root window)' && echo "$w"
  done | wc -l
}

# 1. First copy: running, hidden, listening.
start_copy; first=$last
wait_listening || fail "first copy never listened"
sleep 0.5
alive "$first" && pass "first copy runs" || fail "first copy ended"
[ "$(visible_windows "$first")" = 0 ] && pass "first copy hidden" || fail "first copy shows a window"

# 2. A second start ends at once with 0, touches no settings, leaves the first hidden. Its
#    settings file is a FIFO: opening it to read would hang the second copy.
mkdir -p "$work/config2/Larchmoor"
mkfifo "$work/config2/Larchmoor/Brimvale.reg"
t0=$(date +%s%N)
XDG_CONFIG_HOME="$work/config2" timeout 10 "$prog" >>"$work/log" 2>&1
rc=$?
ms=$((($(date +%s%N) - t0) / 1000000))
[ "$rc" = 0 ] && pass "second start exit 0 in ${ms} ms" || fail "second start exit code $rc"
[ "$(find "$work/config2" | wc -l)" = 3 ] && pass "second start wrote no settings" \
  || fail "second start changed the settings folder"
sleep 0.3
alive "$first" && pass "first copy still runs" || fail "first copy ended after second start"
[ "$(visible_windows "$first")" = 0 ] && pass "first copy still hidden" \
  || fail "second start showed the hidden copy"

# 3. Junk on the socket is ignored; the copy runs on and still answers.
sock=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s | head -n1)
python3 - "$sock" <<'EOF'
import socket, sys, time
def talk(data, close_early=False):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(5)
    s.connect(sys.argv[1])
    try:
        if data:
            s.sendall(data)
        if not close_early:
            s.recv(16)
    except OSError:
        pass
    s.close()
talk(b"\x00" * 64)
talk(b"GET / HTTP/1.0\r\n\r\n")
talk(b"A" * (8 << 20))
talk(b"", close_early=True)
idle = [socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) for _ in range(30)]
for s in idle:
    s.connect(sys.argv[1])
time.sleep(0.5)
for s in idle:
    s.close()
EOF
alive "$first" && pass "junk on the socket is harmless" || fail "junk on the socket ended the copy"
later_start "$first" "still answers after junk" "after junk"

# 4. The session's end: SIGTERM ends with 0 and leaves nothing behind.
ends_on "$first" TERM
[ "$(leftovers)" = 0 ] && pass "no lock or socket left" || fail "lock or socket left behind"

# 5. Starts at the same instant: exactly one runs; the others end with 0.
for round in 1 2 3; do
  group=()
  for _ in 1 2 3 4; do start_copy; group+=("$last"); done
  wait_listening
  sleep 1.5
  running=()
  others_ok=1
  for p in "${group[@]}"; do
    if alive "$p"; then running+=("$p"); else wait "$p"; [ $? = 0 ] || others_ok=0; fi
  done
  [ "${#running[@]}" = 1 ] && [ "$others_ok" = 1 ] \
    && pass "round $round: four at once, one runs" \
    || fail "round $round: ${#running[@]} running, others exit ok=$others_ok"
  for p in "${running[@]}"; do kill -TERM "$p"; wait_exit "$p" 5; done
done

# 6. A killed copy leaves its lock and socket; they never block the next start.
start_copy; crashed=$last
wait_listening
kill -KILL "$crashed"; wait_exit "$crashed" 5 2>/dev/null
[ "$(leftovers)" -ge 1 ] || echo "note: the killed copy left nothing behind"
start_copy; next=$last
sleep 1
alive "$next" && pass "start after a crash runs" || fail "start after a crash did not run"
later_start "$next" "and it answers a later start" "after crash"

# 7. SIGHUP and SIGINT end it like SIGTERM.
ends_on "$next" HUP
start_copy; again=$last
wait_listening
sleep 0.3
ends_on "$again" INT
[ "$(leftovers)" = 0 ] && pass "no lock or socket left" || fail "lock or socket left behind"

# 8. Whatever is in the lock's way: still one copy, which --quit ends. A folder at its name (the
#    lock goes to the cache folder), another user's file there (replaced; needs root to make),
#    a file system without locks (a shim makes flock fail with ENOLCK). With no lock anywhere
#    the program says so once on standard error.
shim="${2:-}/nolock_shim.so"
key=none
[ -n "${DISPLAY:-}" ] && key="x11-_${DISPLAY#:}"
lock="$XDG_RUNTIME_DIR/TfrmBrimvale-Brimvale-$key.lock"
# Copies of this run's own (other tests may run the program meanwhile): those with its home.
own_copies() {
  local pid n=0
  for pid in $(pgrep -f "^$prog"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "HOME=$HOME" && n=$((n + 1))
  done
  echo "$n"
}
any_socket() { find "$XDG_RUNTIME_DIR" "$HOME/.cache/brimvale" -maxdepth 1 -type s 2>/dev/null | grep -q .; }
for obstacle in folder other-user no-locks; do
  unset BRIMVALE_NOLOCK_UNDER LD_PRELOAD
  case "$obstacle" in
    folder) mkdir "$lock" ;;
    other-user)
      [ "$(id -u)" = 0 ] || { echo "note: $obstacle needs root; not tried"; continue; }
      : >"$lock" && chown 65534:65534 "$lock" && chmod 600 "$lock" ;;
    no-locks)
      [ -f "$shim" ] || { fail "$shim not built"; continue; }
      export LD_PRELOAD="$shim" BRIMVALE_NOLOCK_UNDER="$XDG_RUNTIME_DIR/" ;;
  esac
  start_copy; holder=$last
  for _ in $(seq 100); do any_socket && break; sleep 0.05; done
  timeout 20 "$prog" >>"$work/log" 2>&1; second=$?
  timeout 20 "$prog" --options >>"$work/log" 2>&1; options=$?
  sleep 0.5
  copies=$(own_copies)
  [ "$second" = 0 ] && [ "$options" = 0 ] && [ "$copies" = 1 ] && alive "$holder" &&
    pass "$obstacle: one copy after a second start and --options" ||
    fail "$obstacle: second start $second, --options $options, $copies copies"
  timeout 20 "$prog" --quit >>"$work/log" 2>&1; quit=$?
  wait_exit "$holder" 5
  [ "$quit" = 0 ] && [ "$rc" = 0 ] && pass "$obstacle: --quit ended it" || fail "$obstacle: --quit $quit, copy $rc"
  rm -rf "$lock"
done
export LD_PRELOAD="$shim" BRIMVALE_NOLOCK_UNDER=/
start_copy; lone=$last
sleep 1.5
said=$(grep -c "no one-copy lock" "$work/log")
alive "$lone" && [ "$said" = 1 ] && pass "no lock anywhere: runs, says so once" ||
  fail "no lock anywhere: running $(alive "$lone" && echo yes || echo no), said $said times"
kill -TERM "$lone"; wait_exit "$lone" 5
unset BRIMVALE_NOLOCK_UNDER LD_PRELOAD

if [ "$failures" -ne 0 ]; then
  echo "--- program output"; cat "$work/log"
  exit 1
fi
echo "all passed"
