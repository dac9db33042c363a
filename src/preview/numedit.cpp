/*
 * Implements TNumEdit, a line edit that never stores its number: Value() parses the current text
 * each time, and every setter writes text back through FormatFixed. While focused, each typed
 * character runs through OnKeyPress, FilterKey, ToggleSign, PlaceDecimalSeparator and
 * LimitDecimals, any of which may null it so that nothing is typed. While unfocused, paintEvent
 * draws PaintedText() itself instead of the raw text. Three flags coordinate the focus handlers:
 * m_suspended for window or popup switches, m_refocusing while ValidateRange takes the focus back,
 * and m_selectOnClick for the click that brought the focus.
 */
#include "preview/numedit.h"

#include "base/dialogservice.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace ctb {

namespace {

// These ASCII control codes (Ctrl+C, Ctrl+H, Ctrl+V, Ctrl+X) let the clipboard keys and Backspace
// travel through the same QChar filter chain as typed characters.
constexpr char16_t kCopy = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;

// Only the first character of the locale's decimal point is used, and a full stop stands in when
// the locale gives an empty string.
QChar decimalSeparator() {
    const QString sep = QLocale().decimalPoint();
    return sep.isEmpty() ? QChar(u'.') : sep.front();
}

QString groupSeparator() {
    return QLocale().groupSeparator();
}

bool isEditingControl(QChar k) {
    const char16_t c = k.unicode();
    return c == kCopy || c == kBackspace || c == kPaste || c == kCut;
}

bool isAsciiDigit(QChar k) {
    return k >= u'0' && k <= u'9';
}

// The value in fixed notation with the C locale's full stop, or empty when it needs more digits than
// the fixed format holds (20 significant digits).
QString plainFixed(double value, int decimals) {
    // An empty result makes the callers fall back to the locale's 'g' format with 20 digits, which
    // may include an exponent.
    if (!std::isfinite(value) || std::fabs(value) >= 1e20)
        return {};
    // For example, -0.004 with 2 decimals gives "-0.00", which the next step turns into "0.00".
    QString s = QString::number(value, 'f', decimals);
    // A negative value that rounds to zero shows no sign.
    if (s.startsWith(u'-') &&
        std::all_of(s.cbegin() + 1, s.cend(), [](QChar c) { return c == u'0' || c == u'.'; }))
        s.remove(0, 1);
    return s;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    FDecimals = 2;
    FAlignment = TAlignment::taRightJustify;
    FShowSeparator = true;
    applyAlignment();
}

TNumEdit::~TNumEdit() = default;

// For example, 1234.5 with 2 decimals gives "1234.50", or "1234,50" where the locale's decimal
// point is a comma; no group separators are added.
QString TNumEdit::FormatFixed(double value, int decimals) {
    QString s = plainFixed(value, decimals);
    if (s.isEmpty())
        return QLocale().toString(value, 'g', 20);
    const int dot = s.indexOf(u'.');
    if (dot >= 0)
        s[dot] = decimalSeparator();
    return s;
}

QString TNumEdit::FormatNumber(double value, int decimals) {
    const QString s = plainFixed(value, decimals);
    if (s.isEmpty())
        return QLocale().toString(value, 'g', 20);
    const bool negative = s.startsWith(u'-');
    const int dot = s.indexOf(u'.');
    // Takes the integer digits without the sign. For -1234567.891 with 2 decimals, s is
    // "-1234567.89" and integer is "1234567" (7 digits); separators go before i=1 and i=4, where
    // (7-i)%3==0, giving "-1,234,567.89" with a comma group separator.
    const QString integer = s.mid(negative ? 1 : 0, (dot < 0 ? s.size() : dot) - (negative ? 1 : 0));
    QString grouped;
    for (int i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += groupSeparator();
        grouped += integer[i];
    }
    QString out = negative ? QStringLiteral("-") + grouped : grouped;
    if (dot >= 0)
        out += decimalSeparator() + s.mid(dot + 1);
    return out;
}

// Only ASCII digits and the first decimal separator are kept; group separators, later separators
// and every minus sign are dropped. The leading "0" makes "", ",5" and "12," parse. For example,
// "-1.234,5" with a comma separator becomes "01234,5", then "01234.5", then 1234.5, and is negated
// because the text starts with '-'.
double TNumEdit::ParseValueText(const QString& text) {
    const QChar sep = decimalSeparator();
    QString t = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            t += c;
        } else if (c == sep && !hasSeparator) {
            t += c;
            hasSeparator = true;
        }
    }
    const bool isZeroText = t == QStringLiteral("0");
    QString number = t;
    if (hasSeparator) {
        number.replace(sep, QChar(u'.'));
        if (number.endsWith(u'.'))
            number += u'0';
    }
    double value = number.toDouble();
    // A zero text is never negated, so "-" alone reads as 0 rather than -0.
    if (!isZeroText && text.startsWith(u'-'))
        value = -value;
    return value;
}

double TNumEdit::Value() const {
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return ParseValueText(text());
}

void TNumEdit::SetValue(double value) {
    // Selecting while focused means the next typed character replaces the whole new value.
    setText(FormatFixed(value, FDecimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(int value) {
    FDecimals = std::clamp(value, 0, 255);
    // The value is read with the old text before the text is rewritten, so 1.239 with 2 decimals
    // rounds to "1.24".
    setText(FormatFixed(Value(), FDecimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetAlignment(TAlignment value) {
    if (value == FAlignment)
        return;
    FAlignment = value;
    applyAlignment();
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool value) {
    if (value == FShowSeparator)
        return;
    FShowSeparator = value;
    update();
}

void TNumEdit::applyAlignment() {
    switch (FAlignment) {
    case TAlignment::taLeftJustify:
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case TAlignment::taRightJustify:
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case TAlignment::taCenter:
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    }
}

QString TNumEdit::PaintedText() const {
    return FShowSeparator ? FormatNumber(Value(), FDecimals) : FormatFixed(Value(), FDecimals);
}

// Comparing lengths is enough because a selection is one contiguous run; an empty text counts as
// fully selected.
bool TNumEdit::selectionCoversAll() const {
    return selectedText().size() == text().size();
}

// --- focus ---------------------------------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Coming back from a window switch or popup keeps the text and caret as the user left them,
    // and OnEnter is not raised again.
    if (m_suspended && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)) {
        // The window (or a popup) gives the focus back: the control never left its window's focus.
        m_suspended = false;
        QLineEdit::focusInEvent(event);
        return;
    }
    m_suspended = false;
    // The focus is returning from a failed range check: the text is kept unformatted so the user
    // can correct it, and OnEnter is not raised.
    if (m_refocusing) {
        QLineEdit::focusInEvent(event);
        selectAll();
        return;
    }
    // A real entry rewrites the text in fixed format, dropping separators and stray characters,
    // before the base handler runs. m_selectOnClick lets the mouse press that gave the focus
    // re-select the text instead of placing the caret.
    setText(FormatFixed(Value(), FDecimals));
    QLineEdit::focusInEvent(event);
    emit OnEnter();
    selectAll();
    m_selectOnClick = reason == Qt::MouseFocusReason;
    update();
}

void TNumEdit::showEvent(QShowEvent* event) {
    // A window shown again starts afresh: its first focus is an entry, not a return.
    if (!event->spontaneous())
        m_suspended = false;
    QLineEdit::showEvent(event);
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    m_selectOnClick = false;
    // Leaving with the window or for a popup skips both the range check and OnExit, and marks the
    // return.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        m_suspended = true;
        QLineEdit::focusOutEvent(event);
        return;
    }
    // When the check fails, the base handler is not called, since the focus has already been set
    // back.
    if (!ValidateRange())
        return; // the focus was taken back; the exit is not raised
    update();
    QLineEdit::focusOutEvent(event);
    emit OnExit();
}

bool TNumEdit::ValidateRange() {
    // When both bounds are zero, no range is checked.
    if (FMaxValue == 0 && FMinValue == 0)
        return true;
    const double value = Value();
    if (FMinValue <= value && value <= FMaxValue)
        return true;
    // Without a connected receiver the control beeps instead of raising the signal.
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange();
    else
        dialogs().beep();
    selectAll();
    // The flag covers only the focusInEvent caused by this setFocus call, so that handler keeps
    // the text and selects it.
    m_refocusing = true;
    setFocus(Qt::OtherFocusReason);
    m_refocusing = false;
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    if (m_selectOnClick) {
        // The first click into the box selects the whole number.
        m_selectOnClick = false;
        QLineEdit::mousePressEvent(event);
        selectAll();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

// --- keys ----------------------------------------------------------------------------------------

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    // The key is passed by reference; a receiver that sets it to 0 swallows the press.
    emit OnKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    // The character the key types, if any. Navigation and command keys (arrows, Delete, Enter, Tab,
    // Escape, other Ctrl combinations) are not characters and go straight to the edit.
    QChar k;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrlOnly = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
    if (event->matches(QKeySequence::Copy))
        k = QChar(kCopy);
    else if (event->matches(QKeySequence::Paste))
        k = QChar(kPaste);
    else if (event->matches(QKeySequence::Cut))
        k = QChar(kCut);
    else if (event->key() == Qt::Key_Backspace && !ctrlOnly)
        k = QChar(kBackspace);
    else if (!ctrlOnly && !event->text().isEmpty() && event->text().front().isPrint())
        k = event->text().front();
    // Keys that type no character go to the base edit unfiltered.
    if (k.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    // The order matters: FilterKey maps ',' and '.' to the locale separator before
    // PlaceDecimalSeparator compares against it, and every later step is skipped once a step has
    // nulled the character.
    emit OnKeyPress(k);
    if (!k.isNull())
        FilterKey(k);
    // ToggleSign nulls the minus unless the whole text is selected; in that case the minus
    // replaces the text.
    if (k == u'-')
        ToggleSign(k);
    if (!k.isNull() && k == decimalSeparator())
        PlaceDecimalSeparator(k);
    if (!k.isNull())
        LimitDecimals(k);
    event->accept();
    switch (k.unicode()) {
    case 0:
        return;
    case kCopy:
        copy();
        return;
    case kPaste:
        paste();
        return;
    case kCut:
        cut();
        return;
    case kBackspace:
        backspace();
        return;
    default: {
        // The text never scrolls: a character that would not fit in the box is not typed.
        QString next = text();
        // Builds the text as it would look after the character replaces the selection or is
        // inserted at the caret, so its width can be measured.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        next.replace(start, selectedText().size(), QString(k));
        if (!fitsInBox(next))
            return;
        insert(QString(k));
        return;
    }
    }
}

bool TNumEdit::fitsInBox(const QString& candidate) const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    // The width must fit inside the contents rectangle less the inner margin on each side.
    return fontMetrics().horizontalAdvance(candidate) <= r.width() - 2 * GetTextMargins().x();
}

void TNumEdit::FilterKey(QChar& key) {
    const QChar sep = decimalSeparator();
    if (key == u',' || key == u'.')
        key = sep;
    bool accepted =
        isEditingControl(key) || key == u',' || key == u'-' || key == u'.' || key == sep || isAsciiDigit(key);
    // Nothing can be typed in front of the minus sign.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText())
        accepted = key == u'-';
    // With 0 decimals the separator is refused.
    if (accepted && key == sep && FDecimals == 0)
        accepted = false;
    if (!accepted) {
        dialogs().beep();
        key = QChar();
    }
}

void TNumEdit::ToggleSign(QChar& key) {
    if (selectionCoversAll())
        return; // the minus sign replaces the whole text
    const QString before = text();
    const int caret = cursorPosition();
    const double value = Value();
    QString after = before;
    // A value of zero is left alone. For "12.50" with the caret at 2, the text becomes "-12.50"
    // and the caret moves to 3.
    if (value > 0)
        after.prepend(u'-');
    else if (value < 0)
        after.remove(0, 1);
    if (after != before) {
        setText(after);
        setCursorPosition(std::max(0, caret + int(after.size() - before.size())));
    }
    key = QChar();
}

void TNumEdit::PlaceDecimalSeparator(QChar& key) {
    const QString current = text();
    const int length = current.size();
    const int position = current.indexOf(decimalSeparator()) + 1;
    const bool all = selectionCoversAll();
    // With a separator already present, typing it only moves the caret just past the existing one.
    if (position > 0 && !all) {
        setCursorPosition(position);
        key = QChar();
        return;
    }
    if (!all) {
        const int caret = cursorPosition();
        // Without a separator, the text is cut to FDecimals digits after the caret before the
        // separator is inserted. For "12345" with the caret at 2 and 2 decimals, the text becomes
        // "1234", then "12,34".
        if (caret + FDecimals < length) {
            setText(current.left(caret + FDecimals));
            setCursorPosition(caret);
        }
    }
}

void TNumEdit::LimitDecimals(QChar& key) {
    const QString current = text();
    const int length = current.size();
    const int position = current.indexOf(decimalSeparator()) + 1;
    const int caret = cursorPosition();
    // Acts only when the caret is in a fraction that is already full and nothing is selected.
    if (position == 0 || caret < position || length - position < FDecimals || hasSelectedText())
        return;
    // For "1.23" with 2 decimals: with the caret at 2, typing '9' cuts the text to "1.2" and then
    // inserts the digit, giving "1.92"; with the caret at 4, the key beeps and is dropped.
    if (caret < length) {
        // A typed character overwrites the fraction from its end. Backspace and the clipboard keys
        // do not insert anything, so they leave the fraction alone.
        if (!isEditingControl(key)) {
            setText(current.left(length - 1));
            setCursorPosition(caret);
        }
    } else if (key.unicode() != kBackspace) {
        dialogs().beep();
        key = QChar();
    }
}

// --- painting ------------------------------------------------------------------------------------

QPoint TNumEdit::GetTextMargins() const {
    // The edit's own inner margins around its contents rectangle.
    return {2, 1};
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    // The custom painting is used only while the control has no focus.
    if (hasFocus()) {
        QLineEdit::paintEvent(event); // the editing view: the raw text
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect r =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const QString s = PaintedText();
    painter.setFont(font());
    const QFontMetrics fm(font());
    const int width = fm.horizontalAdvance(s);
    const QPoint margins = GetTextMargins();
    int x = 0;
    switch (FAlignment) {
    case TAlignment::taLeftJustify:
        x = r.left() + margins.x();
        break;
    case TAlignment::taRightJustify:
        // The +1 turns QRect's inclusive right edge into an exclusive one, so the text ends one
        // margin away from the edge.
        x = r.right() + 1 - width - margins.x();
        break;
    case TAlignment::taCenter:
        x = (r.left() + r.right() + 1 - width) / 2;
        break;
    }
    // The text is centred vertically, but it is never placed closer to the top than the vertical
    // margin.
    const int top = r.top() + std::max(margins.y(), (r.height() - fm.height() + 1) / 2);
    painter.setClipRect(r);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(x, top + fm.ascent(), s);
}

} // namespace ctb
