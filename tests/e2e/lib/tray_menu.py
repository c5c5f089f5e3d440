#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads or drives a StatusNotifierItem's menu over com.canonical.dbusmenu, as a panel does.

  tray_menu.py NAME layout         one line per item: id, enabled (1/0), label ("-" separator)
  tray_menu.py NAME click LABEL    sends "clicked" to the item with that label (mnemonics as _)
"""
import sys

from gi.repository import Gio, GLib

MENU_PATH = "/MenuBar"
IFACE = "com.canonical.dbusmenu"


def items(bus, name):
    reply = bus.call_sync(name, MENU_PATH, IFACE, "GetLayout",
                          GLib.Variant("(iias)", (0, -1, [])), None,
                          Gio.DBusCallFlags.NONE, 5000, None)
    _, (_, _, children) = reply.unpack()
    for child_id, props, _ in children:
        label = "-" if props.get("type") == "separator" else props.get("label", "")
        yield child_id, bool(props.get("enabled", True)), label


def main():
    name, command = sys.argv[1], sys.argv[2]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if command == "layout":
        for child_id, enabled, label in items(bus, name):
            print(child_id, int(enabled), label)
        return 0
    if command == "click":
        for child_id, _, label in items(bus, name):
            if label == sys.argv[3]:
                bus.call_sync(name, MENU_PATH, IFACE, "Event",
                              GLib.Variant("(isvu)", (child_id, "clicked", GLib.Variant("i", 0), 0)),
                              None, Gio.DBusCallFlags.NONE, 5000, None)
                return 0
        print("no item", sys.argv[3], file=sys.stderr)
        return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
