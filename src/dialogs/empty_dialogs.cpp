// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/empty_dialogs.h"

#include "base/error_text.h"
#include "dialogs/message_box.h"
#include "trash/trash.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <climits>

namespace brim {

namespace {

// The texts' translation context: the dialogs belong to no class of their own.
QString Tr(const char* text, int n = -1) {
  return QCoreApplication::translate("EmptyTrash", text, nullptr, n);
}

QString Title() { return Tr(QT_TRANSLATE_NOOP("EmptyTrash", "Empty Trash")); }

// Names may hold any byte, newlines included: shown one to a line, control characters masked.
QString Printable(const std::string& path) {
  QString text = QFile::decodeName(QByteArray::fromStdString(path));
  for (QChar& c : text)
    if (c.unicode() < 32 || c.unicode() == 127) c = u'?';
  return text;
}

// The bar follows the items only where they tell how far the work is.
bool ItemsShowProgress(int64_t total) { return total >= 2; }

}  // namespace

QString EmptyProgressText(uint64_t done, int64_t total, uint64_t entries, int64_t bytes) {
  QString text =
      total < 0
          ? Tr(QT_TRANSLATE_NOOP("EmptyTrash", "Deleting items: %1 done")).arg(done)
          : Tr(QT_TRANSLATE_NOOP("EmptyTrash", "Deleting items: %1 of %2")).arg(done).arg(total);
  if (entries == 0) return text;
  const QLocale locale;
  text += u'\n';
  text += entries == 1 ? Tr(QT_TRANSLATE_NOOP("EmptyTrash", "1 file or folder removed"))
                       : Tr(QT_TRANSLATE_N_NOOP("EmptyTrash", "%1 files and folders removed"),
                            int(std::min<uint64_t>(entries, INT_MAX)))
                             .arg(locale.toString(entries));
  // Counted as each item ends: nothing until then, rather than a "0 bytes" that reads as wrong.
  if (bytes > 0)
    text +=
        Tr(QT_TRANSLATE_NOOP("EmptyTrash", ", %1 freed")).arg(locale.formattedDataSize(bytes, 1));
  return text;
}

QString EmptyQuestionText(int64_t items, bool oneFolder) {
  if (items < 0)
    return Tr(QT_TRANSLATE_NOOP(
        "EmptyTrash", "Are you sure you want to permanently delete all items in the trash?"));
  if (items == 1 && oneFolder)
    return Tr(QT_TRANSLATE_NOOP("EmptyTrash",
                                "Are you sure you want to permanently delete the 1 item in the "
                                "trash, a folder, with everything in it?"));
  if (items == 1)
    return Tr(QT_TRANSLATE_NOOP(
        "EmptyTrash", "Are you sure you want to permanently delete the 1 item in the trash?"));
  // The count picks the plural form; %1 carries it in full, past what an int holds.
  return Tr(QT_TRANSLATE_N_NOOP("EmptyTrash",
                                "Are you sure you want to permanently delete all %1 items in "
                                "the trash?"),
            int(std::min<int64_t>(items, INT_MAX)))
      .arg(items);
}

bool AskEmptyTrash(QWidget* owner, int64_t items, bool oneFolder) {
  auto* box = new QMessageBox(QMessageBox::Question, Title(), EmptyQuestionText(items, oneFolder),
                              QMessageBox::Yes | QMessageBox::No, owner);
  box->setObjectName(QString::fromLatin1(kEmptyQuestionName));
  // Deleting for good is never what a stray Enter does: Enter and Escape answer No.
  box->setDefaultButton(QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);
  box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  return RunModalBox(box) == QMessageBox::Yes;
}

EmptyProgressWindow::EmptyProgressWindow(QWidget* owner, int64_t total,
                                         std::function<void()> onCancel, int showDelayMs)
    : total_(total) {
  auto* dialog = new QProgressDialog(
      EmptyProgressText(0, total, 0, -1), Tr(QT_TRANSLATE_NOOP("EmptyTrash", "Cancel")), 0,
      ItemsShowProgress(total) ? int(std::min<int64_t>(total, INT_MAX)) : 0, owner);
  dialog->setObjectName(QString::fromLatin1(kEmptyProgressName));
  dialog->setWindowTitle(Title());
  // Modeless: the program's timers, tray and menus go on working while the trash empties.
  dialog->setWindowModality(Qt::NonModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setMinimumDuration(showDelayMs);
  QObject::connect(dialog, &QProgressDialog::canceled, dialog, std::move(onCancel));
  dialog->setValue(0);
  dialog_ = dialog;
}

EmptyProgressWindow::~EmptyProgressWindow() { delete dialog_.data(); }

void EmptyProgressWindow::setDone(uint64_t done, uint64_t entries, int64_t bytes) {
  if (!dialog_) return;
  if (total_ >= 0) done = std::min<uint64_t>(done, uint64_t(total_));
  const QString text = EmptyProgressText(done, total_, entries, bytes);
  if (dialog_->labelText() != text) dialog_->setLabelText(text);
  // An endless bar moves on its own; its value stays at the start.
  if (ItemsShowProgress(total_)) dialog_->setValue(int(std::min<uint64_t>(done, INT_MAX)));
}

void EmptyProgressWindow::setCancelling() {
  if (!dialog_) return;
  dialog_->setLabelText(Tr(QT_TRANSLATE_NOOP("EmptyTrash", "Stopping after the current item...")));
}

void EmptyProgressWindow::cancel() {
  if (!dialog_ || dialog_->wasCanceled()) return;
  Q_EMIT dialog_->canceled();
}

QString EmptyFailureText(const EmptyResult& result) {
  QString text = result.itemsFailed == 1
                     ? Tr(QT_TRANSLATE_NOOP("EmptyTrash", "1 item could not be deleted."))
                     : Tr(QT_TRANSLATE_N_NOOP("EmptyTrash", "%1 items could not be deleted."),
                          int(std::min<uint64_t>(result.itemsFailed, INT_MAX)))
                           .arg(result.itemsFailed);
  if (result.itemsFailed == 0)
    text = Tr(QT_TRANSLATE_NOOP("EmptyTrash", "Some files could not be deleted."));
  for (const EmptyFailure& failure : result.failures) {
    const QString reason = SystemErrorText(failure.error);
    text += u'\n' + Printable(failure.path) + QStringLiteral(": ") +
            (reason.isEmpty() ? Tr(QT_TRANSLATE_NOOP("EmptyTrash", "error %1")).arg(failure.error)
                              : reason);
  }
  return text;
}

void ReportEmptyFailures(QWidget* owner, const EmptyResult& result) {
  auto* box = new QMessageBox(QMessageBox::Warning, Title(), EmptyFailureText(result),
                              QMessageBox::Ok, owner);
  box->setObjectName(QString::fromLatin1(kEmptyReportName));
  box->setTextFormat(Qt::PlainText);  // names are shown as they are, never as markup
  box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  RunModalBox(box);
}

}  // namespace brim
