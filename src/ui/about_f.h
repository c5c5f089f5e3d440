// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: version, build date, the support links and the read-me button. A fresh box is
// made for every showing and freed when it closes.
#include "shell/shell.h"

#include <QCursor>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TAboutBox;
}

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // Where the link labels' hand comes from; tests hand in one that fails.
  using CursorLoader = std::function<std::optional<QCursor>()>;

  // Screen-cursor index of the hand shown over the links.
  static constexpr int crLinkCursor = 5;

  TAboutBox(QWidget* owner, brim::ShellServices& shell, CursorLoader loadLinkCursor = {});
  ~TAboutBox() override;

  // Makes a box owned by owner, runs it modally and frees it, also when an error escapes the
  // modal run or the owner goes away during it.
  static void Execute(QWidget* owner, brim::ShellServices& shell);

  void FormCreate();
  // Shared by the two link labels and Read Me: opens the sender's hint.
  void UrlMailClick(QObject* sender);
  void cmdCloseClick();

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The links in the palette's link colour, kept readable on the window's background.
  void ShowLinkColours();

  std::unique_ptr<Ui::TAboutBox> ui;
  brim::ShellServices& shell_;
  CursorLoader loadLinkCursor_;
};
