// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/brimvale_f.h"

#include "activation/activation.h"
#include "base/handler.h"
#include "dialogs/message_box.h"
#include "platform/qt_timer.h"
#include "ui/about_f.h"
#include "ui/exit_coordinator.h"
#include "ui/resources.h"
#include "ui/spin_edit.h"
#include "ui/title_bar.h"
#include "ui/window_helpers.h"
#include "ui_brimvale_f.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <utility>

namespace {

// Where the window went and why; off by default. Wayland gives no outside view of windows.
Q_LOGGING_CATEGORY(lcWindow, "brimvale.window", QtWarningMsg)

constexpr int kQueryBinIntervalMs = 3000;
constexpr char kTrayTip[] = "Brimvale 2.0";
// How long after an iconic start the window manager's "normal" counts as ignoring it; later,
// it is the user's doing.
constexpr int kMapAnswerMs = 3000;
// How long that second minimise may take to land (Qt may never hear that it has).
constexpr int kLateMinimiseMs = 1000;

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// mutter offers Wayland windows no server-side decorations, so Qt draws its own title bar there,
// with minimise and maximise whatever the window allows.
bool QtDecoratesOnGnome() {
  return OnWayland() && qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                            .split(u':')
                            .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

std::unique_ptr<brim::Timer> MakeTimer(const FormServices& services, QObject* parent) {
  return services.makeTimer ? services.makeTimer(parent) : brim::MakeQtTimer(parent);
}

}  // namespace

template <class F>
void TfrmBrimvale::Handle(F&& handler) {
  SetDialogOwner();
  exit_.Handle(std::forward<F>(handler));
}

TfrmBrimvale::TfrmBrimvale(FormServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      ui_(std::make_unique<Ui::TfrmBrimvale>()),
      cleaner_(*services_.shell, Settings),
      schedule_(MakeTimer(services_, this),
                [this] {
                  SetDialogOwner();
                  exit_.Count([this] { cleaner_.EmptySelected(); });
                }),
      tmrQueryBin_(MakeTimer(services_, this)),
      exit_(
          this,
          [this] {
            deleteLater();
            close();
          },
          [this] { return services_.shell->CancelEmpty(); }) {
  cleaner_.setOwner(this);
  // Where MS Sans Serif is missing, the desktop's own sans serif stands in.
  setFont(brim::FormFont({QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()}));
  setWindowTitle(QStringLiteral("Brimvale"));
  setWindowIcon(brim::MainIcon());
  if (services_.ownTitleBar.value_or(QtDecoratesOnGnome())) {
    TitleBar = new TTitleBar(this);
    setContentsMargins(0, TTitleBar::kHeight, 0, 0);
  }
  SetTitleBarButtons();
  // The window's size follows its contents (the client area plus a menu bar) and the user
  // cannot change it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  if (!services_.controlsWhenShown) BuildControls();

  CreatePopupMenu();
  // The session manager's question before a logout; the program never cancels it.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { brim::RunHandler([this] { FormSessionEnd(); }); });

  // The tray menu's commands run from the event loop once the tray handler that popped the
  // menu has returned, as a command posted by the menu would.
  const auto handle = [this](auto handler) {
    return [this, handler] { Handle([this, handler] { (this->*handler)(); }); };
  };
  connect(mnuBrimvalePop, &QAction::triggered, this, handle(&TfrmBrimvale::mnuBrimvalePopClick),
          Qt::QueuedConnection);
  connect(mnuEmptyBinPop, &QAction::triggered, this, handle(&TfrmBrimvale::mnuEmptyBinPopClick),
          Qt::QueuedConnection);
  connect(mnuEmptyBothPop, &QAction::triggered, this, handle(&TfrmBrimvale::mnuEmptyBothPopClick),
          Qt::QueuedConnection);
  connect(mnuOptionsPop, &QAction::triggered, this, handle(&TfrmBrimvale::mnuOptionsPopClick),
          Qt::QueuedConnection);
  // Exit is not counted as a running handler: it waits for the others.
  connect(
      mnuExitPop, &QAction::triggered, this,
      [this] { brim::RunHandler([this] { mnuExitPopClick(); }); }, Qt::QueuedConnection);

  // The bin poll runs from creation to the end of the program.
  tmrQueryBin_->setInterval(kQueryBinIntervalMs);
  tmrQueryBin_->OnTimer = [this] { Handle([this] { tmrQueryBinTimer(); }); };
  brim::RunHandler([this] { tmrQueryBin_->setEnabled(true); });
}

void TfrmBrimvale::BuildControls() {
  if (controlsBuilt_) return;
  controlsBuilt_ = true;
  ui_->setupUi(this);

  GroupBox1 = ui_->GroupBox1;
  chkRecent = ui_->chkRecent;
  chkRecycle = ui_->chkRecycle;
  chkNoConfirm = ui_->chkNoConfirm;
  chkNoProgress = ui_->chkNoProgress;
  chkNoSound = ui_->chkNoSound;
  Label1 = ui_->Label1;
  chkDoubleClk = ui_->chkDoubleClk;
  chkMinutes = ui_->chkMinutes;
  SpinEdit1 = ui_->SpinEdit1;
  Label2 = ui_->Label2;
  cmdOkay = ui_->cmdOkay;
  cmdCancel = ui_->cmdCancel;
  cmdApply = ui_->cmdApply;

  // Labels take the size of their text, whatever face the desktop supplied.
  Label1->adjustSize();
  Label2->adjustSize();

  GroupBox1->setFocusPolicy(Qt::NoFocus);
  SpinEdit1->setFocus();  // the first tab stop; takes effect when the window is first activated

  CreateMainMenu();
  // Double-clicks on the client area's free surface; the filter sees those on controls too.
  centralWidget()->installEventFilter(this);

  // Handlers are connected only now, so the design-time state raises none of them.
  const auto handle = [this](auto handler) {
    return [this, handler] { Handle([this, handler] { (this->*handler)(); }); };
  };
  connect(chkRecycle, &QCheckBox::toggled, this, handle(&TfrmBrimvale::chkRecycleClick));
  connect(chkRecent, &QCheckBox::toggled, this, handle(&TfrmBrimvale::chkRecentClick));
  connect(chkNoSound, &QCheckBox::toggled, this, handle(&TfrmBrimvale::chkNoSoundClick));
  connect(chkNoProgress, &QCheckBox::toggled, this, handle(&TfrmBrimvale::chkNoProgressClick));
  connect(chkNoConfirm, &QCheckBox::toggled, this, handle(&TfrmBrimvale::chkNoConfirmClick));
  connect(chkDoubleClk, &QCheckBox::toggled, this, handle(&TfrmBrimvale::chkDoubleClkClick));
  connect(chkMinutes, &QCheckBox::toggled, this, handle(&TfrmBrimvale::chkMinutesClick));
  connect(SpinEdit1, &TSpinEdit::changed, this, handle(&TfrmBrimvale::SpinEdit1Change));
  connect(cmdOkay, &QPushButton::clicked, this, handle(&TfrmBrimvale::cmdOkayClick));
  connect(cmdApply, &QPushButton::clicked, this, handle(&TfrmBrimvale::cmdApplyClick));
  connect(cmdCancel, &QPushButton::clicked, this, handle(&TfrmBrimvale::cmdCancelClick));

  connect(mnuBrimvale, &QAction::triggered, this, handle(&TfrmBrimvale::mnuBrimvaleClick));
  connect(mnuEmptyBin, &QAction::triggered, this, handle(&TfrmBrimvale::mnuEmptyBinClick));
  connect(mnuEmptyBoth, &QAction::triggered, this, handle(&TfrmBrimvale::mnuEmptyBothClick));
  connect(mnuAbout, &QAction::triggered, this, handle(&TfrmBrimvale::mnuAboutClick));
  connect(mnuExit, &QAction::triggered, this,
          [this] { brim::RunHandler([this] { mnuExitClick(); }); });

  // Made after the start-up sequence: what it did to the controls and the menus is done now,
  // the same copy raising the same handlers, so the window is as it would have been.
  if (binItems_) {
    for (QAction* action : {mnuEmptyBin, mnuEmptyBoth}) action->setEnabled(*binItems_);
  }
  if (controlsFromSettingsDue_) {
    controlsFromSettingsDue_ = false;
    ControlsFromSettings();
    SetSubOptionsEnabled();
  }
}

void TfrmBrimvale::setVisible(bool visible) {
  if (visible) BuildControls();
  QMainWindow::setVisible(visible);
}

TfrmBrimvale::~TfrmBrimvale() {
  brim::RunHandler([this] { FormDestroy(); });
}

namespace {

// No item has a shortcut key; the ampersands give the menus' own access keys.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

QAction* MenuSeparator(QMenu* menu, const char* name) {
  QAction* action = menu->addSeparator();
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

void TfrmBrimvale::CreateMainMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  mnuFile = MainMenu1->addMenu(tr("&File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuBrimvale = MenuItem(mnuFile, "mnuBrimvale", tr("Empty Recent &Docs"));
  mnuEmptyBin = MenuItem(mnuFile, "mnuEmptyBin", tr("Empty &Recycling Bin"));
  N3 = MenuSeparator(mnuFile, "N3");
  mnuEmptyBoth = MenuItem(mnuFile, "mnuEmptyBoth", tr("Empty &Both"));
  N1 = MenuSeparator(mnuFile, "N1");
  mnuExit = MenuItem(mnuFile, "mnuExit", tr("E&xit"));
  mnuFile->setDefaultAction(mnuEmptyBoth);  // drawn bold
  mnuHelp = MainMenu1->addMenu(tr("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuAbout = MenuItem(mnuHelp, "mnuAbout", tr("&About"));
}

void TfrmBrimvale::CreatePopupMenu() {
  popupMenu_ = std::make_unique<QMenu>();
  PopupMenu1 = popupMenu_.get();
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  mnuBrimvalePop = MenuItem(PopupMenu1, "mnuBrimvalePop", tr("Empty Recent &Docs"));
  mnuEmptyBinPop = MenuItem(PopupMenu1, "mnuEmptyBinPop", tr("Empty &Recycling Bin"));
  N4 = MenuSeparator(PopupMenu1, "N4");
  mnuEmptyBothPop = MenuItem(PopupMenu1, "mnuEmptyBothPop", tr("Empty &Both"));
  N5 = MenuSeparator(PopupMenu1, "N5");
  mnuOptionsPop = MenuItem(PopupMenu1, "mnuOptionsPop", tr("&Options"));
  N6 = MenuSeparator(PopupMenu1, "N6");
  mnuExitPop = MenuItem(PopupMenu1, "mnuExitPop", tr("E&xit"));
}

void TfrmBrimvale::FormCreate() {
  Closing = 0;
  SetRecycleBinItems();
  brim::LoadSettings(*services_.registry, Settings);
  if (Settings.Minutes.isEmpty() || Settings.Minutes == QLatin1String("0"))
    Settings.Minutes = QStringLiteral("1");
  ControlsFromSettings();
  ArmSchedule();
  SetSubOptionsEnabled();
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) brim::RunHandler([this] { ApplicationActivate(); });
          });
  HideToTray();

  // The tray icon comes last; the record stays as it is until the icon is removed.
  IconData = brim::NOTIFYICONDATA{};
  IconData.cbSize = 88;
  IconData.hWnd = this;
  IconData.uID = 0;
  IconData.uFlags = brim::NIF_MESSAGE | brim::NIF_ICON | brim::NIF_TIP;
  IconData.uCallbackMessage = brim::WM_TRAYICON;
  trayPicture_ = brim::MainIcon();
  IconData.hIcon = &trayPicture_;
  static_assert(sizeof kTrayTip <= sizeof IconData.szTip);
  std::memcpy(IconData.szTip, kTrayTip, sizeof kTrayTip);  // the rest stays zero
  IconData.hostMenu = PopupMenu1;
  services_.shell->Shell_NotifyIconA(brim::NIM_ADD, &IconData);
}

void TfrmBrimvale::FormDestroy() {
  services_.shell->Shell_NotifyIconA(brim::NIM_DELETE, &IconData);
}

void TfrmBrimvale::SetDialogOwner() {
  // A window manager shows a dialog's owner with it (mutter unminimises it): while the window
  // is minimised for want of a tray, the trash's question and windows stand alone.
  cleaner_.setOwner(minimisedForTray_ ? nullptr : this);
}

void TfrmBrimvale::SetTitleBarButtons() {
  // Fixed border with the close box; the minimise box only where no tray shows the icon.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (!trayIconSeen_) flags |= Qt::WindowMinimizeButtonHint;
  if (TitleBar) {
    TitleBar->setMinimiseButton(!trayIconSeen_);
    flags = Qt::Window | Qt::FramelessWindowHint;
  }
  if (windowFlags() == flags) return;
  // A made window takes its new hints as it is: setWindowFlags would hide it.
  if (QWindow* handle = windowHandle()) {
    overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    setWindowFlags(flags);
  }
}

void TfrmBrimvale::HideToTray() {
  if (trayIconSeen_) {
    qCDebug(lcWindow) << "hidden to the tray";
    hide();
    return;
  }
  qCDebug(lcWindow) << "minimised: no notification area";
  // Sized, placed and created before the state changes: on X11 a later move would map the
  // window normal, and only an existing window carries the iconic start state in its hints.
  if (!placed_) {
    BuildControls();
    adjustSize();
    PlaceOnce();
  }
  SetTitleBarButtons();
  lateMinimise_ = false;
  const bool mapped = testAttribute(Qt::WA_Mapped);
  (void)winId();
  showMinimized();
  minimisedForTray_ = true;
  leftInactive_ = false;
  if (!mapped) {
    minimiseWhenMapped_ = true;
    minimisedAt_.start();
  }
}

void TfrmBrimvale::trayIconSeen(bool seen) {
  brim::RunHandler([this, seen] {
    if (seen == trayIconSeen_ || Closing == 1) {
      trayIconSeen_ = seen;
      return;
    }
    trayIconSeen_ = seen;
    SetTitleBarButtons();
    if (seen) {
      // The area is back: a window minimised for its absence goes to the tray again. Wayland
      // never says whether a window is minimised; there the flag alone tells.
      if (minimisedForTray_ && (isMinimized() || OnWayland())) hide();
      minimisedForTray_ = false;
    } else if (!isVisible()) {
      HideToTray();  // hidden with no way back: minimised instead
    }
  });
}

void TfrmBrimvale::RunCommand(void (TfrmBrimvale::*handler)(), const QByteArray& token,
                              std::function<void()> before, std::function<void(bool ran)> after) {
  QTimer::singleShot(0, this,
                     [this, handler, token, before = std::move(before), after = std::move(after)] {
                       // Once Exit has begun nothing new starts: the caller hears that it did not
                       // run.
                       const bool run = Closing == 0 || handler == &TfrmBrimvale::mnuExitPopClick;
                       if (run) {
                         if (before) before();
                         brim::SetPendingActivation(token);
                         // Exit waits for the other handlers, so it is not counted as one of them.
                         if (handler == &TfrmBrimvale::mnuExitPopClick)
                           brim::RunHandler([this] { mnuExitPopClick(); });
                         else
                           Handle([this, handler] { (this->*handler)(); });
                         // A command that showed no window: the start is over all the same.
                         brim::CompleteStartup(brim::TakePendingActivation());
                       } else {
                         brim::CompleteStartup(token);
                       }
                       if (after) after(run);
                     });
}

void TfrmBrimvale::ShowOptions(const QByteArray& token) {
  qCDebug(lcWindow) << "options window shown" << (token.isEmpty() ? "" : "with a token");
  // Asked for: a minimise still due from the start must not follow.
  minimiseWhenMapped_ = false;
  minimisedForTray_ = false;
  // Our own minimise, sent and not yet done, will land after this: it is undone then.
  lateMinimise_ = minimiseSent_.isValid() && minimiseSent_.elapsed() < kLateMinimiseMs;
  shownWith_ = token;
  setWindowState(windowState() & ~Qt::WindowMinimized);  // a window manager may have minimised it
  show();
  raise();
  // On Wayland only the token lets the window come back from minimised and take the focus.
  brim::ActivateWithToken(windowHandle(), token);
  brim::CompleteStartup(token);
}

void TfrmBrimvale::Exit() {
  const bool first = Closing == 0;
  Closing = 1;
  if (first && exitBegins_) exitBegins_();
  exit_.Exit();
}

void TfrmBrimvale::trayMessage(uint32_t message, uintptr_t, intptr_t lParam) {
  if (message != brim::WM_TRAYICON) return;
  Handle([this, lParam] { WMTrayIcon(lParam); });
}

void TfrmBrimvale::WMTrayIcon(intptr_t lParam) {
  switch (lParam) {
    case brim::WM_LBUTTONDBLCLK:
      if (Settings.DoubleClick == 1) {
        cleaner_.EmptySelected();
      } else {
        // The taskbar step first: the window carries its own taskbar entry.
        show();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
      }
      break;
    case brim::WM_RBUTTONDOWN:
      if (PopupMenu1->isVisible()) break;  // already up
      // Bring the program forward; a hidden window stays hidden.
      if (isVisible()) activateWindow();
      PopupMenu1->exec(QCursor::pos());
      // No empty message afterwards: Qt's popup closes itself when the focus goes elsewhere.
      break;
    default:
      break;  // moves, single clicks, releases, the right button's double-click
  }
}

void TfrmBrimvale::SetRecycleBinItems() {
  const bool items = cleaner_.RecycleBinHasItems();
  binItems_ = items;
  for (QAction* action : {mnuEmptyBin, mnuEmptyBinPop, mnuEmptyBothPop, mnuEmptyBoth})
    if (action) action->setEnabled(items);  // the menu bar's: once it is made
}

void TfrmBrimvale::tmrQueryBinTimer() { SetRecycleBinItems(); }

void TfrmBrimvale::FormDblClick() {
  if (cleaner_.RecycleBinHasItems())
    cleaner_.EmptyRecycleBin();
  else
    brim::ShowPlainMessage(tr("Already Empty"));
}

// The commands act whatever the options select.
void TfrmBrimvale::mnuBrimvaleClick() { cleaner_.EmptyRecentDocs(); }
void TfrmBrimvale::mnuEmptyBinClick() { cleaner_.EmptyRecycleBin(); }
void TfrmBrimvale::mnuEmptyBothClick() {
  cleaner_.EmptyRecentDocs();
  cleaner_.EmptyRecycleBin();
}
void TfrmBrimvale::mnuExitClick() { Exit(); }
void TfrmBrimvale::mnuAboutClick() { TAboutBox::Execute(this, *services_.shell); }
void TfrmBrimvale::mnuBrimvalePopClick() { cleaner_.EmptyRecentDocs(); }
void TfrmBrimvale::mnuEmptyBinPopClick() { cleaner_.EmptyRecycleBin(); }
void TfrmBrimvale::mnuEmptyBothPopClick() {
  cleaner_.EmptyRecentDocs();
  cleaner_.EmptyRecycleBin();
}
void TfrmBrimvale::mnuOptionsPopClick() { ShowOptions(brim::TakePendingActivation()); }
void TfrmBrimvale::mnuExitPopClick() { Exit(); }

void TfrmBrimvale::ControlsFromSettings() {
  // Not made yet: the copy is made with them, and until then the record is what they would show.
  if (!controlsBuilt_) {
    controlsFromSettingsDue_ = true;
    return;
  }
  // Each assignment raises the control's own handler when it changes something.
  SpinEdit1->setText(Settings.Minutes);
  chkDoubleClk->setChecked(Settings.DoubleClick != 0);
  chkMinutes->setChecked(Settings.MinuteOption != 0);
  chkRecent->setChecked(Settings.RecentDocs != 0);
  chkNoSound->setChecked(Settings.NoSound != 0);
  chkNoConfirm->setChecked(Settings.NoConfirm != 0);
  chkNoProgress->setChecked(Settings.NoProgress != 0);
  chkRecycle->setChecked(Settings.RecycleBin != 0);
}

void TfrmBrimvale::SettingsFromControls() {
  BuildControls();
  Settings.Minutes = SpinEdit1->text();  // the text as shown, not its value
  Settings.DoubleClick = chkDoubleClk->isChecked() ? 1 : 0;
  Settings.MinuteOption = chkMinutes->isChecked() ? 1 : 0;
  Settings.RecycleBin = chkRecycle->isChecked() ? 1 : 0;
  Settings.RecentDocs = chkRecent->isChecked() ? 1 : 0;
  Settings.NoSound = chkNoSound->isChecked() ? 1 : 0;
  Settings.NoConfirm = chkNoConfirm->isChecked() ? 1 : 0;
  Settings.NoProgress = chkNoProgress->isChecked() ? 1 : 0;
}

void TfrmBrimvale::ArmSchedule() {
  // Either box runs the schedule: the tray double-click option switches it on as well. Before
  // the controls are made, the record holds what they will show (the stored text is at most
  // four bytes, well within what the box keeps).
  if (!controlsBuilt_) {
    schedule_.ArmSchedule(Settings.DoubleClick != 0 || Settings.MinuteOption != 0,
                          Settings.Minutes);
    return;
  }
  schedule_.ArmSchedule(chkDoubleClk->isChecked() || chkMinutes->isChecked(), SpinEdit1->text());
}

void TfrmBrimvale::SetSubOptionsEnabled() {
  if (!controlsBuilt_) return;  // done when they are made
  const bool on = chkRecycle->isChecked();
  chkNoConfirm->setEnabled(on);
  chkNoProgress->setEnabled(on);
  chkNoSound->setEnabled(on);
}

void TfrmBrimvale::chkRecycleClick() {
  SetSubOptionsEnabled();
  cmdApply->setEnabled(true);
}
void TfrmBrimvale::chkRecentClick() { cmdApply->setEnabled(true); }
void TfrmBrimvale::chkNoSoundClick() { cmdApply->setEnabled(true); }
void TfrmBrimvale::chkNoProgressClick() { cmdApply->setEnabled(true); }
void TfrmBrimvale::chkNoConfirmClick() { cmdApply->setEnabled(true); }
void TfrmBrimvale::chkDoubleClkClick() { cmdApply->setEnabled(true); }
void TfrmBrimvale::chkMinutesClick() { cmdApply->setEnabled(true); }

void TfrmBrimvale::SpinEdit1Change() {
  chkMinutes->setChecked(true);
  cmdApply->setEnabled(true);
}

void TfrmBrimvale::cmdOkayClick() {
  BuildControls();
  SettingsFromControls();
  brim::SaveSettings(*services_.registry, Settings);
  ArmSchedule();  // a refused timer ends the handler here: the window stays, Apply stays on
  HideToTray();
  cmdApply->setEnabled(false);
}

void TfrmBrimvale::cmdApplyClick() {
  BuildControls();
  SettingsFromControls();
  brim::SaveSettings(*services_.registry, Settings);
  ArmSchedule();
  cmdApply->setEnabled(false);
}

void TfrmBrimvale::cmdCancelClick() {
  BuildControls();
  HideToTray();
  // No start-up default here, and the running schedule is left as it is.
  brim::LoadSettings(*services_.registry, Settings);
  ControlsFromSettings();
  cmdApply->setEnabled(false);
}

bool TfrmBrimvale::FormCloseQuery() {
  // The record in memory, not the controls: unapplied edits stay in the controls only.
  brim::SaveSettings(*services_.registry, Settings);
  if (Closing == 1) return true;
  HideToTray();
  return false;
}

void TfrmBrimvale::FormSessionEnd() {
  // Nothing is lost by logging out, so the logout goes ahead: save, hide, and let the session
  // manager end the program.
  brim::SaveSettings(*services_.registry, Settings);
  HideToTray();
}

void TfrmBrimvale::ApplicationActivate() {}

void TfrmBrimvale::closeEvent(QCloseEvent* event) {
  bool allow = false;
  brim::RunHandler([&] { allow = FormCloseQuery(); });
  if (allow)
    event->accept();
  else
    event->ignore();
}

bool TfrmBrimvale::eventFilter(QObject* watched, QEvent* event) {
  // Only where no control covers the client area: a double-click on a control (or one a
  // control passed on to its parent) lies inside that control.
  if (watched == centralWidget() && event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        !centralWidget()->childAt(mouse->position().toPoint())) {
      Handle([this] { FormDblClick(); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmBrimvale::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && !OnWayland()) {
    if (minimiseWhenMapped_) {
      // The window manager's first word on the state: normal means it ignored the iconic
      // start, and it honours a request now that the window is mapped.
      minimiseWhenMapped_ = false;
      if (!isMinimized() && minimisedAt_.isValid() && minimisedAt_.elapsed() < kMapAnswerMs) {
        qCDebug(lcWindow) << "minimised again: the window manager mapped it normal";
        QTimer::singleShot(0, this, [this] {
          if (!minimisedForTray_ || isMinimized() || !isVisible()) return;
          showMinimized();
          minimiseSent_.start();
        });
        QMainWindow::changeEvent(event);
        return;
      }
    }
    // Restored by the user: no longer minimised for want of a tray.
    if (!isMinimized()) minimisedForTray_ = false;
    if (isMinimized()) {
      minimiseSent_.invalidate();
      // The start's minimise, still on its way when a later start asked for the window (mutter
      // applies it after the activation): shown again.
      if (std::exchange(lateMinimise_, false) && !minimisedForTray_) {
        qCDebug(lcWindow) << "shown again: the start's minimise came late";
        QTimer::singleShot(0, this, [this, token = shownWith_] {
          if (isMinimized() && !minimisedForTray_) ShowOptions(token);
        });
      }
    }
  }
  // Wayland tells nothing of minimising: a window the user brought back becomes active again
  // after it was inactive. The focus a compositor gives it as it maps (sway minimises nothing)
  // is not the user's doing.
  if (event->type() == QEvent::ActivationChange && OnWayland()) {
    if (!isActiveWindow())
      leftInactive_ = true;
    else if (leftInactive_)
      minimisedForTray_ = false;
  }
  QMainWindow::changeEvent(event);
}

void TfrmBrimvale::resizeEvent(QResizeEvent* event) {
  if (TitleBar) TitleBar->setGeometry(0, 0, width(), TTitleBar::kHeight);
  QMainWindow::resizeEvent(event);
}

void TfrmBrimvale::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape that no control took: Enter clicks the focused button, else the default
  // one; Escape clicks Cancel. Neither acts with Shift, Ctrl or Alt held.
  const bool plain =
      !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    (button ? button : cmdOkay)->click();
    event->accept();
    return;
  }
  if (plain && event->key() == Qt::Key_Escape) {
    cmdCancel->click();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TfrmBrimvale::PlaceOnce() {
  if (placed_) return;
  placed_ = true;
  brim::CentreOnScreen(*this, screen());
}

void TfrmBrimvale::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) PlaceOnce();
  QMainWindow::showEvent(event);
}
