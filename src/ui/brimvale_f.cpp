#include "ui/brimvale_f.h"

#include "app/handler.h"
#include "ui/resources.h"
#include "ui/spin_edit.h"
#include "ui_brimvale_f.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>

TfrmBrimvale* frmBrimvale = nullptr;

namespace {

std::unique_ptr<brim::Timer> MakeTimer(const FormServices& services, QObject* parent) {
  return services.makeTimer ? services.makeTimer(parent) : brim::MakeQtTimer(parent);
}

// The layout is drawn for 8-point MS Sans Serif; where that face is missing, the desktop's own
// sans serif at the same size stands in.
QFont FormFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"),
                    QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

}  // namespace

TfrmBrimvale::TfrmBrimvale(FormServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      ui_(std::make_unique<Ui::TfrmBrimvale>()),
      cleaner_(*services_.shell, Settings),
      schedule_(MakeTimer(services_, this), [this] { cleaner_.EmptySelected(); }) {
  cleaner_.setOwner(this);
  setFont(FormFont());
  ui_->setupUi(this);
  setWindowTitle(QStringLiteral("Brimvale"));
  setWindowIcon(brim::MainIcon());
  // Fixed border with the close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The window's size follows its contents (the client area plus a menu bar) and the user
  // cannot change it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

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

  // Handlers are connected only now, so the design-time state raises none of them.
  const auto handle = [this](auto handler) {
    return [this, handler] { brim::RunHandler([this, handler] { (this->*handler)(); }); };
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
  // The session manager's question before a logout; the program never cancels it.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { brim::RunHandler([this] { FormSessionEnd(); }); });
}

TfrmBrimvale::~TfrmBrimvale() = default;

void TfrmBrimvale::FormCreate() {
  Closing = 0;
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
}

void TfrmBrimvale::HideToTray() { hide(); }

void TfrmBrimvale::ShowOptions() {
  setWindowState(windowState() & ~Qt::WindowMinimized);  // a window manager may have minimised it
  show();
  raise();
  activateWindow();
}

void TfrmBrimvale::Exit() {
  Closing = 1;
  deleteLater();
  close();
}

void TfrmBrimvale::trayMessage(uint32_t, uintptr_t, intptr_t) {}

void TfrmBrimvale::ControlsFromSettings() {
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
  // Either box runs the schedule: the tray double-click option switches it on as well.
  schedule_.ArmSchedule(chkDoubleClk->isChecked() || chkMinutes->isChecked(), SpinEdit1->text());
}

void TfrmBrimvale::SetSubOptionsEnabled() {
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
  SettingsFromControls();
  brim::SaveSettings(*services_.registry, Settings);
  ArmSchedule();  // a refused timer ends the handler here: the window stays, Apply stays on
  HideToTray();
  cmdApply->setEnabled(false);
}

void TfrmBrimvale::cmdApplyClick() {
  SettingsFromControls();
  brim::SaveSettings(*services_.registry, Settings);
  ArmSchedule();
  cmdApply->setEnabled(false);
}

void TfrmBrimvale::cmdCancelClick() {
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
  if (allow) event->accept();
  else event->ignore();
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

void TfrmBrimvale::showEvent(QShowEvent* event) {
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    if (QScreen* screen = this->screen()) {
      const QRect area = screen->availableGeometry();
      move(area.center() - QPoint(width() / 2, height() / 2));
    }
  }
  QMainWindow::showEvent(event);
}
