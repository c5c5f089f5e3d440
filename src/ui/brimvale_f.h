// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options window: the program's main window, created hidden at start-up. It owns the option
// controls, the menus, the timers and the tray icon's record, and runs the start-up sequence.
#include "cleaning/cleaning.h"
#include "cleaning/schedule.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "shell/timer.h"
#include "ui/exit_coordinator.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QIcon>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class TSpinEdit;
class TTitleBar;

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
  // The controls and the menu bar are made when the window is first shown, not with it: a copy
  // that waits in the tray never loads the fonts, text layout and style icons they need.
  bool controlsWhenShown = false;
  // Whether the window draws its own title bar: unset, where Qt would draw one with buttons the
  // window cannot use (GNOME on Wayland, whose compositor draws none).
  std::optional<bool> ownTitleBar = std::nullopt;
};

class TfrmBrimvale : public QMainWindow, public brim::TrayWindow {
  Q_OBJECT

 public:
  explicit TfrmBrimvale(FormServices services, QWidget* parent = nullptr);
  ~TfrmBrimvale() override;

  // The start-up sequence; the application runs it right after construction.
  void FormCreate();

  // Hidden while a notification area shows the icon; otherwise minimised, so the window keeps
  // its taskbar entry and the user can always click back to it.
  void HideToTray();
  // Shown and in front; `token`: the activation token of the start that asked for it.
  void ShowOptions(const QByteArray& token = {});
  // Whether the icon is seen now (as the shell last said; taken as seen until it says).
  bool TrayIconSeen() const { return trayIconSeen_; }

  // Whether the controls and the menu bar exist yet (always, unless controlsWhenShown).
  bool ControlsBuilt() const { return controlsBuilt_; }

  // A command from a later start, run from the event loop as the tray menu's item would run it
  // (mnuOptionsPopClick, mnuEmptyBinPopClick, mnuExitPopClick, ...). `token`: the later start's
  // activation token, for the window the command shows; the start is reported over either way.
  // `before` runs right before the handler, `after` once it has returned (true) or when the
  // window was already closing and did not run it (false).
  void RunCommand(void (TfrmBrimvale::*handler)(), const QByteArray& token = {},
                  std::function<void()> before = {}, std::function<void(bool ran)> after = {});

  // Ends the program: lets the close through, saves on the way, and frees the window once
  // pending events are handled (its destruction ends the event loop). Modal boxes and the
  // trash's windows still open are ended first, and the window goes only once the handlers
  // that opened them have returned.
  void Exit();
  // Told once, as Exit begins: from then on the program takes no new command.
  void setExitBegins(std::function<void()> told) { exitBegins_ = std::move(told); }

  // The tray icon's callback (WM_TRAYICON, uID, mouse message).
  void trayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void trayIconSeen(bool seen) override;
  void WMTrayIcon(intptr_t lParam);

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
  void FormDestroy();
  void FormDblClick();
  void tmrQueryBinTimer();

  // Menu commands.
  void mnuBrimvaleClick();
  void mnuEmptyBinClick();
  void mnuEmptyBothClick();
  void mnuExitClick();
  void mnuAboutClick();
  void mnuBrimvalePopClick();
  void mnuEmptyBinPopClick();
  void mnuEmptyBothPopClick();
  void mnuOptionsPopClick();
  void mnuExitPopClick();

  // The two copies between the controls and the settings record.
  void ControlsFromSettings();
  void SettingsFromControls();

  brim::MinuteSchedule& schedule() { return schedule_; }
  brim::Timer& tmrDocs() { return schedule_.tmrDocs(); }
  brim::Timer& tmrQueryBin() { return *tmrQueryBin_; }

  brim::TSettings Settings;
  uint8_t Closing = 0;
  brim::NOTIFYICONDATA IconData;

  // Menus: the window's menu bar and the tray menu, owned by the window.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* mnuFile = nullptr;
  QAction* mnuBrimvale = nullptr;
  QAction* mnuEmptyBin = nullptr;
  QAction* N3 = nullptr;
  QAction* mnuEmptyBoth = nullptr;
  QAction* N1 = nullptr;
  QAction* mnuExit = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuAbout = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* mnuBrimvalePop = nullptr;
  QAction* mnuEmptyBinPop = nullptr;
  QAction* N4 = nullptr;
  QAction* mnuEmptyBothPop = nullptr;
  QAction* N5 = nullptr;
  QAction* mnuOptionsPop = nullptr;
  QAction* N6 = nullptr;
  QAction* mnuExitPop = nullptr;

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
  TTitleBar* TitleBar = nullptr;  // only where the window draws its own

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 public:
  // Every way of showing the window passes here: the controls are made first.
  void setVisible(bool visible) override;

 private:
  void ArmSchedule();
  void PlaceOnce();  // centred on the screen the first time it is shown
  void SetSubOptionsEnabled();
  // Makes the controls and the menu bar, and brings them to the state the start-up sequence
  // would have left them in; once.
  void BuildControls();
  void CreateMainMenu();
  void CreatePopupMenu();
  void SetRecycleBinItems();
  // The title bar's buttons: close alone while the tray shows the icon, close and minimise where
  // minimising is the only way to put the window away.
  void SetTitleBarButtons();
  void SetDialogOwner();  // for the cleaning that runs now
  // Runs a handler that may open a nested run (a modal box, the trash's windows), counted so
  // that Exit knows when those runs have unwound.
  template <class F>
  void Handle(F&& handler);

  FormServices services_;
  std::function<void()> exitBegins_;
  std::unique_ptr<Ui::TfrmBrimvale> ui_;
  brim::Cleaner cleaner_;
  brim::MinuteSchedule schedule_;
  std::unique_ptr<brim::Timer> tmrQueryBin_;
  brim::ExitCoordinator exit_;
  std::unique_ptr<QMenu> popupMenu_;  // no parent: a modal box of the window must not block it
  QIcon trayPicture_;
  bool controlsBuilt_ = false;
  bool controlsFromSettingsDue_ = false;  // the start-up copy waits for the controls
  std::optional<bool> binItems_;          // the last poll's answer, for a menu bar made later
  bool placed_ = false;  // centred on the first show, then left where the user puts it
  bool trayIconSeen_ = true;
  bool minimisedForTray_ = false;  // minimised by HideToTray for want of a notification area
  // Minimised before it was first mapped: a window manager that maps it normal all the same
  // (mutter ignores the initial iconic state) is asked again once it is up.
  bool minimiseWhenMapped_ = false;
  QElapsedTimer minimisedAt_;   // when that iconic start was asked for
  QElapsedTimer minimiseSent_;  // X11: when that second minimise was asked for
  bool lateMinimise_ = false;   // shown while it was on its way
  QByteArray shownWith_;        // the token it was shown with then
  bool leftInactive_ = false;   // Wayland: inactive since it was minimised for want of a tray
};
