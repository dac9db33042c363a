/*
 * Provides the shared toolbar pieces and helpers used by the module's windows. SpeedButton draws
 * its own 65×26 face with the icon above the caption. makeToolBarStrip builds the white strip and
 * places its parts by hand on resize; add fills ToolBar1 from the left. Also here: the printer
 * dialog routed through the dialog service, the Enter-key grid tests, the column step, and the
 * rewrite of a query by its clause markers.
 */
#include "forms/formutil.h"

#include "report/report.h"

#include "base/dialogservice.h"
#include "base/guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QResizeEvent>
#include <QStyleOptionToolButton>
#include <QTextEdit>

namespace ctb {

SpeedButton::SpeedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(name);
    setText(caption);
    setToolTip(hint);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(12, 12));
    setStyleSheet(QStringLiteral("QToolButton { padding: 0px; color: navy; }"));
    // The fixed 26-pixel height matches makeDivider, so buttons and dividers line up in the
    // 30-pixel bar.
    setFixedSize(65, 26);
    setFont(buttonFont());
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(pal);
    bind(this, &QToolButton::clicked, this, [this] {
        // a copy: the handler may replace OnClick while it runs
        NotifyEvent handler = OnClick;
        if (handler)
            handler(this);
    });
}

QRect SpeedButton::glyphRect() const {
    const QSize glyph = iconSize();
    // For the 65-wide button with a 12×12 icon this gives x = (65 − 12) / 2 = 26, so the rectangle
    // is (26, 1, 12, 12).
    return {(width() - glyph.width()) / 2, 1, glyph.width(), glyph.height()};
}

QRect SpeedButton::captionRect() const {
    // QRect::bottom is top + height − 1 = 12, so the caption starts at y 13 and the rectangle is
    // (1, 13, 63, 13).
    const int top = glyphRect().bottom() + 1;
    return {1, top, width() - 2, height() - top};
}

void SpeedButton::paintEvent(QPaintEvent*) {
    // Drawn by hand so that picture and caption share the 26 pixels the buttons were drawn with:
    // the style's own layout leaves the caption too little room and cuts it at the bottom.
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The panel is drawn only while the button is hovered, pressed or checked; otherwise the
    // button stays flat on the white strip.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, glyphRect(), Qt::AlignCenter, mode);
    painter.setFont(font());
    painter.setPen(isEnabled() ? QColor(0, 0, 128)
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, text());
}

namespace {
class StripFrame : public QFrame {
public:
    using QFrame::QFrame;
    QWidget* top = nullptr;
    QWidget* bar = nullptr;
    QWidget* bevel = nullptr;

protected:
    // The children have no layout; their geometry is set from the new size. The spacer takes the
    // top 5 rows, the bar the next 30, and the bevel the last 3.
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        const int w = event->size().width();
        const int h = event->size().height();
        top->setGeometry(0, 0, w, 5);
        bar->setGeometry(0, 5, w, 30);
        bevel->setGeometry(0, h - 3, w, 3);
    }
};

void paintWhite(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
}
} // namespace

// All parts are children of the strip, so they are freed with it. The strip's height is fixed at
// 37 pixels.
ToolBarStrip makeToolBarStrip(QWidget* form) {
    ToolBarStrip parts;
    auto* strip = new StripFrame(form);
    parts.Panel_ToolBar = strip;
    strip->setObjectName(QStringLiteral("Panel_ToolBar"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(37);
    paintWhite(strip);

    parts.Panel_TopToolBar = new QFrame(strip);
    parts.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    parts.Panel_TopToolBar->setFrameShape(QFrame::NoFrame);
    paintWhite(parts.Panel_TopToolBar);

    parts.ToolBar1 = new QWidget(strip);
    parts.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    paintWhite(parts.ToolBar1);
    auto* row = new QHBoxLayout(parts.ToolBar1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // This trailing stretch must stay last; add inserts in front of it.
    row->addStretch(1);

    parts.Bevel_Panel = new QFrame(strip);
    parts.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    parts.Bevel_Panel->setFrameShape(QFrame::HLine);
    parts.Bevel_Panel->setFrameShadow(QFrame::Sunken);

    strip->top = parts.Panel_TopToolBar;
    strip->bar = parts.ToolBar1;
    strip->bevel = parts.Bevel_Panel;
    return parts;
}

void ToolBarStrip::add(QWidget* widget) const {
    // This needs a ToolBar1 built by makeToolBarStrip, since the cast assumes its horizontal
    // layout.
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    widget->setParent(ToolBar1);
    // count() − 1 is the stretch's index, so items pack to the left in the order they are added.
    row->insertWidget(row->count() - 1, widget, 0, Qt::AlignTop); // before the trailing stretch
}

QWidget* makeDivider(const QString& name, int width, QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setObjectName(name);
    divider->setFixedSize(width, 26);
    return divider;
}

QPrinter& modulePrinter() {
    return report::sharedPrinter();
}

bool PrintDialogSetup::Execute(QWidget* parent) const {
    PrintRequest request;
    request.parent = parent;
    request.printer = &modulePrinter();
    request.options = Options;
    // The dialog works on the module's shared printer, so a confirmed choice applies to every
    // later print.
    return dialogs().print(request);
}

bool isSuiteGrid(const QWidget* w) {
    return qobject_cast<const SuiteGrid*>(w) != nullptr;
}

bool isClassicDataGrid(const QWidget* w) {
    // A SuiteGrid is also a QTableView, which is why it is excluded explicitly.
    return qobject_cast<const QTableView*>(w) && !isSuiteGrid(w);
}

bool isMultiLineText(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr;
}

void advanceGridColumn(QTableView* grid) {
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    const int fieldCount = model->columnCount(grid->rootIndex());
    QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int selected = current.isValid() ? current.column() : 0;
    // With 6 columns, column 5 wraps to 0 and column 2 goes to 3. Without a current cell the
    // result is row 0, column 1. An empty model yields an invalid index, and nothing moves.
    const int next = selected < fieldCount - 1 ? selected + 1 : 0;
    const QModelIndex target = model->index(row, next, grid->rootIndex());
    if (target.isValid())
        grid->setCurrentIndex(target);
}

QString quoteIdentifier(const QString& name) {
    QString inner = name;
    // For example, a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QStringList reorderQueryText(QStringList lines, const QString& fieldName) {
    const QString orderMarker = QString::fromLatin1(kClausulaOrderBy);
    qsizetype last = -1;
    // Only the last line holding the marker counts, so earlier markers in the text stay.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(orderMarker))
            last = i;
    if (last >= 0)
        lines.erase(lines.begin() + last, lines.end());
    else
        lines << QString::fromLatin1(kClausulaWhere);
    // For example, text ending in the ORDER BY marker followed by ORDER BY "A", re-sorted by B,
    // keeps everything before the marker and ends in the marker and ORDER BY "B".
    lines << orderMarker << QStringLiteral("ORDER BY ") + quoteIdentifier(fieldName);
    return lines;
}

HourglassCursor::HourglassCursor() {
    // Override cursors stack in Qt, so nested HourglassCursor objects restore the cursor correctly
    // as long as each one is destroyed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassCursor::~HourglassCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace ctb
