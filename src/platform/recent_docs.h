// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's lists of recently used documents: GTK's XBEL files (and their older forms),
// KDE's RecentDocuments folder and the statistics of KDE's activity manager, and the same lists
// that sandboxed applications (Flatpak, Snap) keep in their own folders.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace brim {

struct RecentPlaces {
  QString home;             // $HOME; its ~/.var/app and ~/snap hold sandboxed applications' lists
  QString dataHome;         // $XDG_DATA_HOME, or ~/.local/share when unset or relative
  int busTimeoutMs = 1000;  // bound on each talk with the session bus
  bool sandboxes = true;    // sandboxed applications' lists too (off only to measure their cost)

  static RecentPlaces ForCurrentUser();
};

// The empty XBEL document, byte for byte as GTK's own purge writes it.
extern const char kEmptyXbel[];

struct RecentFailure {
  std::string path;  // as bytes
  int error = 0;     // errno
};

struct RecentClearResult {
  uint64_t entriesCleared = 0;          // documents the cleared lists named, KDE's entries included
  int listsEmptied = 0;                 // list files now empty (rewritten, or already so)
  int entriesRemoved = 0;               // KDE RecentDocuments entries
  std::vector<RecentFailure> failures;  // what could not be cleared (the first 20)
  uint64_t moreFailures = 0;            // failures beyond those
};

// Rewrites every existing recent list empty (atomically, mode 0600) and removes KDE's recent
// entries, the desktop's own and each sandboxed application's; a list that is absent stays
// absent. Failures are logged (brimvale.recent) and returned.
RecentClearResult ClearRecentFiles(const RecentPlaces& places);

// Asks KDE's activity manager, when it is on the session bus, to forget its recent statistics.
// False when it is not there or did not answer in time.
bool ClearActivityManagerStats(int timeoutMs);

}  // namespace brim
