#pragma once
// Small pieces the module's windows share: the flat toolbar button with a replaceable click handler,
// two-phase creation of forms (the creation handler runs once the most derived form is built), the
// printer set-up dialog, the grid kinds the Enter key tells apart, and the clause-marker rewrite of
// a consultation query's text.

#include "preview/uifont.h"

#include <QAbstractPrintDialog>
#include <QFrame>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>

class QPrinter;

namespace ctb {

// A notify event: the handler a control calls with itself as the sender.
using NotifyEvent = std::function<void(QObject* Sender)>;

// Flat toolbar button (picture above the caption, bold navy text, never takes the focus). A click
// runs OnClick through the guard; OnClick can be read and replaced at any time.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    SpeedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent = nullptr);
    NotifyEvent OnClick;

    // Where the picture and the caption are drawn: the picture centred at the top, the caption's
    // line right below it, both inside the button.
    QRect glyphRect() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The white toolbar strip at the top of a form: a 5-pixel spacer, ToolBar1 5 pixels down and 30 high
// (its items in a row from the left), and the 3-pixel bottom line.
struct ToolBarStrip {
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    // Appends an item at the end of ToolBar1.
    void add(QWidget* widget) const;
};
ToolBarStrip makeToolBarStrip(QWidget* form);

// The toolbar divider of the given width.
QWidget* makeDivider(const QString& name, int width, QWidget* parent);

// moduleFont() and buttonFont(): forms/uifont.h.

// The printer every report of the module prints on (the engine's shared printer); the printer set-up
// dialog changes it for the prints that follow.
QPrinter& modulePrinter();

// The printer selection dialog: runs through the dialog service on the module printer.
class PrintDialogSetup {
public:
    QAbstractPrintDialog::PrintDialogOptions Options;
    // True when the user confirmed.
    bool Execute(QWidget* parent) const;
};

// The cell area of the component suite's grid: the Enter key is left to it.
class SuiteGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};

// What the Enter key finds focused.
bool isClassicDataGrid(const QWidget* w); // a QTableView that is not a suite grid
bool isSuiteGrid(const QWidget* w);
bool isMultiLineText(const QWidget* w); // QPlainTextEdit, QTextEdit and their descendants

// Moves a classic grid's current column one to the right, from the last back to the first.
void advanceGridColumn(QTableView* grid);

// Clause markers of consultation and search queries.
inline constexpr const char* kClausulaWhere = "/* Clausula WHERE */";
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";

// A field name as a double-quoted identifier (inner double quotes doubled).
QString quoteIdentifier(const QString& name);

// The query text re-ordered by one field: everything from the last line holding the ORDER BY marker
// on is dropped (without a marker the WHERE marker line is appended), then the ORDER BY marker and
// "ORDER BY <quoted field>" are appended.
QStringList reorderQueryText(QStringList lines, const QString& fieldName);

// Two-phase creation of a form: constructs it, then runs its creation handler FormCreate(form) so
// that the handler sees the bindings of the most derived form. A failing creation handler frees the
// form and the error goes on to the caller.
template <class Form, class... Args> Form* CreateForm(Args&&... args) {
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    form->FormCreate(form.get());
    return form.release();
}

// Restores the normal cursor when it goes out of scope, whatever happened in between.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace ctb
