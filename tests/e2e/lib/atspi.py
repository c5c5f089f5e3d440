#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a panel shows, read over the accessibility bus; the pointer and keys driven by xdotool.

  atspi.py button APP                where APP's tray button is drawn: "x y width height"
  atspi.py menu X Y                  right-clicks X,Y and prints the menu that opens, one line
                                     per entry: enabled (1/0, "-" for a separator), x, y, label;
                                     then closes it with Escape
  atspi.py until X Y STATES SECONDS  reads the menu as above until the enabled states of its
                                     items (joined, separators left out) are STATES; prints how
                                     long that took
  atspi.py choose X Y LABEL          opens the menu and clicks the entry with that label
  atspi.py open X Y                  opens the menu and leaves it open
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

ITEM_ROLES = ("menu item", "check menu item", "radio menu item")


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, timeout=10)


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def button(app_name):
    desktop = pyatspi.Registry.getDesktop(0)

    def walk(acc, depth=0):
        if acc is None or depth > 20:
            return None
        try:
            if acc.getRoleName() == "push button":
                states = acc.getState()
                e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if states.contains(pyatspi.STATE_SHOWING) and 8 <= e.width <= 96 and 8 <= e.height <= 96:
                    return e
            for i in range(acc.childCount):
                found = walk(acc.getChildAtIndex(i), depth + 1)
                if found:
                    return found
        except Exception:  # a widget that went while it was read
            return None
        return None

    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == app_name:
            e = walk(app)
            if e:
                return e
    return None


def open_menu(x, y, seconds=5.0):
    """Right-clicks and returns the accessible of the menu that opens, or None.

    A click the panel missed (it may still be closing the last menu) is made again."""
    deadline = time.monotonic() + seconds
    while True:
        menu = try_menu(x, y, min(1.5, max(0.5, deadline - time.monotonic())))
        if menu is not None or time.monotonic() >= deadline:
            return menu
        xdotool("key", "Escape")
        time.sleep(0.3)


def try_menu(x, y, seconds):
    """One right-click: the menu that opens, or None.

    A popped-up menu is not a child of its application on every toolkit; its first item taking
    the keyboard focus (Down) names it."""
    found = []
    running = [True]

    def stop():
        if running[0]:
            running[0] = False
            pyatspi.Registry.stop()
        return False

    def on_event(event):
        src = event.source
        try:
            if src.getRoleName() in ITEM_ROLES and not found:
                found.append(src.parent)
                stop()
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused",
                                           "object:state-changed:selected")
    started = time.monotonic()

    def press():
        if found or time.monotonic() - started > seconds:
            return stop()
        xdotool("key", "Down")  # again while the host is still filling the menu
        return True

    def click():
        xdotool("mousemove", str(x), str(y), "click", "3")
        GLib.timeout_add(250, press)
        return False

    GLib.timeout_add(200, click)
    GLib.timeout_add(int(seconds * 1000) + 500, stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, "object:state-changed:focused",
                                             "object:state-changed:selected")
    return found[0] if found else None


def entries(menu):
    out = []
    for i in range(menu.childCount):
        c = menu.getChildAtIndex(i)
        if c is None:
            continue
        role = c.getRoleName()
        if role == "separator":
            out.append(("-", 0, 0, "-", c))
        elif role in ITEM_ROLES:
            x, y = centre(c)
            enabled = int(c.getState().contains(pyatspi.STATE_SENSITIVE))
            out.append((str(enabled), x, y, c.name, c))
    return out


def close():
    xdotool("key", "Escape")
    time.sleep(0.3)


def main():
    command = sys.argv[1]
    if command == "button":
        e = button(sys.argv[2])
        if not e:
            return 1
        print(e.x, e.y, e.width, e.height)
        return 0
    x, y = int(sys.argv[2]), int(sys.argv[3])
    if command == "menu":
        menu = open_menu(x, y)
        if menu is None:
            print("no menu opened", file=sys.stderr)
            return 1
        for enabled, ex, ey, label, _ in entries(menu):
            print(enabled, ex, ey, label)
        close()
        return 0
    if command == "until":
        want, seconds = sys.argv[4], float(sys.argv[5])
        start = time.monotonic()
        got = ""
        while True:
            # The menu shows what it held when it opened: a read begun in time counts.
            began = time.monotonic() - start
            # Each read in a process of its own: pyatspi's event loop hears no second menu.
            read = subprocess.run([sys.executable, __file__, "menu", str(x), str(y)],
                                  capture_output=True, text=True, timeout=30, check=False)
            if read.returncode == 0:
                got = "".join(line.split()[0] for line in read.stdout.splitlines()
                              if line and line.split()[0] != "-")
                if got == want:
                    print(f"{int((time.monotonic() - start) * 1000)} ms")
                    return 0
            if began > seconds:
                print(f"the menu's states are {got or 'unread'}, not {want}, after {seconds} s",
                      file=sys.stderr)
                return 1
            time.sleep(0.2)
    if command in ("choose", "open"):
        menu = open_menu(x, y)
        if menu is None:
            print("no menu opened", file=sys.stderr)
            return 1
        if command == "open":
            return 0
        for enabled, ex, ey, label, _ in entries(menu):
            if label == sys.argv[4]:
                xdotool("mousemove", str(ex), str(ey))
                time.sleep(0.2)
                xdotool("click", "1")
                return 0
        print("no entry", sys.argv[4], file=sys.stderr)
        close()
        return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
