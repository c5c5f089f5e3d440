# SPDX-License-Identifier: GPL-3.0-or-later
# sway 1.7 brought up headless for an end-to-end script, with waybar as its bar when asked.
# sway refuses to run as root, so as root the whole session (compositor, bus, bar, the programs
# under test) runs as a throw-away user made here and removed at the end; as anyone else it
# runs as that user. Source it after lib/common.sh and e2e_home; it is not a test.
#
#   sway_start                  compositor and a session bus of its own; sets sway_dir
#   sway_run CMD...             runs CMD in the session (as its user), in the background;
#                               sets sway_last_pid
#   sway_do CMD...              runs CMD in the session and waits for it (with a timeout)
#   sway_waybar_start           waybar with its tray module (a StatusNotifier host and watcher)
#   sway_waybar_stop
#   sway_windows                one line per window in sway's tree: app_id, then "visible" or not
#   sway_stop                   ends everything and removes the user

sway_user=
sway_dir=
sway_pid=
sway_bus_pid=
sway_waybar_pid=
sway_pids=()

sway_start() {
  e2e_need sway swaymsg dbus-daemon
  trap 'sway_stop; e2e_cleanup' EXIT
  sway_dir=$(mktemp -d /tmp/brimvale-sway.XXXXXX)
  mkdir -p "$sway_dir/home/.config/sway" "$sway_dir/home/.config/waybar" "$sway_dir/run"
  if [ "$(id -u)" = 0 ]; then
    sway_user="bvsway$$"
    useradd --no-create-home --home-dir "$sway_dir/home" --shell /usr/sbin/nologin \
      --user-group "$sway_user" >/dev/null 2>&1 ||
      { echo "SKIP: cannot make a user for sway"; exit "$e2e_skip"; }
    chown -R "$sway_user:" "$sway_dir"
  fi
  chmod 700 "$sway_dir/run"
  chmod 755 "$sway_dir"
  cat >"$sway_dir/home/.config/sway/config" <<'EOF'
xwayland disable
output HEADLESS-1 resolution 1024x768
default_border normal
EOF
  cat >"$sway_dir/home/.config/waybar/config" <<'EOF'
{ "layer": "top", "position": "top", "height": 26, "modules-right": ["tray"],
  "tray": { "icon-size": 16, "spacing": 4 } }
EOF
  local address
  address=$(sway_env timeout 5 dbus-daemon --session --fork --print-address=1 --print-pid=1 \
    2>"$sway_dir/bus.log") || { echo "FAIL: no session bus for sway"; exit 1; }
  sway_bus_pid=$(echo "$address" | sed -n 2p)
  sway_bus_address=$(echo "$address" | sed -n 1p)
  sway_run env WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$sway_dir/home/.config/sway/config"
  sway_pid=$sway_last_pid
  e2e_wait 20 'ls "$sway_dir/run"/sway-ipc.*.sock >/dev/null 2>&1 && [ -S "$sway_dir/run/wayland-1" -o -S "$sway_dir/run/wayland-0" ]' ||
    { echo "FAIL: sway did not start"; cat "$sway_dir/sway.log" 2>/dev/null | tail -n 30; exit 1; }
  sway_socket=$(ls "$sway_dir/run"/sway-ipc.*.sock | head -n1)
  sway_wayland=$(basename "$(ls -d "$sway_dir/run"/wayland-[0-9] | head -n1)")
}

# Becomes CMD in the session's environment, as its user (call it in a subshell).
sway_exec() {
  local vars=(HOME="$sway_dir/home" XDG_RUNTIME_DIR="$sway_dir/run" PATH="$PATH" LANG=C.UTF-8
    XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland LIBGL_ALWAYS_SOFTWARE=1
    DBUS_SESSION_BUS_ADDRESS="${sway_bus_address:-disabled:}"
    ${sway_wayland:+WAYLAND_DISPLAY=$sway_wayland} ${sway_socket:+SWAYSOCK=$sway_socket}
    ${sway_extra_env[@]+"${sway_extra_env[@]}"})
  cd "$sway_dir/home" || exit 1
  if [ -n "$sway_user" ]; then
    exec setpriv --reuid="$sway_user" --regid="$sway_user" --init-groups env -i "${vars[@]}" "$@"
  fi
  exec env -i "${vars[@]}" "$@"
}
sway_env() { (sway_exec "$@"); }

sway_run() {
  local log
  log="$sway_dir/$(basename "$1").log"
  [ "$1" = env ] && log="$sway_dir/sway.log"
  # The background job becomes the program itself, so its pid is the program's.
  sway_exec "$@" >>"$log" 2>&1 &
  sway_last_pid=$!
  sway_pids+=("$sway_last_pid")
}

sway_do() { sway_env timeout 10 "$@"; }

sway_waybar_start() {
  e2e_need waybar
  sway_run waybar
  sway_waybar_pid=$sway_last_pid
  # Up once its tray watches for items.
  e2e_wait 15 'sway_do gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true' ||
    { echo "FAIL: waybar's tray did not start"; tail -n 20 "$sway_dir/waybar.log"; exit 1; }
}

sway_waybar_stop() {
  [ -n "$sway_waybar_pid" ] || return 0
  kill "$sway_waybar_pid" 2>/dev/null
  wait "$sway_waybar_pid" 2>/dev/null
  sway_waybar_pid=
}

# From sway's own tree: every window's app id and whether it is shown.
sway_windows() {
  sway_do swaymsg -t get_tree -r 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") or node.get("window_properties"):
        print(node.get("app_id") or "-", "visible" if node.get("visible") else "hidden")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

sway_stop() {
  local pid i
  [ -n "$sway_dir" ] || return 0
  for ((i = ${#sway_pids[@]} - 1; i >= 0; i--)); do kill "${sway_pids[i]}" 2>/dev/null; done
  [ -n "$sway_bus_pid" ] && kill "$sway_bus_pid" 2>/dev/null
  for ((i = ${#sway_pids[@]} - 1; i >= 0; i--)); do wait "${sway_pids[i]}" 2>/dev/null; done
  if [ -n "$sway_user" ]; then
    # What the session started on its own (bus-activated services) is the user's alone.
    for pid in $(pgrep -u "$sway_user"); do kill "$pid" 2>/dev/null; done
    e2e_wait 5 '! pgrep -u "$sway_user" >/dev/null'
    for pid in $(pgrep -u "$sway_user"); do kill -9 "$pid" 2>/dev/null; done
    userdel "$sway_user" >/dev/null 2>&1
    # Only files of the session: no mount can be inside.
    rm -rf "$sway_dir"
  else
    rm -rf "$sway_dir"
  fi
  sway_dir=
}
