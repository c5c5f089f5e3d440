#pragma once
// The options window: the program's main window, created hidden at start-up. It owns the option
// controls, the menus, the timers and the tray icon's record, and runs the start-up sequence.
#include "cleaning/cleaning.h"
#include "cleaning/schedule.h"
#include "platform/shell.h"
#include "platform/timer.h"
#include "settings/settings.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TSpinEdit;

namespace brim {
class Registry;
}
namespace Ui {
class TfrmBrimvale;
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

  // Ends the program: lets the close through, saves on the way, and frees the window once
  // pending events are handled (its destruction ends the event loop).
  void Exit();

  void trayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // Handlers.
  void chkRecycleClick();
  void chkRecentClick();
  void chkNoSoundClick();
  void chkNoProgressClick();
  void chkNoConfirmClick();
  void chkDoubleClkClick();
  void chkMinutesClick();
  void SpinEdit1Change();
  void cmdOkayClick();
  void cmdApplyClick();
  void cmdCancelClick();
  bool FormCloseQuery();  // true: the close may go ahead
  void FormSessionEnd();  // the session manager asks the program to save before logging out
  void ApplicationActivate();

  // The two copies between the controls and the settings record.
  void ControlsFromSettings();
  void SettingsFromControls();

  brim::MinuteSchedule& schedule() { return schedule_; }
  brim::Timer& tmrDocs() { return schedule_.tmrDocs(); }
  brim::Cleaner& cleaner() { return cleaner_; }
  const FormServices& services() const { return services_; }

  brim::TSettings Settings;
  uint8_t Closing = 0;

  // Controls, owned by the window.
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* chkRecent = nullptr;
  QCheckBox* chkRecycle = nullptr;
  QCheckBox* chkNoConfirm = nullptr;
  QCheckBox* chkNoProgress = nullptr;
  QCheckBox* chkNoSound = nullptr;
  QLabel* Label1 = nullptr;
  QCheckBox* chkDoubleClk = nullptr;
  QCheckBox* chkMinutes = nullptr;
  TSpinEdit* SpinEdit1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* cmdOkay = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdApply = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ArmSchedule();
  void SetSubOptionsEnabled();

  FormServices services_;
  std::unique_ptr<Ui::TfrmBrimvale> ui_;
  brim::Cleaner cleaner_;
  brim::MinuteSchedule schedule_;
  bool placed_ = false;  // centred on the first show, then left where the user puts it
};

// The one options window of the run, set before its start-up sequence runs.
extern TfrmBrimvale* frmBrimvale;
