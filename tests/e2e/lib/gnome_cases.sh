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
  sed -e "s|\"@BRIMVALE_BINDIR@/brimvale\"|\"$brimvale\"|" -e "s|@BRIMVALE_DOCDIR@|$HOME|" \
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
  e2e_wait 5 'gnome_starts_over' && echo "ok: $mode: the log-in start is over" ||
    e2e_fail "$mode: starts left pending after log-in: $(gnome_startups)"
  gnome_shot "gnome-$mode-login"

  # A second start and the Options action bring it to the front; OK, Cancel and the close box
  # put it away again, minimised.
  local way
  for way in second-start Options-action; do
    if [ "$way" = second-start ]; then gnome_launch "$gnome_app"; else gnome_launch "$gnome_app" Options; fi
    e2e_wait 10 'gnome_in_front' && echo "ok: $mode: $way shows the window in front" ||
      e2e_fail "$mode: after $way the window is $(gnome_options_field 4) $(gnome_options_field 5)"
    e2e_wait 5 'gnome_starts_over' || e2e_fail "$mode: $way left its start pending"
    sleep 0.5  # the shell gives the focus a moment before the program hears of it
    [ "$way" = second-start ] && gnome_shot "gnome-$mode-second-start"
    case $way in
      second-start) gnome_key Alt_L c; what=Cancel ;;
      Options-action) gnome_key Alt_L o; what=OK ;;
    esac
    e2e_wait 5 'gnome_minimised' && echo "ok: $mode: $what minimises it" ||
      e2e_fail "$mode: after $what the window is $(gnome_options_field 4)"
  done
  gnome_launch "$gnome_app" Options
  e2e_wait 10 'gnome_in_front' || e2e_fail "$mode: Options did not show the window again"
  gnome_eval 'global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_title() === "Brimvale")[0].delete(global.get_current_time()); true' >/dev/null
  e2e_wait 5 'gnome_minimised' && echo "ok: $mode: the close box minimises it" ||
    e2e_fail "$mode: after the close box the window is $(gnome_options_field 4)"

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
  done

  gnome_launch "$gnome_app" Exit
  e2e_wait 10 '[ -z "$(gnome_options)" ]' && echo "ok: $mode: Exit ends it" ||
    e2e_fail "$mode: the window is still there after Exit"
  e2e_wait 5 'gnome_starts_over' || e2e_fail "$mode: Exit left its start pending"
  e2e_wait 5 '[ -z "$(gnome_started brimvale)" ]' || e2e_fail "$mode: the program still runs after Exit"
}
