/*
 * Lets the user export a report as a spreadsheet or PDF file, building its widgets on the
 * inherited consult form. The inherited search button is reused as "Salvar", and the detail and
 * print buttons are hidden. The module-wide F_Print_Form5 is created in FormCreate, recreated by
 * Salvar when null, and deleted and nulled by FormDestroy, which the destructor runs. The combo's
 * index selects an entry of kFormats: index 0, or no selection, exports Q_Registro as a
 * spreadsheet, and any other index exports ppRelatorio as PDF.
 */
#include "forms/relatorioexportar.h"

#include "base/dialogservice.h"
#include "base/guard.h"
#include "forms/printform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace ctb {

// Set while the dialog lives: FormCreate or Salvar assigns F_Print_Form5, and FormDestroy deletes
// it and resets it to nullptr.
TF_RelatorioExportar* F_RelatorioExportar = nullptr;
TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

// The formats of the list, in order; the first is selected on show.
struct ExportFormat {
    const char* caption;
    const char* suffix; // proposed by the file dialog
};
// The combo's index is used directly as an index into this array, so the order must match the
// items the constructor adds: 0 is Excel/xlsx and 1 is PDF/pdf.
constexpr ExportFormat kFormats[] = {{"Excel", "xlsx"}, {"PDF", "pdf"}};

// Sizes the label to fit its caption, then places its top-left corner at (left, top).
QLabel* rightAlignedLabel(const QString& name, const QString& caption, QWidget* parent, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(left, top);
    return label;
}

} // namespace

// An empty answer means the user cancelled, and FileName keeps its old value. With
// confirmOverwrite off, an existing file is replaced by the export without a question.
bool SaveDialogSetup::Execute(QWidget* parent) {
    FileRequest request;
    request.parent = parent;
    request.save = true;
    request.fileName = FileName;
    request.defaultSuffix = DefaultExt;
    request.confirmOverwrite = false;
    const QString chosen = dialogs().fileName(request);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    // Clicks on this inherited button reach the B_LocalizaClick override, which performs the
    // export.
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    // Positions of the form's client area; the toolbar strip above them is 37 pixels high.
    Label1 = rightAlignedLabel(QStringLiteral("Label1"), QStringLiteral("Formato"), this, 24, 78);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);
    for (const ExportFormat& format : kFormats)
        cxComboFormaExportar->addItem(QString::fromLatin1(format.caption));
    Label1->setBuddy(cxComboFormaExportar);

    Label11 = rightAlignedLabel(QStringLiteral("Label11"), QStringLiteral("Caminho"), this, 23, 108);
    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104, 331, 21);
    Label11->setBuddy(caminho);

    b_arquivo = new QToolButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setToolTip(QStringLiteral("Escolher o arquivo"));
    b_arquivo->setGeometry(412, 103, 20, 22);
    bind(b_arquivo, &QToolButton::clicked, this, [this] { b_arquivoClick(b_arquivo); });

    setTabOrder(cxComboFormaExportar, caminho);
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    FormDestroy(this);
}

void TF_RelatorioExportar::FormCreate(QObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    // Kept in the module-wide pointer so that B_LocalizaClick and FormDestroy reach the same
    // object.
    F_Print_Form5 = CreateForm<TF_Print_Form5>(); // never shown
}

void TF_RelatorioExportar::FormShow(QObject* /*Sender*/) {
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick(QObject* /*Sender*/) {
    // currentIndex is -1 when nothing is selected, and max turns that into 0, so the array index
    // stays valid. For example, -1 becomes 0, which proposes "xlsx".
    const int format = std::max(0, cxComboFormaExportar->currentIndex());
    SaveDialog1.DefaultExt = QString::fromLatin1(kFormats[format].suffix);
    // Starts from the typed path, so the dialog opens on the file already named.
    SaveDialog1.FileName = caminho->text();
    if (SaveDialog1.Execute(this))
        caminho->setText(SaveDialog1.FileName);
}

QString TF_RelatorioExportar::pdfFileName(const QString& path) {
    // Examples: "rel" gives "rel.pdf", "Rel.PDF" stays as it is, and "rel.xlsx" gives
    // "rel.xlsx.pdf".
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // trimmed() makes a path of only spaces count as empty. The focus then returns to the path
    // field.
    if (caminho->text().trimmed().isEmpty()) {
        showMessage(
            MsgIcon::Information,
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
            QMessageBox::Ok, this);
        caminho->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Null if FormCreate did not run, or after FormDestroy cleared it.
    if (!F_Print_Form5)
        F_Print_Form5 = CreateForm<TF_Print_Form5>();
    // Both -1 and 0 choose the spreadsheet. That path is passed as typed, with no suffix added,
    // unlike the PDF branch.
    if (cxComboFormaExportar->currentIndex() <= 0)
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->text());
    else
        F_Print_Form5->exportar_pdf(ppRelatorio, pdfFileName(caminho->text()));
}

void TF_RelatorioExportar::FormDestroy(QObject* /*Sender*/) {
    delete F_Print_Form5;
    // Cleared so that a later Salvar creates a fresh form instead of using a deleted one.
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::showEvent(QShowEvent* event) {
    TF_Consult_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only shows requested by the application reset the format, so a restore keeps the
    // user's choice.
    if (!event->spontaneous())
        runGuarded(this, [this] { FormShow(this); });
}

} // namespace ctb
