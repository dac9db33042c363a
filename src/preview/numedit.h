#pragma once
// TNumEdit: a single-line edit for one floating-point number. Focused, it shows the number as plain
// digits and filters every key typed; unfocused, it paints the value itself (with thousands
// separators when wanted) aligned left, right or centred. An optional range is checked when the
// focus leaves. Decimal and thousands separators are those of the default locale (QLocale()).

#include <QLineEdit>
#include <QPoint>

namespace ctb {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    int Decimals() const { return FDecimals; }
    // 0 to 255 (an unsigned 8-bit count); rewrites the text with the new number of decimals.
    void SetDecimals(int value);

    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }

    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool value);

    // Read from the text every time (the value is not stored); a text equal to the control's name
    // (the design-time placeholder) reads as 0.
    double Value() const;
    // Writes the value into the text in fixed format with Decimals digits.
    void SetValue(double value);

    // The text the control paints while it has no focus.
    QString PaintedText() const;

    // Fixed format: optional minus sign, integer digits, then the decimal separator and exactly
    // `decimals` digits (rounded). Number format: the same with thousands separators.
    static QString FormatFixed(double value, int decimals);
    static QString FormatNumber(double value, int decimals);

signals:
    // Raised when the focus comes into the control from another control of the window.
    void OnEnter();
    // Raised when the focus leaves for another control and the range check passed.
    void OnExit();
    // Raised for every key press before the control handles it; a key set to 0 is dropped.
    void OnKeyDown(int& key, Qt::KeyboardModifiers shift);
    // Raised for a character key before it is filtered; a character set to null is dropped.
    void OnKeyPress(QChar& key);
    // Raised when the focus tries to leave with a value out of range; without a receiver the
    // control beeps instead.
    void OnOutOfRange();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static double ParseValueText(const QString& text);
    void FilterKey(QChar& key);
    void ToggleSign(QChar& key);
    void PlaceDecimalSeparator(QChar& key);
    void LimitDecimals(QChar& key);
    bool ValidateRange();
    QPoint GetTextMargins() const;

    bool selectionCoversAll() const;
    bool fitsInBox(const QString& candidate) const;
    void applyAlignment();

    TAlignment FAlignment = TAlignment::taRightJustify;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;

    bool m_suspended = false;     // the focus left with the window (or for a popup) and will return
    bool m_refocusing = false;    // the focus is being taken back after a failed range check
    bool m_selectOnClick = false; // the focus came with a mouse press: select all after it
};

} // namespace ctb
