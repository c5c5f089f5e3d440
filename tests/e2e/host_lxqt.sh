#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on LXQt's panel and its statusnotifier plugin, a Qt StatusNotifierItem host; what is checked is in lib/real_host.sh.
# Usage: bash host_lxqt.sh <brimvale> <build dir>
here=$(cd "$(dirname "$0")" && pwd)
host_kind=lxqt
source "$here/lib/real_host.sh"
