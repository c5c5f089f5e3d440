// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's two message boxes: the default error report and the plain message box. Both block
// the program's windows while they show, have the application title as caption and show their
// text as plain text (a message may carry a file name, which must not be read as markup).
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMessageBox;
class QWidget;

namespace brim {

// The application title: the caption of every message box.
inline constexpr char kApplicationTitle[] = "Brimvale";

// The window the boxes belong to. They are modal to it rather than to the whole application, so
// that the tray icon and its menu keep answering while a box is up (Exit must stay reachable).
// Without an owner they are application-modal.
void SetMessageOwner(QWidget* owner);

// Makes `owner` the boxes' owner until the end of the scope: a box opened from a dialog belongs
// to that dialog, comes up over it with the keyboard, and gives the keyboard back when it closes.
class ScopedMessageOwner {
 public:
  explicit ScopedMessageOwner(QWidget* owner);
  ~ScopedMessageOwner();
  ScopedMessageOwner(const ScopedMessageOwner&) = delete;
  ScopedMessageOwner& operator=(const ScopedMessageOwner&) = delete;

 private:
  QPointer<QWidget> previous_;
};

// Runs a box made on the heap modally and frees it; the keyboard then goes back to the box's
// owner. The owner frees its children and may go away during the run, taking the box with it:
// the answer is then NoButton.
int RunModalBox(QMessageBox* box);

// The default error report: stop icon, the message followed by a period, one OK. At most one is
// open at a time: a report raised while one is showing (a timer firing under it, say) is dropped,
// so errors never pile up while nobody is there to answer them. Returns false when dropped.
bool ShowErrorReport(const QString& message);
// Makes ShowErrorReport the report behind RunHandler.
void InstallDefaultErrorReport();

// The plain message box: word-wrapped text, no icon, one "OK" that answers Enter and Escape,
// centred on the screen.
void PlainMessageBox(const QString& text);

// What the program's handlers call for a plain message. It goes to PlainMessageBox unless a test
// has put something else in its place; SetPlainMessage returns the previous one.
using PlainMessage = std::function<void(const QString& text)>;
PlainMessage SetPlainMessage(PlainMessage show);
void ShowPlainMessage(const QString& text);

}  // namespace brim
