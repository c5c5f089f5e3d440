// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spin_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

// To assistive technology the box is what it looks like: a spin button with its value and range,
// whose text reads and moves like a line edit's. By hand, as Qt's own line-edit interface is not
// public and its spin-box one belongs to QAbstractSpinBox.
class AccessibleSpinEdit : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface {
 public:
  explicit AccessibleSpinEdit(TSpinEdit* edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !edit()->isReadOnly();
    s.focusable = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(t);
  }

  // Value: the number the text reads as, or none for a text that is not one.
  QVariant currentValue() const override {
    const std::optional<int> n = TSpinEdit::WholeNumber(edit()->text());
    return n ? QVariant(*n) : QVariant();
  }
  void setCurrentValue(const QVariant& value) override {
    bool ok = false;
    const int n = value.toInt(&ok);
    if (ok && n >= TSpinEdit::kMinValue && n <= TSpinEdit::kMaxValue)
      edit()->setText(QString::number(n));
  }
  QVariant maximumValue() const override { return TSpinEdit::kMaxValue; }
  QVariant minimumValue() const override { return TSpinEdit::kMinValue; }
  QVariant minimumStepSize() const override { return 1; }

  // Text: the line edit's.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = *start + edit()->selectionLength();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { edit()->deselect(); }
  void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
  int characterCount() const override { return int(edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QFontMetrics metrics(edit()->font());
    const QString shown = edit()->text();
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = metrics.horizontalAdvance(shown.left(offset)) + edit()->textMargins().left() + 2;
    const int w = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
    return QRect(edit()->mapToGlobal(QPoint(x, caret.top())), QSize(w, caret.height()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  TSpinEdit* edit() const { return static_cast<TSpinEdit*>(widget()); }
};

QAccessibleInterface* SpinEditAccessibility(const QString& className, QObject* object) {
  if (className == QLatin1String("TSpinEdit") && object && object->isWidgetType())
    return new AccessibleSpinEdit(static_cast<TSpinEdit*>(object));
  return nullptr;
}

QString FirstLine(QString text) {
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
  if (end >= 0) text.truncate(end);
  return text;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QLineEdit(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  static const bool installed = [] {
    QAccessible::installFactory(SpinEditAccessibility);
    return true;
  }();
  (void)installed;
  setAccessibleName(tr("Minutes"));
  setAccessibleDescription(tr("Minutes between cleans, 1 to 99"));
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setAcceptDrops(false);  // text arrives by typing and pasting only, both limited
  setText(QStringLiteral("1"));
  last_ = text();

  const struct {
    QToolButton* button;
    Qt::ArrowType arrow;
    const char* name;
    void (TSpinEdit::*step)();
  } buttons[] = {{up_, Qt::UpArrow, QT_TR_NOOP("Up"), &TSpinEdit::StepUp},
                 {down_, Qt::DownArrow, QT_TR_NOOP("Down"), &TSpinEdit::StepDown}};
  for (const auto& b : buttons) {
    b.button->setArrowType(b.arrow);
    b.button->setFocusPolicy(Qt::NoFocus);
    b.button->setCursor(Qt::ArrowCursor);
    b.button->setAccessibleName(tr(b.name));
    // A click steps once on release; a held button steps after 400 ms, then every 100 ms,
    // and once more on release over it.
    b.button->setAutoRepeat(true);
    b.button->setAutoRepeatDelay(400);
    b.button->setAutoRepeatInterval(100);
    connect(b.button, &QToolButton::pressed, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(b.button, &QToolButton::clicked, this, b.step);
  }
  setTextMargins(0, 0, kButtonWidth, 0);
  placeButtons();

  connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
    if (now == last_) return;
    last_ = now;
    const std::optional<int> n = WholeNumber(now);
    QAccessibleValueChangeEvent event(this, n ? QVariant(*n) : QVariant());
    QAccessible::updateAccessibility(&event);
    emit changed();
  });
}

std::optional<int> TSpinEdit::WholeNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  if (i == n) return std::nullopt;

  int base = 10;
  bool negative = false;
  if (text[i] == u'$') {
    base = 16;
    ++i;
  } else if (text[i] == u'+' || text[i] == u'-') {
    negative = text[i] == u'-';
    ++i;
  }
  if (i == n) return std::nullopt;

  // Magnitude limit: 2^31 for a negative decimal, 2^31 - 1 otherwise.
  const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
  qint64 value = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return std::nullopt;
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return int(negative ? -value : value);
}

void TSpinEdit::StepUp() { step(+1); }
void TSpinEdit::StepDown() { step(-1); }

void TSpinEdit::step(int delta) {
  const std::optional<int> now = WholeNumber(text());
  const qint64 next = qint64(now.value_or(kMinValue)) + delta;
  setText(QString::number(std::clamp<qint64>(next, kMinValue, kMaxValue)));
}

void TSpinEdit::rangeOnExit() {
  const std::optional<int> now = WholeNumber(text());
  if (!now) return;  // not a whole number: left as it is
  if (*now < kMinValue)
    setText(QString::number(kMinValue));
  else if (*now > kMaxValue)
    setText(QString::number(kMaxValue));
}

bool TSpinEdit::typeable(QChar c) const {
  if (c >= u'0' && c <= u'9') return true;
  if (c == u'+' || c == u'-') return true;
  return QString(c) == QLocale::system().decimalPoint();
}

void TSpinEdit::insertWithin(const QString& text, bool typed) {
  if (isReadOnly()) return;
  const qsizetype room = kMaxLength - (this->text().size() - selectedText().size());
  if (room < text.size() && typed) Beep();
  if (room <= 0) return;
  if (text.isEmpty() && !hasSelectedText()) return;
  insert(text.left(room));
}

void TSpinEdit::pasteLimited() {
  insertWithin(FirstLine(QGuiApplication::clipboard()->text()), false);
}

void TSpinEdit::Beep() { QApplication::beep(); }

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      StepUp();
      event->accept();
      return;
    case Qt::Key_Down:
      StepDown();
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Kept from the default button, like every key typing does not take.
      Beep();
      event->accept();
      return;
    case Qt::Key_Escape:
      event->accept();  // kept from the Cancel button
      return;
    default:
      break;
  }
  if (event->matches(QKeySequence::Paste)) {
    pasteLimited();
    event->accept();
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods & Qt::AltModifier) {
    event->ignore();  // mnemonics and menus, never text
    return;
  }
  const QString typed = event->text();
  if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) || typed.isEmpty() || !typed[0].isPrint()) {
    // Editing and moving keys: Backspace, Delete, arrows, Home/End, Ctrl+A/C/X/Z...
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  if (typed.size() == 1 && typeable(typed[0]))
    insertWithin(typed, true);
  else
    Beep();
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A committed text from an input method is typing too; compositions in progress pass.
  if (!event->preeditString().isEmpty() || event->commitString().isEmpty() ||
      event->replacementLength() != 0) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QString kept;
  for (QChar c : event->commitString())
    if (typeable(c)) kept += c;
  if (kept.size() != event->commitString().size()) Beep();
  if (!kept.isEmpty()) insertWithin(kept, true);
  event->accept();
}

void TSpinEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A mouse click places the caret where it lands; returning from a context menu changes
  // nothing. Any other way in selects the whole text.
  if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
    selectAll();
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  // Only a move to another control counts as leaving: not the window losing activation (the
  // window being hidden by Okay included) and not a context menu.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    rangeOnExit();
  QLineEdit::focusOutEvent(event);
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    // X11's middle-button paste, limited like any other paste.
    if (rect().contains(event->position().toPoint())) {
      deselect();
      insertWithin(FirstLine(QGuiApplication::clipboard()->text(QClipboard::Selection)), false);
    }
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste")) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, &TSpinEdit::pasteLimited);
  }
  menu->popup(event->globalPos());
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  placeButtons();
}

void TSpinEdit::placeButtons() {
  // The two buttons share the right end of the box inside its frame, one above the other.
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
  const int upHeight = inner.height() / 2;
  const int left = inner.right() - kButtonWidth + 1;
  up_->setGeometry(left, inner.top(), kButtonWidth, upHeight);
  down_->setGeometry(left, inner.top() + upHeight, kButtonWidth, inner.height() - upHeight);
}
