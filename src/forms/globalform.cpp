/*
 * Builds the base dialog: a fixed 398 x 210 window with white window text, the shared toolbar
 * strip from makeToolBarStrip, a white one-pixel separator appended to that toolbar, and a
 * zero-margin vertical layout whose first item is the strip pinned to the top. FormCreate does
 * nothing here.
 */
#include "forms/globalform.h"

#include <QFrame>
#include <QVBoxLayout>

namespace ctb {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(moduleFont());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // single-line fixed border
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(398, 210);

    m_strip = makeToolBarStrip(this);
    // The strip's parts are copied into public members so descendants reach them by name; m_strip
    // itself keeps the toolbar that addToolWidget appends to.
    Panel_ToolBar = m_strip.Panel_ToolBar;
    Panel_TopToolBar = m_strip.Panel_TopToolBar;
    ToolBar1 = m_strip.ToolBar1;
    Bevel_Panel = m_strip.Bevel_Panel;

    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFrameShape(QFrame::NoFrame);
    Panel_Separator_1->setFixedSize(1, 26);
    // autoFillBackground is what makes the Window colour set below actually paint the 1 x 26 frame
    // white.
    Panel_Separator_1->setAutoFillBackground(true);
    QPalette white = Panel_Separator_1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_Separator_1->setPalette(white);
    addToolWidget(Panel_Separator_1);

    m_formLayout = new QVBoxLayout(this);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);
    m_formLayout->addWidget(Panel_ToolBar, 0, Qt::AlignTop);
}

TF_Global_Form5::~TF_Global_Form5() = default;

void TF_Global_Form5::FormCreate(QObject* /*Sender*/) {}

} // namespace ctb
