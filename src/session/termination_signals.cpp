// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace brim {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gDeadlineMs = 0;
volatile sig_atomic_t gFirstSignal = 0;

// The deadline passed: the signal that started it takes its default action now.
extern "C" void OnDeadline(int) {
  const int s = gFirstSignal ? int(gFirstSignal) : SIGTERM;
  ::signal(s, SIG_DFL);
  ::raise(s);
  // raise() returns when the signal is blocked here; the process ends all the same.
  // cppcheck-suppress unreachableCode
  ::_exit(128 + s);
}

extern "C" void OnTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // Non-blocking: if the pipe is full, the loop has plenty to wake up for already.
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  // The loop may be stuck where it never reads the pipe (a call that does not return); the
  // first signal also starts a timer that ends the process if the orderly end is not over by then.
  if (gDeadlineMs > 0 && !gFirstSignal) {
    gFirstSignal = signalNumber;
    itimerval timer{};
    timer.it_value.tv_sec = gDeadlineMs / 1000;
    timer.it_value.tv_usec = (gDeadlineMs % 1000) * 1000;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
  }
  errno = savedErrno;
}

void DisarmDeadline() {
  if (gDeadlineMs <= 0) return;
  const itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::signal(SIGALRM, SIG_DFL);
  gDeadlineMs = 0;
  gFirstSignal = 0;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (gPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

void TerminationSignals::setHardDeadline(int milliseconds) {
  if (!notifier_) return;
  struct sigaction action {};
  action.sa_handler = OnDeadline;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  gFirstSignal = 0;
  gDeadlineMs = milliseconds;
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  DisarmDeadline();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
  delete notifier_;
  notifier_ = nullptr;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void TerminationSignals::drain() {
  unsigned char bytes[64];
  ssize_t n;
  while ((n = ::read(gPipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) emit received(bytes[i]);
  }
}

}  // namespace brim
