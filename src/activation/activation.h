// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Startup notification: the token a launcher gives the process it starts, used to bring a
// window to the front and to tell the desktop that the start is over.
#include <QByteArray>

#include <cstdint>

class QWindow;

namespace brim {

// This start's token (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID, which GLib's launchers set
// on Wayland as well), taken out of the environment: Qt would otherwise spend it on a later,
// unrelated activation, and the programs we start must not inherit it. Empty when there is none
// or it is unusable. Call before the application object exists.
QByteArray TakeStartupToken();

// Shows `window` in front as the start with `token` asked. Wayland: the compositor lets a
// window take the focus only with such a token (xdg-activation). X11: the launch time in the
// token goes with the activation request, so that focus-stealing prevention lets it through.
// With no token it asks as any program may.
void ActivateWithToken(QWindow* window, const QByteArray& token);

// Tells the desktop that the start with `token` has finished: X11's startup-notification
// "remove" message, or on Wayland GNOME's gtk_shell1.set_startup_id (activating a window with
// the token does not end the start there).
void CompleteStartup(const QByteArray& token);

// The Wayland half of that, on the compositor's socket at `socketPath`: 0 once the compositor
// has taken the request, ENOENT when it has no gtk_shell1, else why it failed. Waits at most
// `timeoutMs`.
[[nodiscard]] int SetWaylandStartupId(const QByteArray& socketPath, const QByteArray& token,
                                      int timeoutMs = 1000);

// The token of the later start whose command runs now, for the first window it shows (the
// options window, a question): set before the command, taken by that window.
void SetPendingActivation(const QByteArray& token);
QByteArray TakePendingActivation();

// The launch time an X11 startup id carries ("..._TIME<n>"); 0 when it has none.
uint32_t StartupTime(const QByteArray& token);

}  // namespace brim
