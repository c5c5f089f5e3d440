#pragma once
// The desktop's lists of recently used documents: GTK's XBEL files (and their older forms),
// KDE's RecentDocuments folder and the statistics of KDE's activity manager.
#include <QString>

namespace brim {

struct RecentPlaces {
  QString home;             // $HOME
  QString dataHome;         // $XDG_DATA_HOME, or ~/.local/share when unset or relative
  int busTimeoutMs = 1000;  // bound on each talk with the session bus

  static RecentPlaces ForCurrentUser();
};

// The empty XBEL document, byte for byte as GTK's own purge writes it.
extern const char kEmptyXbel[];

struct RecentClearResult {
  int listsEmptied = 0;    // list files rewritten empty
  int entriesRemoved = 0;  // KDE RecentDocuments entries
  bool activityStatsCleared = false;
  int failures = 0;
};

// Rewrites every existing recent list empty (atomically, mode 0600) and removes KDE's recent
// entries; a list that is absent stays absent.
RecentClearResult ClearRecentFiles(const RecentPlaces& places);

// Asks KDE's activity manager, when it is on the session bus, to forget its recent statistics.
// False when it is not there or did not answer in time.
bool ClearActivityManagerStats(int timeoutMs);

}  // namespace brim
