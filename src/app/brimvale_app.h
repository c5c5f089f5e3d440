// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's entry: one copy per desktop, the application object, the options window created
// hidden, and the event loop until Exit or the end of the session.
#include <QByteArray>
#include <QObject>

#include <functional>

class QWidget;

namespace brim {

int BrimvaleMain(int argc, char** argv);

// A later start's foreground request: a shown window comes to the front, a hidden one stays
// hidden. `token`: the later start's activation token.
void BringToFront(QWidget* window, const QByteArray& token = {});

// The options window lets a close through only after Exit; a close that goes through deletes
// the window (its destruction removes the tray icon) and then `end` ends the run.
void EndRunWhenClosed(QWidget* mainWindow, std::function<void()> end);

// The end of the session: the session manager's quit (a Quit event to the application object, which
// Qt would otherwise turn into close queries that the options window refuses) and the termination
// signals both call `end` once, with no close query.
class SessionEnd : public QObject {
  Q_OBJECT

 public:
  explicit SessionEnd(std::function<void()> end, QObject* parent = nullptr);

  void trigger();
  bool requested() const { return requested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> end_;
  bool requested_ = false;
};

}  // namespace brim
