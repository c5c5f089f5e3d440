#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on Xfce's panel and its Status Tray, a GLib StatusNotifierItem host; what is checked is in lib/real_host.sh.
# Usage: bash host_xfce.sh <brimvale> <build dir>
here=$(cd "$(dirname "$0")" && pwd)
host_kind=xfce
source "$here/lib/real_host.sh"
