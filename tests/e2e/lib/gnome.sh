# SPDX-License-Identifier: GPL-3.0-or-later
# Stock GNOME Shell 43 brought up headless for an end-to-end script, on X11 (a private Xvfb) or
# on Wayland (mutter's headless backend with a virtual monitor), with a private session bus and
# an empty private system bus. Source it after lib/common.sh and e2e_home; it is not a test.
#
#   gnome_start [--wayland] [--appindicator]   up, out of the overview, Eval answering
#   gnome_eval JS                               prints what the shell's Eval returns (JSON text);
#                                               fails when the code throws
#   gnome_windows                               one line per normal window: see below
#   gnome_click X Y [BUTTON]                    a click through a Clutter virtual pointer
#   gnome_key KEY...                            keys pressed together through a virtual
#                                               keyboard (Clutter key names: Alt_L o, Escape)
#   gnome_launch DESKTOP-ID [ACTION]            starts an app or one of its actions as the dash
#                                               does, with startup notification
#   gnome_startups                              the startup sequences not completed, one a line
#   gnome_screenshot FILE                       the whole stage as the shell draws it
#   gnome_started [NAME]                        pids of what the shell started (by name), alive
#   gnome_stop                                  ends the shell and what it started
#
# The shell answers Eval (and lets anyone take screenshots) only in its unsafe mode, which a
# two-line extension of the test's own switches on. Processes go to e2e_pids, so e2e_cleanup
# stops them too.

gnome_pid=
gnome_wayland=0
gnome_bus_pids=()

gnome_start() {
  local appindicator=0 arg uuids address pid
  for arg in "$@"; do
    case "$arg" in
      --wayland) gnome_wayland=1 ;;
      --appindicator) appindicator=1 ;;
      *) echo "gnome_start: unknown option $arg" >&2; return 2 ;;
    esac
  done
  e2e_need gnome-shell dbus-daemon gdbus gsettings
  # Stopped with the rest, whatever ends the script.
  trap 'gnome_stop; e2e_cleanup' EXIT
  if [ "$gnome_wayland" = 0 ]; then e2e_need Xvfb; fi
  local appindicator_uuid=ubuntu-appindicators@ubuntu.com
  if [ "$appindicator" = 1 ] && [ ! -d "/usr/share/gnome-shell/extensions/$appindicator_uuid" ]; then
    echo "SKIP: gnome-shell-extension-appindicator missing"
    exit "$e2e_skip"
  fi

  # The shell ends at start when systemd's seat folder exists and no system bus answers.
  cat >"$e2e_work/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$e2e_work/system_bus_socket</listen>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
  { read -r address; read -r pid; } < <(dbus-daemon --config-file="$e2e_work/system-bus.conf" \
    --fork --print-address=1 --print-pid=1)
  e2e_pids+=("$pid")
  gnome_bus_pids+=("$pid")
  export DBUS_SYSTEM_BUS_ADDRESS="$address"
  e2e_bus
  gnome_bus_pids+=("${e2e_pids[-1]}")

  local ext="$HOME/.local/share/gnome-shell/extensions/unsafe@brimvale.test"
  mkdir -p "$ext"
  echo '{"uuid": "unsafe@brimvale.test", "name": "Unsafe mode for tests", "description": "Lets a test use Eval", "shell-version": ["43"]}' >"$ext/metadata.json"
  cat >"$ext/extension.js" <<'EOF'
function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() {}
EOF
  uuids="'unsafe@brimvale.test'"
  [ "$appindicator" = 1 ] && uuids="$uuids, '$appindicator_uuid'"
  # Settings through a key file in the fresh home: no dconf service to start and stop.
  export GSETTINGS_BACKEND=keyfile
  gsettings set org.gnome.shell enabled-extensions "[$uuids]"
  gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"
  gsettings set org.gnome.desktop.interface enable-animations false
  # No screen lock, no blanking while a slow test runs.
  gsettings set org.gnome.desktop.session idle-delay 0
  gsettings set org.gnome.desktop.screensaver lock-enabled false

  export LIBGL_ALWAYS_SOFTWARE=1 XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome
  unset WAYLAND_DISPLAY
  if [ "$gnome_wayland" = 1 ]; then
    # What the shell starts picks its platform as on a real Wayland session.
    export XDG_SESSION_TYPE=wayland
    unset DISPLAY QT_QPA_PLATFORM
    BRIMVALE_GNOME_SESSION="$e2e_work" gnome-shell --headless --wayland --no-x11 \
      --wayland-display=brimvale-gnome --virtual-monitor 1024x768 --sm-disable \
      >"$e2e_work/gnome-shell.log" 2>&1 &
  else
    export XDG_SESSION_TYPE=x11
    Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset +extension GLX \
      3>"$e2e_work/display" 2>"$e2e_work/xvfb.log" &
    e2e_pids+=($!)
    e2e_wait 10 '[ -s "$e2e_work/display" ]' ||
      { echo "FAIL: Xvfb did not start"; cat "$e2e_work/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n1 "$e2e_work/display")"
    BRIMVALE_GNOME_SESSION="$e2e_work" gnome-shell --x11 --replace --sm-disable \
      >"$e2e_work/gnome-shell.log" 2>&1 &
  fi
  gnome_pid=$!
  e2e_pids+=("$gnome_pid")
  if ! e2e_wait 60 'gnome_eval "global.context.unsafe_mode && !Main.layoutManager._startingUp" 2>/dev/null | grep -qx true ||
    ! kill -0 "$gnome_pid" 2>/dev/null'; then
    echo "FAIL: GNOME Shell did not come up"
    tail -n 40 "$e2e_work/gnome-shell.log"
    exit 1
  fi
  if ! kill -0 "$gnome_pid" 2>/dev/null; then
    echo "FAIL: GNOME Shell ended at start"
    tail -n 40 "$e2e_work/gnome-shell.log"
    exit 1
  fi
  if [ "$gnome_wayland" = 1 ]; then
    export WAYLAND_DISPLAY=brimvale-gnome
    unset DISPLAY
  fi
  # A log-in starts in the overview; the tests look at the desktop.
  # and the shell's own note about unsafe mode would cover the top of the screen.
  gnome_eval 'Main.overview.hide(); Main.messageTray.getSources().forEach(s => s.destroy()); true' >/dev/null
  e2e_wait 10 'gnome_eval "Main.overview.visible" | grep -qx false'
  # New virtual devices lose their first events: made now, with harmless ones sent through them.
  gnome_key Shift_L
  gnome_eval "
    const Clutter = imports.gi.Clutter;
    global._brimvalePointer = Clutter.get_default_backend().get_default_seat()
      .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    global._brimvalePointer.notify_absolute_motion(imports.gi.GLib.get_monotonic_time(), 600, 600);
    true" >/dev/null
  if [ "$appindicator" = 1 ]; then
    # Its watcher is on the bus once the extension runs.
    e2e_wait 20 'gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
      -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true' ||
      { echo "FAIL: the AppIndicator extension did not start"; tail -n 40 "$e2e_work/gnome-shell.log"; exit 1; }
  fi
  return 0
}

# Eval's answer is (success, 'text'): the text is printed, a failure returns 1.
gnome_eval() {
  local reply
  reply=$(timeout 20 gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.gnome.Shell.Eval "$1" 2>&1) || { echo "$reply" >&2; return 1; }
  case "$reply" in
    "(true, '"*) reply=${reply#"(true, '"}; printf '%s\n' "${reply%"')"}" ;;
    "(true, \""*) reply=${reply#"(true, \""}; printf '%s\n' "${reply%"\")"}" ;;
    *) echo "$reply" >&2; return 1 ;;
  esac
}

# The shell's normal windows, one a line, tab-separated: title, the app the shell ties it to
# (its desktop file, or "window:N" for a stand-in), WM_CLASS (the app id on Wayland),
# "minimized" or "shown", "focus" or "-", then the actions it allows ("min", "max", "close").
gnome_windows() {
  gnome_eval '
    const Shell = imports.gi.Shell;
    const tracker = Shell.WindowTracker.get_default();
    global.get_window_actors().map(a => a.meta_window)
      .filter(w => [0, 3, 4].includes(w.get_window_type()))
      .map(w => {
        const app = tracker.get_window_app(w);
        return [w.get_title(), app ? app.get_id() : "-", w.get_wm_class() || "-",
          w.minimized ? "minimized" : "shown", w.has_focus() ? "focus" : "-",
          [w.can_minimize() ? "min" : "", w.can_maximize() ? "max" : "",
           w.can_close() ? "close" : ""].filter(s => s).join(",") || "-"].join("\\t");
      }).join("\\n")' | sed 's/^"//; s/"$//; s/\\\\t/\t/g; s/\\\\n/\n/g'
}

# A pointer click at screen coordinates, through a virtual device of the shell's own seat
# (works on Wayland, where no outside tool can move the pointer).
gnome_click() {
  local x=$1 y=$2 button=${3:-1}
  gnome_eval "
    const Clutter = imports.gi.Clutter;
    const GLib = imports.gi.GLib;
    if (!global._brimvalePointer)
      global._brimvalePointer = Clutter.get_default_backend().get_default_seat()
        .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const d = global._brimvalePointer;
    const t = GLib.get_monotonic_time();
    d.notify_absolute_motion(t, $x, $y);
    d.notify_button(t + 1000, $button, Clutter.ButtonState.PRESSED);
    d.notify_button(t + 2000, $button, Clutter.ButtonState.RELEASED);
    true" >/dev/null
}

# The keys are pressed in order and released in reverse: gnome_key Alt_L o is Alt+O.
gnome_key() {
  local key press="" release=""
  for key in "$@"; do
    press="$press d.notify_keyval(t++, Clutter.KEY_$key, Clutter.KeyState.PRESSED);"
    release="d.notify_keyval(t++, Clutter.KEY_$key, Clutter.KeyState.RELEASED); $release"
  done
  gnome_eval "
    const Clutter = imports.gi.Clutter;
    const GLib = imports.gi.GLib;
    if (!global._brimvaleKeyboard)
      global._brimvaleKeyboard = Clutter.get_default_backend().get_default_seat()
        .create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    const d = global._brimvaleKeyboard;
    let t = GLib.get_monotonic_time();
    $press $release
    true" >/dev/null
}

# The time passed is the server's now, as a click on the dash would give.
gnome_launch() {
  local id=$1 action=${2:-}
  if [ -n "$action" ]; then
    gnome_eval "imports.gi.Shell.AppSystem.get_default().lookup_app('$id')
      .launch_action('$action', global.display.get_current_time_roundtrip(), -1); true" >/dev/null
  else
    gnome_eval "imports.gi.Shell.AppSystem.get_default().lookup_app('$id')
      .launch(global.display.get_current_time_roundtrip(), -1, 0); true" >/dev/null
  fi
}

gnome_startups() {
  gnome_eval 'imports.gi.Shell.WindowTracker.get_default().get_startup_sequences()
    .filter(s => !s.get_completed()).map(s => s.get_id()).join(" ")' | tr -d '"' | tr ' ' '\n' | sed '/^$/d'
}

# Unsafe mode lets the test call the shell's own screenshot service.
gnome_screenshot() {
  local file
  file=$(readlink -f "$1")
  timeout 20 gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.Screenshot false false "$file" >/dev/null
}

# What the shell started carries the session's mark in its environment.
gnome_started() {
  local pid
  for pid in $(if [ -n "${1:-}" ]; then pgrep -x "$1"; else pgrep -u "$(id -u)" .; fi); do
    [ "$pid" = "$gnome_pid" ] && continue
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "BRIMVALE_GNOME_SESSION=$e2e_work" &&
      echo "$pid"
  done
}

gnome_stop() {
  local pid started
  [ -n "$gnome_pid" ] || return 0
  started=$(gnome_started)
  kill "$gnome_pid" 2>/dev/null
  e2e_wait 10 '! kill -0 "$gnome_pid" 2>/dev/null' || kill -9 "$gnome_pid" 2>/dev/null
  wait "$gnome_pid" 2>/dev/null
  gnome_pid=
  # Launched programs outlive the shell.
  for pid in $started; do kill "$pid" 2>/dev/null; done
  # The buses last: what they started for the shell ends with them.
  for pid in "${gnome_bus_pids[@]}"; do kill "$pid" 2>/dev/null; done
  gnome_bus_pids=()
  return 0
}
