#pragma once
// The options window: the program's main window, created hidden at start-up. It owns the option
// controls, the menus, the timers and the tray icon's record, and runs the start-up sequence.
#include "cleaning/cleaning.h"
#include "platform/shell.h"
#include "platform/timer.h"
#include "settings/settings.h"

#include <QMainWindow>

#include <functional>
#include <memory>

namespace brim {
class Registry;
}

// What the window works through; tests hand in fakes.
struct FormServices {
  brim::Registry* registry = nullptr;
  brim::ShellServices* shell = nullptr;
  std::function<std::unique_ptr<brim::Timer>(QObject* parent)> makeTimer;  // null: Qt timers
};

class TfrmBrimvale : public QMainWindow, public brim::TrayWindow {
  Q_OBJECT

 public:
  explicit TfrmBrimvale(FormServices services, QWidget* parent = nullptr);
  ~TfrmBrimvale() override;

  // The start-up sequence; the application runs it right after construction.
  void FormCreate();

  void HideToTray();
  void ShowOptions();

  void trayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  brim::TSettings Settings;
  uint8_t Closing = 0;

 private:
  FormServices services_;
  brim::Cleaner cleaner_;
};

// The one options window of the run, set before its start-up sequence runs.
extern TfrmBrimvale* frmBrimvale;
