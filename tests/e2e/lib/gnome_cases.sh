# SPDX-License-Identifier: GPL-3.0-or-later
# The checks both GNOME scripts run (gnome_x11.sh, gnome_wayland.sh): stock GNOME Shell with no
# tray, the program installed in the fresh home with its launcher, everything read from the
# shell. Source it after lib/common.sh and lib/gnome.sh; it is not a test.
#
#   gnome_cases BRIMVALE [--wayland]

gnome_app=example.larchmoor.Brimvale.desktop

# The options window's line of gnome_windows, or nothing while it is not mapped.
gnome_options() { gnome_windows | awk -F'\t' '$1 == "Brimvale"' | head -n1; }
# Field N of it: 2 the app, 4 minimized/shown, 5 focus, 6 the allowed actions.
gnome_options_field() { gnome_options | cut -f"$1"; }

# The options window shown, in front and focused.
gnome_in_front() {
  [ "$(gnome_options_field 4)" = shown ] && [ "$(gnome_options_field 5)" = focus ]
}
gnome_minimised() { [ "$(gnome_options_field 4)" = minimized ]; }
# No start of the launcher's is left spinning.
gnome_starts_over() { [ -z "$(gnome_startups)" ]; }

# How far the client area's centre of the window whose title starts with $1 lies from the
# centre of the work area, "dx dy" in pixels, as the shell has it.
gnome_off_centre() {
  gnome_eval "const w = global.get_window_actors().map(a => a.meta_window)
      .find(w => w.get_title().startsWith('$1'));
    const c = w.frame_rect_to_client_rect(w.get_frame_rect());
    const a = w.get_work_area_current_monitor();
    (c.x + c.width / 2 - a.x - a.width / 2) + ' ' + (c.y + c.height / 2 - a.y - a.height / 2)" |
    tr -d '"'
}
# Within 2 pixels of the centre.
gnome_centred() {
  local dx dy
  read -r dx dy < <(gnome_off_centre "$1")
  [ -n "$dy" ] && awk -v x="$dx" -v y="$dy" 'BEGIN { exit !(x <= 2 && x >= -2 && y <= 2 && y >= -2) }'
}

# Keys until a condition holds: pressed once more if it does not after 3 s (a key can reach a
# window that the shell has just focused before the program hears of the focus, on a loaded
# machine). The keys used so are harmless twice.
gnome_keys_until() {
  local condition=$1
  shift
  gnome_key "$@"
  e2e_wait 3 "$condition" && return 0
  echo "note: keys $* again" >&2
  gnome_key "$@"
  e2e_wait 5 "$condition"
}

# Saves a screenshot when BRIMVALE_SHOTS names a folder.
gnome_shot() {
  [ -n "${BRIMVALE_SHOTS:-}" ] || return 0
  mkdir -p "$BRIMVALE_SHOTS"
  gnome_screenshot "$BRIMVALE_SHOTS/$1.png" || e2e_fail "screenshot $1"
}

gnome_cases() {
  local brimvale=$1 mode=x11 w
  [ "${2:-}" = --wayland ] && mode=wayland
  # The launcher as installed, pointing at this build.
  mkdir -p "$HOME/.local/share/applications"
  sed -e "s|\"@BRIMVALE_BINDIR@/brimvale\"|\"$brimvale\"|" -e "s|@BRIMVALE_READMEDIR@|$HOME|" \
    "$here/../../res/brimvale.desktop.in" >"$HOME/.local/share/applications/$gnome_app"
  e2e_settings 1 1 0 0 1 1
  # The program's own account of its window, for the log when something fails.
  export QT_LOGGING_RULES="brimvale.window.debug=true"
  if [ "$mode" = wayland ]; then gnome_start --wayland; else gnome_start; fi

  # The log-in start: the session starts it with a token of its own, which must end too.
  gnome_launch "$gnome_app"
  e2e_wait 20 '[ -n "$(gnome_options)" ]' || e2e_fail "no window after the log-in start"
  e2e_wait 5 'gnome_minimised' && echo "ok: $mode: with no tray the window starts minimised" ||
    e2e_fail "$mode: at log-in the window is $(gnome_options_field 4), not minimised"
  [ "$(gnome_options_field 2)" = "$gnome_app" ] && echo "ok: $mode: the shell ties it to the launcher" ||
    e2e_fail "$mode: the shell ties the window to '$(gnome_options_field 2)', not the launcher"
  case ",$(gnome_options_field 6)," in
    *,min,*) echo "ok: $mode: the window manager lets it minimise" ;;
    *) e2e_fail "$mode: allowed actions '$(gnome_options_field 6)' leave out minimise" ;;
  esac
  case ",$(gnome_options_field 6)," in
    *,max,*) e2e_fail "$mode: a fixed-size window that may be maximised" ;;
  esac
  if [ "$mode" = x11 ]; then
    # What the window says itself: the Motif hints' functions include minimise (8).
    local motif functions
    motif=$(for w in $(xdotool search --name '^Brimvale$' 2>/dev/null); do
      xprop -id "$w" _MOTIF_WM_HINTS 2>/dev/null | grep -v 'not found'; done | head -n1)
    functions=$(echo "$motif" | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
    [ -n "$functions" ] && (( functions & 8 )) && echo "ok: $mode: its Motif hints allow minimising" ||
      e2e_fail "$mode: Motif hints '$motif' leave out minimise"
  fi
  e2e_wait 5 'gnome_starts_over' && echo "ok: $mode: the log-in start is over" ||
    e2e_fail "$mode: starts left pending after log-in: $(gnome_startups)"
  gnome_shot "gnome-$mode-login"

  # A second start and the Options action bring it to the front; OK, Cancel and the close box
  # put it away again, minimised.
  local way keys what
  for way in second-start Options-action; do
    if [ "$way" = second-start ]; then gnome_launch "$gnome_app"; else gnome_launch "$gnome_app" Options; fi
    e2e_wait 10 'gnome_in_front' && echo "ok: $mode: $way shows the window in front" ||
      e2e_fail "$mode: after $way the window is $(gnome_options_field 4) $(gnome_options_field 5)"
    e2e_wait 5 'gnome_starts_over' || e2e_fail "$mode: $way left its start pending"
    sleep 0.5  # the shell gives the focus a moment before the program hears of it
    [ "$way" = second-start ] && gnome_shot "gnome-$mode-second-start"
    case $way in
      second-start) keys="Alt_L c" what=Cancel ;;
      Options-action) keys="Alt_L o" what=OK ;;
    esac
    # shellcheck disable=SC2086
    gnome_keys_until 'gnome_minimised' $keys && echo "ok: $mode: $what minimises it" ||
      e2e_fail "$mode: after $what the window is $(gnome_options_field 4)"
  done
  gnome_launch "$gnome_app" Options
  e2e_wait 10 'gnome_in_front' || e2e_fail "$mode: Options did not show the window again"
  # Wayland lets no client place its windows: mutter places them itself there.
  if [ "$mode" = x11 ]; then
    gnome_centred Brimvale && echo "ok: $mode: the options window is centred" ||
      e2e_fail "$mode: the options window is off centre by $(gnome_off_centre Brimvale)"
    gnome_key Alt_L h
    sleep 0.3
    gnome_key a
    if ! e2e_wait 5 'gnome_windows | cut -f1 | grep -q "^About Brimvale"'; then
      echo "note: Help > About again" >&2
      gnome_key Escape
      gnome_key Alt_L h
      sleep 0.5
      gnome_key a
    fi
    if e2e_wait 10 'gnome_windows | cut -f1 | grep -q "^About Brimvale"'; then
      gnome_centred "About Brimvale" && echo "ok: $mode: the About box is centred like it" ||
        e2e_fail "$mode: the About box is off centre by $(gnome_off_centre "About Brimvale")"
      gnome_key Return  # its Close button has the focus
      e2e_wait 5 '! gnome_windows | cut -f1 | grep -q "^About Brimvale"' || e2e_fail "$mode: the About box stays"
    else
      e2e_fail "$mode: no About box from Help > About"
    fi
  fi
  if [ "$mode" = x11 ]; then
    # mutter's frame: its close box asks the window to close.
    gnome_eval 'global.get_window_actors().map(a => a.meta_window)
      .filter(w => w.get_title() === "Brimvale")[0].delete(global.get_current_time()); true' >/dev/null
    e2e_wait 5 'gnome_minimised' && echo "ok: $mode: the close box minimises it" ||
      e2e_fail "$mode: after the close box the window is $(gnome_options_field 4)"
  else
    # The window's own title bar (mutter draws none): minimise and close at its right end, no
    # maximise between them.
    local right top
    read -r right top < <(gnome_eval 'const r = global.get_window_actors().map(a => a.meta_window)
      .find(w => w.get_title() === "Brimvale").get_frame_rect(); (r.x + r.width) + " " + r.y' | tr -d '"')
    sleep 0.5
    gnome_click $((right - 46)) $((top + 15))
    e2e_wait 5 'gnome_minimised' && echo "ok: $mode: its title bar's minimise button minimises it" ||
      e2e_fail "$mode: after the title bar's minimise button the window is $(gnome_options_field 4)"
    gnome_launch "$gnome_app" Options
    e2e_wait 10 'gnome_in_front' || e2e_fail "$mode: Options did not show the window again"
    sleep 0.5
    gnome_click $((right - 18)) $((top + 15))
    e2e_wait 5 'gnome_minimised' && echo "ok: $mode: its title bar's close button minimises it" ||
      e2e_fail "$mode: after the title bar's close button the window is $(gnome_options_field 4)"
  fi

  # The cleaning actions, each from the launcher.
  e2e_recent_list
  e2e_trash_file a.txt
  gnome_launch "$gnome_app" EmptyRecent
  e2e_wait 10 '[ "$(e2e_recent_count)" = 0 ]' && [ "$(e2e_trash_count)" = 1 ] &&
    echo "ok: $mode: Empty Recent Docs" || e2e_fail "$mode: Empty Recent Docs: recent $(e2e_recent_count), trash $(e2e_trash_count)"
  e2e_wait 5 'gnome_starts_over' || e2e_fail "$mode: Empty Recent Docs left its start pending"
  for action in EmptyBin EmptyBoth; do
    e2e_recent_list
    [ "$(e2e_trash_count)" -gt 0 ] || e2e_trash_file b.txt
    gnome_launch "$gnome_app" "$action"
    # The question comes in front; Yes is one key away (No is its default).
    e2e_wait 10 'gnome_windows | awk -F"\t" "\$1 ~ /^Empty Trash/ && \$5 == \"focus\"" | grep -q .' ||
      e2e_fail "$mode: $action: no question in front ($(gnome_windows | cut -f1,4,5 | tr '\n' ';'))"
    gnome_key y
    local recent=1
    [ "$action" = EmptyBoth ] && recent=0
    e2e_wait 10 '[ "$(e2e_trash_count)" = 0 ]' && [ "$(e2e_recent_count)" = "$recent" ] &&
      echo "ok: $mode: $action asks, then empties" ||
      e2e_fail "$mode: $action: trash $(e2e_trash_count), recent list $(e2e_recent_count)"
    e2e_wait 5 'gnome_starts_over' || e2e_fail "$mode: $action left its start pending"
    # The question's owner stays where it was: a box closing must not bring it back.
    sleep 0.5
    gnome_minimised || e2e_fail "$mode: after $action the options window is $(gnome_options_field 4)"
  done

  gnome_launch "$gnome_app" Exit
  e2e_wait 10 '[ -z "$(gnome_options)" ]' && echo "ok: $mode: Exit ends it" ||
    e2e_fail "$mode: the window is still there after Exit"
  e2e_wait 5 'gnome_starts_over' || e2e_fail "$mode: Exit left its start pending"
  e2e_wait 5 '[ -z "$(gnome_started brimvale)" ]' || e2e_fail "$mode: the program still runs after Exit"
}
