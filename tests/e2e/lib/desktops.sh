# SPDX-License-Identifier: GPL-3.0-or-later
# Real panels from the distribution's packages, brought up on the private X server and session
# bus of lib/common.sh (source that first, then call desk_session): xfce4-panel's Status Tray (a
# GLib StatusNotifierItem host) and lxqt-panel's statusnotifier plugin (a Qt host). The panels
# expose what they draw over the accessibility bus, which lib/atspi.py reads. Source it; it is
# not a test.

# The session a panel runs in: X server, bus, accessibility on, and the panel's own log.
e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

desk_session() {
  e2e_home "$1"
  e2e_xvfb
  e2e_bus
  # GTK and Qt publish their widgets on the accessibility bus, which the session bus starts on
  # demand; the panel's menus are read from there.
  unset NO_AT_BRIDGE GTK_MODULES
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export XDG_CURRENT_DESKTOP=${2:-X-Generic} XDG_SESSION_TYPE=x11
  desk_panel_pid=
  desk_kind=
}

# Whether a StatusNotifierItem host has registered with the watcher.
desk_host_registered() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}
# The items the watcher lists.
desk_items() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems 2>/dev/null
}

# Xfce's panel along the top of the screen with only its Status Tray, icons drawn at SIZE px.
desk_xfce_config() {
  local size=${1:-22} dir="$HOME/.config/xfce4/xfconf/xfce-perchannel-xml"
  desk_panel_size=$((size + 8))
  mkdir -p "$dir"
  cat >"$dir/xfce4-panel.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="$((size + 8))"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="icon-size" type="int" value="$size"/>
      <property name="square-icons" type="bool" value="false"/>
      <property name="menu-is-primary" type="bool" value="false"/>
    </property>
  </property>
</channel>
EOF
}

# LXQt's panel along the top with only its statusnotifier plugin, icons drawn at SIZE px.
desk_lxqt_config() {
  local size=${1:-22}
  desk_panel_size=$((size + 8))
  mkdir -p "$HOME/.config/lxqt"
  cat >"$HOME/.config/lxqt/panel.conf" <<EOF
[General]
__userfile__=true

[panel1]
plugins=statusnotifier
position=Top
desktop=0
panelSize=$((size + 8))
iconSize=$size
lineCount=1
hidable=false

[statusnotifier]
alignment=Left
type=statusnotifier
EOF
}

# Starts the panel of the kind given (xfce or lxqt) and waits for its host to register; its
# output goes to $e2e_work/panel.log. Returns 1 when it does not come up in time.
desk_panel() {
  desk_kind=$1
  case "$desk_kind" in
    xfce)
      xfce4-panel --disable-wm-check >>"$e2e_work/panel.log" 2>&1 &
      ;;
    lxqt)
      lxqt-panel >>"$e2e_work/panel.log" 2>&1 &
      ;;
    *) echo "FAIL: no panel called $desk_kind" >&2; return 1 ;;
  esac
  desk_panel_pid=$!
  e2e_pids+=("$desk_panel_pid")
  e2e_wait 30 desk_host_registered || { echo "note: the $desk_kind panel registered no host" >&2; cat "$e2e_work/panel.log" >&2; return 1; }
}

# Ends the panel (as a crash would: SIGKILL) and waits until it has gone.
desk_kill_panel() {
  [ -n "$desk_panel_pid" ] || return 0
  kill -KILL "$desk_panel_pid" 2>/dev/null
  wait "$desk_panel_pid" 2>/dev/null
  # Xfce runs its tray in a wrapper process of its own, which follows its panel.
  e2e_wait 5 '! desk_host_registered'
  desk_panel_pid=
}

desk_atspi() { /usr/bin/python3 "$e2e_lib/atspi.py" "$@"; }

# The application whose widgets hold the panel's tray buttons on the accessibility bus.
desk_panel_app() {
  case "$desk_kind" in
    xfce) echo xfce4-panel ;;
    lxqt) echo lxqt-panel ;;
  esac
}

# The program's button in the panel: sets desk_x and desk_y to its middle. The panels here show
# no other item. Xfce's tray runs in a process of its own whose widgets join the panel's on the
# accessibility bus only some of the time; then what the panel draws tells where the icon is.
desk_button() {
  local geometry
  geometry=$(desk_atspi button "$(desk_panel_app)") || geometry=$(desk_drawn) || return 1
  set -- $geometry
  desk_x=$(($1 + $3 / 2)) desk_y=$(($2 + $4 / 2))
}

# What the panel along the top draws apart from its background (the colour at its right end):
# "x y width height", or nothing when it draws nothing else.
desk_drawn() {
  local strip="$e2e_work/strip.png" bg box
  import -window root -crop "1024x${desk_panel_size:-30}+0+0" +repage "$strip" 2>/dev/null || return 1
  bg=$(convert "$strip" -format '%[pixel:p{1020,5}]' info: 2>/dev/null) || return 1
  box=$(convert "$strip" -bordercolor "$bg" -border 1 -fuzz 8% -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 1
  set -- ${box//+/}
  # An empty panel trims to nothing (1x1); the icon is at least a few pixels wide.
  [ "${1:-0}" -ge 6 ] && [ "${2:-0}" -ge 6 ] || return 1
  echo "$(($3 - 1)) $(($4 - 1)) $1 $2"
}

# A screenshot of the panel's corner around the button, into the file given.
desk_shot_button() {
  import -window root -crop 160x48+0+0 "$1"
}

# Skips the script (as CTest reads it) when the panel given or the tools to read it are missing.
desk_need() {
  local panel
  case "$1" in
    xfce) panel=xfce4-panel ;;
    lxqt) panel=lxqt-panel ;;
  esac
  e2e_need Xvfb dbus-daemon dbus-monitor gdbus gio xdotool import "$panel"
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi missing"; exit "$e2e_skip"; }
}
