// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_f.h"

#include "base/error_text.h"
#include "dialogs/message_box.h"
#include "platform/opener.h"
#include "platform/screen_cursors.h"
#include "ui/resources.h"
#include "ui/window_helpers.h"
#include "ui_about_f.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>

TAboutBox::TAboutBox(QWidget* owner, brim::ShellServices& shell, CursorLoader loadLinkCursor)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TAboutBox>()),
      shell_(shell),
      loadLinkCursor_(loadLinkCursor ? std::move(loadLinkCursor) : CursorLoader(brim::LinkCursor)) {
  brim::InitResources();
  // Where MS Sans Serif is missing, a face of like width, then the desktop's.
  setFont(brim::FormFont({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans")}));
  ui->setupUi(this);
  setFixedSize(281, 189);

  for (QLabel* label : findChildren<QLabel*>())
    if (label != ui->ProgramIcon) label->adjustSize();
  for (QLabel* link : {ui->lblWebsite, ui->lblEmail}) link->installEventFilter(this);
  ShowLinkColours();

  connect(ui->cmdReadme, &QAbstractButton::clicked, this, [this] { UrlMailClick(ui->cmdReadme); });
  connect(ui->cmdClose, &QAbstractButton::clicked, this, &TAboutBox::cmdCloseClick);
  ui->cmdClose->setFocus();

  brim::CentreOnScreen(*this, QGuiApplication::primaryScreen());

  FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::Execute(QWidget* owner, brim::ShellServices& shell) {
  // The owner frees its children, so the box may be gone when the run ends.
  QPointer<TAboutBox> box = new TAboutBox(owner, shell);
  // Modal to its owner only, so the tray icon and its menu keep answering while it is open.
  if (owner) box->setWindowModality(Qt::WindowModal);
  auto release = qScopeGuard([&box] { delete box.data(); });
  box->exec();
}

void TAboutBox::FormCreate() {
  brim::ScreenCursors::set(crLinkCursor, loadLinkCursor_());
  ui->lblWebsite->setCursor(brim::ScreenCursors::cursor(crLinkCursor));
  ui->lblEmail->setCursor(brim::ScreenCursors::cursor(crLinkCursor));
}

void TAboutBox::UrlMailClick(QObject* sender) {
  if (!qobject_cast<QLabel*>(sender) && !qobject_cast<QAbstractButton*>(sender)) return;
  const QByteArray target = sender->property("hint").toString().toLocal8Bit();
  // The box itself owns the open: a handler that fails later reports over it.
  const intptr_t result =
      shell_.ShellExecuteA(this, "open", target.constData(), nullptr, nullptr, brim::SW_SHOWNORMAL);
  if (result <= 32) {
    // The box is the About box's own, so the keyboard comes back here when it closes.
    const brim::ScopedMessageOwner owner(this);
    brim::ShowPlainMessage(brim::SystemErrorText(shell_.lastError()));
  }
}

void TAboutBox::cmdCloseClick() { done(QDialog::Accepted); }

void TAboutBox::ShowLinkColours() {
  const QColor colour = brim::ReadableLinkColour(palette());
  for (QLabel* link : {ui->lblWebsite, ui->lblEmail}) {
    QPalette p = link->palette();
    p.setColor(QPalette::WindowText, colour);
    link->setPalette(p);
  }
}

void TAboutBox::changeEvent(QEvent* event) {
  // A theme switched while the box is open brings its own link colour.
  if (event->type() == QEvent::PaletteChange) ShowLinkColours();
  QDialog::changeEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  // Labels have no click of their own: a left release over the label is one.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && mouse->button() == Qt::LeftButton &&
        label->rect().contains(mouse->position().toPoint())) {
      UrlMailClick(label);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // No cancel button: Escape does nothing.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
