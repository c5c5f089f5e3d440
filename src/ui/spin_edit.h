// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small number box with up and down buttons for a whole number from 1 to 99.
//
// Unlike QSpinBox it keeps exactly the text the user typed or the program set ("05", "+5", "",
// "100"): the program stores that text, not a number. Typing is filtered to number characters,
// typing and pasting stop at two characters while text set by the program is not limited, and
// the text is brought into range only when the focus moves to another control.
#include <QLineEdit>

#include <optional>

class QToolButton;

class TSpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 2;
  static constexpr int kMinValue = 1;
  static constexpr int kMaxValue = 99;
  static constexpr int kButtonWidth = 15;

  explicit TSpinEdit(QWidget* parent = nullptr);

  // Reads spaces, then an optional sign and decimal digits, or '$' and hexadecimal digits,
  // nothing after, within the signed 32-bit range.
  static std::optional<int> WholeNumber(const QString& text);

  void StepUp();
  void StepDown();

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

  // Pastes the clipboard's first line in place of the selection, cut to the two-character limit.
  void pasteLimited();

 signals:
  // Raised once for every real change of the text, the program's own included; never for
  // setting the text it already has.
  void changed();

 protected:
  // The default beep for a key that typing does not take.
  virtual void Beep();

  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool typeable(QChar c) const;
  void insertWithin(const QString& text, bool typed);
  void step(int delta);
  void rangeOnExit();
  void placeButtons();

  QToolButton* up_;
  QToolButton* down_;
  QString last_;  // the text at the last `changed`
};
