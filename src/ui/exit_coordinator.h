// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exit for a window whose handlers open nested runs (modal boxes, the trash's windows): freeing
// the window under such a run would pull it out from under the handler that opened it. The
// coordinator counts the window's running handlers, ends the nested runs on Exit, and finishes
// the exit once they have all returned.
#include "base/handler.h"

#include <QObject>

#include <functional>
#include <utility>

namespace brim {

class ExitCoordinator {
 public:
  // `context` owns the coordinator's timers and watch (the window); `finish` frees the window;
  // `cancelWork` stops the shell's work under way and says whether there was any.
  ExitCoordinator(QObject* context, std::function<void()> finish, std::function<bool()> cancelWork);
  ~ExitCoordinator();
  ExitCoordinator(const ExitCoordinator&) = delete;
  ExitCoordinator& operator=(const ExitCoordinator&) = delete;

  // Runs a handler through RunHandler, counted while it runs.
  template <class F>
  void Handle(F&& handler) {
    Count([&] { RunHandler(std::forward<F>(handler)); });
  }
  // Runs `work` counted, as it is (it reports its own errors).
  template <class F>
  void Count(F&& work) {
    {
      const Scope scope(running_);
      std::forward<F>(work)();
    }
    Resume();
  }

  // Ends the nested runs, then finishes once every counted handler has returned; a waiting Exit
  // goes on by itself. Exit itself is not counted: it waits for the others.
  void Exit();

 private:
  struct Scope {
    int& count;
    explicit Scope(int& c) : count(c) { ++count; }
    ~Scope() { --count; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // Ends the modal runs and the shell's work still open; true while anything of the window is
  // still running below the caller.
  bool EndNestedRuns();
  // Runs a waiting Exit once the last running handler has returned.
  void Resume();
  void Queue();

  QObject* context_;
  std::function<void()> finish_;
  std::function<bool()> cancelWork_;
  int running_ = 0;           // counted handlers now running, nested runs included
  QObject* watch_ = nullptr;  // set while Exit waits for running handlers to return
};

}  // namespace brim
