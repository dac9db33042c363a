/*
 * Implements the three parameter controls. LookupCombo fills itself from the key and list columns
 * of a TQuery, reloads whenever the query opens or closes, and keeps m_key so a choice survives a
 * closed query; a choice reaches chosen, which moves the query's current record and emits
 * keyValueChanged. DateEdit judges its masked text through state(), which date(), problem() and
 * checkDate() build on, and its focus-out handler runs checkDate. CheckBox only applies the module
 * font.
 */
#include "forms/paramcontrols.h"

#include "base/dialogservice.h"
#include "db/query.h"
#include "forms/formutil.h"

#include <QFocusEvent>
#include <QStringList>

namespace ctb {

namespace {

// Invalid or null values never match, so a null key finds no row. When both sides convert to
// double they compare by value, so an int 5 and the text "5.0" match; otherwise the texts are
// compared.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull())
        return false;
    bool numberA = false, numberB = false;
    const double x = a.toDouble(&numberA);
    const double y = b.toDouble(&numberB);
    if (numberA && numberB)
        return x == y;
    return a.toString() == b.toString();
}

} // namespace

// --- LookupCombo -------------------------------------------------------------------------------

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
    setFont(moduleFont());
    setEditable(false);
    // Every index change, by hand or by setCurrentIndex, reaches chosen unless reload has raised
    // m_loading.
    connect(this, &QComboBox::currentIndexChanged, this, &LookupCombo::chosen);
}

void LookupCombo::setListSource(TQuery* query, const QString& keyField, const QString& listField) {
    // The previous query's signals are dropped before the new one is taken, so a former source no
    // longer triggers reloads.
    disconnect(m_opened);
    disconnect(m_closed);
    m_query = query;
    m_keyField = keyField;
    m_listField = listField;
    if (query) {
        m_opened = connect(query, &TQuery::opened, this, &LookupCombo::reload);
        m_closed = connect(query, &TQuery::closed, this, &LookupCombo::reload);
    }
    reload();
}

void LookupCombo::reload() {
    const QVariant before = keyValue();
    // m_loading keeps chosen from treating clear(), the new items and the setCurrentIndex below as
    // user choices.
    m_loading = true;
    clear();
    if (m_query && m_query->isActive()) {
        const TField* key = m_query->findField(m_keyField);
        const TField* shown = m_query->findField(m_listField);
        if (key && shown)
            for (int row = 0; row < m_query->recordCount(); ++row)
                addItem(m_query->cell(row, shown->index()).toString(), m_query->cell(row, key->index()));
    }
    // The kept key is looked up among the new rows; -1 leaves nothing chosen.
    const int found = indexOfKey(m_key);
    setCurrentIndex(found);
    m_loading = false;
    // With a closed query the rows are gone but m_key stays, so the reload on the next open
    // chooses the same key again.
    if (found >= 0)
        moveQuery(found);
    else if (m_query && m_query->isActive())
        m_key = QVariant(); // the new rows do not hold it
    const QVariant after = keyValue();
    // Emits only on a real change: from nothing to a key, from a key to nothing, or to a key
    // sameKey calls different.
    if (after.isValid() != before.isValid() || (after.isValid() && !sameKey(after, before)))
        emit keyValueChanged(after);
}

int LookupCombo::indexOfKey(const QVariant& key) const {
    for (int i = 0; i < count(); ++i)
        if (sameKey(itemData(i), key))
            return i;
    return -1;
}

void LookupCombo::moveQuery(int index) {
    // Record numbers are 1-based, so item 0 is record 1; the count check keeps an index past the
    // query's rows from moving it.
    if (m_query && m_query->isActive() && index < m_query->recordCount())
        m_query->setRecNo(index + 1);
}

TQuery* LookupCombo::listQuery() const {
    return m_query;
}

QVariant LookupCombo::keyValue() const {
    const int index = currentIndex();
    return index >= 0 ? itemData(index) : QVariant();
}

void LookupCombo::setKeyValue(const QVariant& key) {
    const int found = indexOfKey(key);
    // Setting the index already current emits no currentIndexChanged, so chosen would not run; the
    // key and the query's record are brought in line here, with no signal since the choice did not
    // change.
    if (found == currentIndex()) {
        m_key = keyValue();
        if (found >= 0)
            moveQuery(found);
        return;
    }
    // A different index reaches chosen through currentIndexChanged, which stores the key, moves
    // the query and emits.
    setCurrentIndex(found);
}

void LookupCombo::chosen(int index) {
    if (m_loading)
        return;
    m_key = keyValue();
    if (index >= 0)
        moveQuery(index);
    emit keyValueChanged(m_key);
}

// --- DateEdit ----------------------------------------------------------------------------------

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setFont(moduleFont());
    // Blank positions show as '_' in displayText, which state() counts as missing digits.
    setInputMask(QStringLiteral("00/00/0000;_"));
    clear();
}

DateEdit::State DateEdit::state() const {
    // An all-blank mask "__/__/____" has no digit, so Empty; "1_/03/2026" has a digit and a blank,
    // so Incomplete; "31/02/2026" is complete but QDate(2026, 2, 31) is invalid, so Impossible.
    const QStringList parts = displayText().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return State::Incomplete;
    bool any = false, blank = false;
    for (const QString& part : parts)
        for (const QChar c : part) {
            if (c.isDigit())
                any = true;
            else
                blank = true;
        }
    if (!any)
        return State::Empty;
    if (blank)
        return State::Incomplete;
    const QDate date(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
    return date.isValid() ? State::Valid : State::Impossible;
}

QDate DateEdit::date() const {
    // Parses again only after state() has accepted all three parts, so toInt cannot meet blanks.
    if (state() != State::Valid)
        return {};
    const QStringList parts = displayText().split(QLatin1Char('/'));
    return QDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
}

void DateEdit::setDate(const QDate& date) {
    if (date.isValid())
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clear();
}

QString DateEdit::problem() const {
    switch (state()) {
    case State::Incomplete:
        return QStringLiteral("\"%1\" não é uma data completa: informe dia, mês e ano (dd/mm/aaaa).")
            .arg(displayText());
    case State::Impossible:
        return QStringLiteral("\"%1\" não é uma data válida.").arg(displayText());
    default:
        return {};
    }
}

bool DateEdit::checkDate() {
    if (isAcceptable())
        return true;
    // m_checking lets the focus-out caused by the warning box pass without a second check.
    m_checking = true;
    showMessage(MsgIcon::Warning, problem(), QMessageBox::Ok, window());
    setFocus(Qt::OtherFocusReason);
    selectAll();
    m_checking = false;
    return false;
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Another window (the warning itself, a popup) taking the focus does not leave the field, nor does
    // the window closing.
    if (m_checking || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        !window()->isVisible()) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // The line edit finishes its own focus-out before the check can show the warning and take the
    // focus back.
    QLineEdit::focusOutEvent(event);
    checkDate();
}

// --- CheckBox ----------------------------------------------------------------------------------

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    setFont(moduleFont());
}

} // namespace ctb
