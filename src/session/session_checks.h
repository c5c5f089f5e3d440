// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program checks of its session before the first Qt GUI object exists: Qt aborts the
// process when no display can be opened, and its bus-dependent parts (accessibility, tray,
// theme) wait without limit on a session bus that accepts connections but never answers.
#include <QString>
#include <QStringList>

namespace brim {

// The platforms Qt would try, in order: -platform from the command line, else
// $QT_QPA_PLATFORM (";"-separated), else Wayland when the session is one, then X11.
QStringList PlatformCandidates(int argc, char** argv);

// True when one of the candidates can start: its display answers (X11: the X connection opens;
// Wayland: the compositor's socket accepts) or it needs none (offscreen and the like). Else
// false with the reason in `why`.
bool DesktopDisplayAvailable(int argc, char** argv, QString* why = nullptr);

enum class BusState {
  None,      // no session bus is set up (or it is disabled)
  Answers,   // it answered the first step of the handshake in time
  Silent,    // it accepted the connection (or hung in it) but said nothing in time
  Unusable,  // an address that could not be reached at all
};

// Connects to the session bus address (or the runtime folder's bus) and sends the opening of
// the authentication handshake, waiting at most `timeoutMs` in all.
BusState ProbeSessionBus(int timeoutMs);

// Before the application object: SIGTERM, SIGHUP and SIGINT back to their default action and
// unblocked (a parent may have left them ignored); a session bus that does not answer switched
// off for this run (one line on standard error). False when no display can be opened, after
// one line on standard error: the program then ends with code 1.
bool PrepareDesktopSession(int argc, char** argv, int busTimeoutMs = 1000);

// An X display that answered is left connected until this is called, once the application
// has opened its own connection (an X server left with no client resets before it takes the
// next one).
void EndDisplayCheck();

}  // namespace brim
