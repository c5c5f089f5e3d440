// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGHUP and SIGINT delivered as a Qt signal inside the event loop. A signal handler may
// do almost nothing safely, so it only writes a byte to a socket pair that a QSocketNotifier
// watches (the pattern Qt's documentation gives for Unix signals).
#include <QObject>

class QSocketNotifier;

namespace brim {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Catches the signals until destroyed; only one object may exist at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  bool isActive() const { return notifier_ != nullptr; }

  // After the first signal, the process ends by that signal's default action unless this
  // object is destroyed (the orderly end) within `milliseconds`: nothing can keep it alive.
  void setHardDeadline(int milliseconds);

 signals:
  void received(int signalNumber);

 private:
  void drain();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace brim
