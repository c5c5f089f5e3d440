# SPDX-License-Identifier: GPL-3.0-or-later
# Shared pieces of the end-to-end scripts: a private home, X server, tray host and session bus,
# the program started in them, and what the scripts look for. Source it; it is not a test.
# Every process started here is stopped by e2e_cleanup (installed as the EXIT trap).

e2e_pids=()
e2e_work=
# The exit code that tells CTest the script could not run here (SKIP_RETURN_CODE).
e2e_skip=77

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_failures=$((${e2e_failures:-0} + 1))
}

e2e_cleanup() {
  # Only the script's own shell cleans up. A subshell forked to start the program inherits this
  # trap until it execs; a SIGTERM that lands in between (a test that stops the program at once)
  # would otherwise run it there and take the X server, the bus and the work folder with it.
  [ "$BASHPID" = "$$" ] || return 0
  local i
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    kill "${e2e_pids[i]}" 2>/dev/null || true
  done
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    wait "${e2e_pids[i]}" 2>/dev/null || true
  done
  [ -n "$e2e_work" ] && rm -rf "$e2e_work"
}

# A throw-away home with its own runtime, config and data folders; no desktop of the caller's.
e2e_home() {
  e2e_work=$(mktemp -d "/tmp/brimvale-$1.XXXXXX")
  trap e2e_cleanup EXIT
  mkdir -p "$e2e_work/home/.local/share" "$e2e_work/home/.config" "$e2e_work/run"
  chmod 700 "$e2e_work/run"
  export HOME="$e2e_work/home" XDG_RUNTIME_DIR="$e2e_work/run" BRIMVALE_TEST_HOME="$e2e_work/home"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY SESSION_MANAGER
  unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
  # The scripts look for the English texts and access keys, whatever the caller's language.
  unset LANGUAGE LC_ALL LC_MESSAGES
  export LANG=C.UTF-8
  export QT_QPA_PLATFORM=xcb
}

# A program of the build the script drives; without it the test fails (it is not a skip).
e2e_built() {
  [ -x "$1" ] || { echo "FAIL: $1 not built${2:+ (build the $2 target)}" >&2; exit 1; }
}

e2e_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit "$e2e_skip"; }
  done
}

# Polls a shell condition (evaluated afresh each time: quote it) every 0.1 s until it holds or
# the seconds run out.
e2e_wait() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    eval "$*" && return 0
    sleep 0.1
  done
  eval "$*"
}

# A private X server at 96 dots per inch, the size the windows are drawn for. e2e_try_xvfb
# only returns 1 when it does not start (for scripts that can do without one); e2e_xvfb fails.
e2e_try_xvfb() {
  # -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 3>"$e2e_work/display" \
    2>"$e2e_work/xvfb.log" &
  e2e_pids+=($!)
  e2e_wait 10 '[ -s "$e2e_work/display" ]' || return 1
  export DISPLAY=":$(head -n1 "$e2e_work/display")"
}
e2e_xvfb() {
  e2e_try_xvfb || { echo "FAIL: Xvfb did not start"; cat "$e2e_work/xvfb.log"; exit 1; }
}

# An XEmbed tray at the bottom right of the screen.
e2e_trayer() {
  local attempt
  for attempt in 1 2 3; do
    # An XEmbed tray needs no bus: kept off it, it cannot hang on a bus a test has stopped, nor
    # wait for the accessibility bus to be started for it.
    NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled: \
      trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
      --expand true --transparent false >"$e2e_work/trayer.log" 2>&1 &
    e2e_pids+=($!)
    e2e_tray_pid=$!
    # Its panel is up before anything looks for a tray, so a loaded machine cannot reorder them.
    e2e_wait 10 'xdotool search --pid "$e2e_tray_pid" >/dev/null 2>&1 ||
      ! kill -0 "$e2e_tray_pid" 2>/dev/null'
    kill -0 "$e2e_tray_pid" 2>/dev/null && return 0
    # It could not open the display: again.
    echo "note: trayer ended at start (try $attempt):" >&2
    cat "$e2e_work/trayer.log" >&2
    sleep 0.5
  done
}

# A window manager, for window states (minimised, taskbar hints).
e2e_openbox() {
  openbox --sm-disable >"$e2e_work/openbox.log" 2>&1 &
  e2e_pids+=($!)
  # Managing: it owns the screen's window-manager selection.
  e2e_wait 10 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# The options window's state as the window manager keeps it (WM_STATE): Normal, Iconic, or
# "hidden" when the window is withdrawn or was never mapped. Sets e2e_options_id.
e2e_window_state() {
  local w state
  for w in $(xdotool search --pid "$e2e_app_pid" --name '^Brimvale$' 2>/dev/null); do
    state=$(xprop -id "$w" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p')
    e2e_options_id=$w
    case "$state" in
      Normal | Iconic) echo "$state"; return 0 ;;
    esac
  done
  echo hidden
}

# A session bus of our own (nothing autolaunched outlives the test), or none at all.
e2e_bus() {
  local address pid
  { read -r address; read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  e2e_pids+=("$pid")
  export DBUS_SESSION_BUS_ADDRESS="$address"
}
e2e_no_bus() { export DBUS_SESSION_BUS_ADDRESS=disabled:; }

e2e_settings_file() { echo "$HOME/.config/Larchmoor/Brimvale.reg"; }

# Writes the options: e2e_settings RecentDocs RecycleBin DoubleClick NoConfirm NoProgress NoSound
e2e_settings() {
  mkdir -p "$HOME/.config/Larchmoor"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Larchmoor\Brimvale]' \
    "\"Recycle Bin\"=dword:0000000$2" \
    "\"Recent Docs\"=dword:0000000$1" \
    "\"Double click\"=dword:0000000$3" \
    '"Minute Option"=dword:00000000' \
    '"Minutes"="1"' \
    "\"No Confirm\"=dword:0000000$4" \
    "\"No Progress\"=dword:0000000$5" \
    "\"No Sound\"=dword:0000000$6" '' >"$(e2e_settings_file)"
}

e2e_trash() { echo "$HOME/.local/share/Trash"; }
# Number of items in the home trash.
e2e_trash_count() { find "$(e2e_trash)/files" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
# Puts a new file into the home trash the way a file manager does.
e2e_trash_file() {
  local file="$HOME/$1"
  echo "some text" >"$file"
  # Local trash only: no desktop daemons started on the test's bus.
  DBUS_SESSION_BUS_ADDRESS=disabled: GIO_USE_VFS=local gio trash "$file" 2>>"$e2e_work/gio.log" ||
    { echo "FAIL: gio trash"; return 1; }
}
# Empties the home trash from outside the program.
e2e_empty_trash_outside() {
  rm -rf "$(e2e_trash)/files" "$(e2e_trash)/info"
  mkdir -p "$(e2e_trash)/files" "$(e2e_trash)/info"
}

e2e_recent_file() { echo "$HOME/.local/share/recently-used.xbel"; }
# A recent list with one document in it.
e2e_recent_list() {
  cat >"$(e2e_recent_file)" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///tmp/report.txt" added="2024-05-01T10:00:00.000000Z" modified="2024-05-01T10:00:00.000000Z" visited="2024-05-01T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="editor" exec="&apos;editor %u&apos;" modified="2024-05-01T10:00:00.000000Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
EOF
}
e2e_recent_count() { grep -c '<bookmark ' "$(e2e_recent_file)" 2>/dev/null || true; }

# Starts the program in the home (from a folder of its own, as a launcher would).
e2e_start() {
  (cd "$HOME" && exec "$1") >"$e2e_work/brimvale.log" 2>&1 &
  e2e_app_pid=$!
  e2e_pids+=("$e2e_app_pid")
}

e2e_running() { kill -0 "$e2e_app_pid" 2>/dev/null; }

# Waits for the program to end and sets e2e_code to its exit code (124: it did not end in
# time). Not in a subshell: only this shell can collect its child's status.
e2e_wait_exit() {
  local seconds=${1:-10}
  e2e_code=124
  if e2e_wait "$seconds" '! e2e_running'; then
    wait "$e2e_app_pid" 2>/dev/null
    e2e_code=$?
  fi
}

# The program's tray icon embedded in the tray: its window id, or nothing. Embedded: its parent
# is the tray's window, not the root window; and override-redirect, as a window in a window
# manager's frame (whose parent is not the root either) is not.
e2e_tray_icon() {
  local w
  for w in $(xdotool search --pid "$e2e_app_pid" 2>/dev/null); do
    xwininfo -tree -id "$w" 2>/dev/null | grep 'Parent window id:' | grep -q '(the root window)' && continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    echo "$w"
    return 0
  done
  return 1
}

# Moves the pointer to the middle of the icon window given.
e2e_point_at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}

# The program's visible windows that the window manager would manage (not the icon, not a menu).
e2e_managed_windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$e2e_app_pid" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no' && echo "$w"
  done
}
# The options window when it is shown: the program's managed window called Brimvale.
e2e_options_window() {
  local w
  for w in $(e2e_managed_windows); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Brimvale ] && { echo "$w"; return 0; }
  done
  return 0
}
# A pop-up menu of the program's that is open: a top-level override-redirect window.
e2e_popup_menu() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$e2e_app_pid" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    xwininfo -tree -id "$w" 2>/dev/null | grep 'Parent window id:' | grep -q '(the root window)' || continue
    echo "$w"
    return 0
  done
  return 1
}

# Runs one case of a GoogleTest program from the work folder and shows its output. Fails unless
# it ran to a pass: a skipped case, or a filter that matched nothing, counts as not run.
e2e_gtest_one() {
  local program filter=$2 log="$e2e_work/gtest.log" status=0
  program=$(readlink -f "$1")
  (cd "$e2e_work" && "$program" --gtest_filter="$filter") >"$log" 2>&1 || status=1
  cat "$log"
  if [ "$status" = 0 ] && { grep -q '\[  SKIPPED \]' "$log" || ! grep -q '\[  PASSED  \] 1 test' "$log"; }; then
    echo "$filter did not run through" >&2
    status=1
  fi
  return "$status"
}
