// The inconsistency listing: company and period read at creation, the grid's columns and count, and
// the printed report with the whole error text.
#include "base/formatsettings.h"
#include "db/query.h"
#include "dbfixture.h"
#include "errorforms/inconsistencia.h"
#include "forms/formutil.h"
#include "report/report.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// Builds an error text of exactly 300 characters, longer than the grid's 250-character cut, so the
// grid and the printed report can be told apart.
QString longText() {
    QString text;
    // Each sentence is 52 characters: "Lançamento 001 sem conta contábil de contrapartida; ", with
    // the number padded to three digits. The loop stops at the first size of at least 300, so six
    // sentences give 312.
    for (int i = 1; text.size() < 300; ++i)
        text += QStringLiteral("Lançamento %1 sem conta contábil de contrapartida; ")
                    .arg(i, 3, 10, QLatin1Char('0'));
    // 312 characters are cut to 299 and a period is added, giving 300 characters that end
    // mid-sentence.
    text.truncate(299);
    return text + QLatin1Char('.');
}

// Members are built in declaration order. The database and the dialogs exist before dialogScope
// installs them, and the scope is torn down first. full is computed afresh for each test.
class Listing : public ::testing::Test {
protected:
    test::ErpDatabase erp;
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    const QString full = longText();

    void SetUp() override {
        // The expected dates "05/03/2024" in the grid and the report depend on this setting being
        // in place before the form is created.
        formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        erp.exec(
            QStringLiteral("insert into \"vorta_fis.empresa\" (codigo_empresa, razao_social) values (3, ?)"),
            {QStringLiteral("Comercial Alfa Ltda")});
        // inserted out of order: the listing orders by date, then kind
        const QString insert = QStringLiteral("insert into \"vorta_fis.inconsistencia_contabilizacao\" "
                                              "(codigo_empresa, data, chave, especie, documento, "
                                              "descricao_erro) values (?, julianday(?), ?, ?, ?, ?)");
        // Three rows for company 3: two on 5 March (keys 11 and 10) and one on 6 March (key 12).
        // Only key 11 carries the long text.
        erp.exec(insert, {3, QStringLiteral("2024-03-06"), 12, QStringLiteral("NF-E"),
                          QStringLiteral("000456"), QStringLiteral("Centro de custo inativo")});
        erp.exec(insert, {3, QStringLiteral("2024-03-05"), 11, QStringLiteral("NF-E"),
                          QStringLiteral("000123"), full});
        erp.exec(insert, {3, QStringLiteral("2024-03-05"), 10, QStringLiteral("DUPLICATA"),
                          QStringLiteral("D-77"), QStringLiteral("Histórico padrão ausente")});
    }

    // The form reads the current company at creation, so this must run before create(). Code 0 is
    // the case expected to show "<Todas>".
    void setCompany(int code) {
        erp.exec(QStringLiteral("select \"vorta.pkg_vorta.set_empresa\"(?)"), {code});
    }

    // CreateForm hands back a raw pointer. It is wrapped so the form is deleted when the test
    // ends.
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> create() {
        return std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
            CreateForm<TF_ProcessarContabilizacaoInconsistencia>());
    }

    // Texts of one page whose left edge lies at `leftMm` from the paper's edge, top to bottom.
    static QStringList column(const report::Page& page, double leftMm) {
        // Only Text primitives whose left edge is within 0.01 mm of leftMm are kept, so a column's
        // heading and cells come back in page item order.
        QStringList texts;
        for (const auto& item : page.items)
            if (item.kind == report::PrimitiveKind::Text && qAbs(item.box.left() - leftMm) < 0.01)
                texts << item.text;
        return texts;
    }
    static bool hasText(const report::Page& page, const QString& text) {
        for (const auto& item : page.items)
            if (item.kind == report::PrimitiveKind::Text && item.text == text)
                return true;
        return false;
    }
};

// Company 3 must give its name in upper case, and company 0 "<Todas>". Either way the period is
// today to today, and the query is already open after creation.
TEST_F(Listing, CreationReadsTheCompanyAndThePeriod) {
    const struct {
        int company;
        QString expected;
    } cases[] = {{3, QStringLiteral("COMERCIAL ALFA LTDA")}, {0, QStringLiteral("<Todas>")}};
    for (const auto& c : cases) {
        setCompany(c.company);
        auto form = create();
        EXPECT_EQ(form->sEmpresaContabil, c.expected);
        // This is Qt's own format string (MM is the month), independent of the module's date
        // setting.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(form->sPeriodoContabil, today + QStringLiteral(" a ") + today);
        EXPECT_TRUE(form->Q_Inconsistencia->isActive());
    }
}

// The header is walked in visual order and hidden columns are skipped, so captions and widths are
// those the user sees. Every visible caption must be centred. Only the first five widths are
// fixed.
TEST_F(Listing, GridShowsSixCaptionedColumnsTheCountAndTheCutText) {
    setCompany(3);
    auto form = create();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    QTableView* grid = form->cxGrid1DBTableView1;
    QHeaderView* header = grid->horizontalHeader();
    QStringList captions;
    QList<int> widths;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (grid->isColumnHidden(logical))
            continue;
        captions << grid->model()->headerData(logical, Qt::Horizontal).toString();
        widths << header->sectionSize(logical);
        EXPECT_EQ(
            grid->model()->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));
    }
    EXPECT_EQ(captions, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    EXPECT_EQ(widths.mid(0, 5), (QList<int>{76, 74, 69, 126, 146}));
    // The footer text carries the number of rows in the query: three here.
    EXPECT_EQ(form->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:3"));

    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The query's field indexes are used as grid columns to read cells by field name.
    const int chave = form->Q_Inconsistencia->fieldByName(QStringLiteral("CHAVE")).index();
    const int descricao = form->Q_Inconsistencia->fieldByName(QStringLiteral("DESCRICAO")).index();
    const int data = form->Q_Inconsistencia->fieldByName(QStringLiteral("DATA")).index();
    QStringList order;
    for (int row = 0; row < 3; ++row)
        order << grid->model()->index(row, chave).data().toString();
    // Both 5 March rows come first, DUPLICATA (key 10) before NF-E (key 11), then the 6 March row
    // (key 12).
    EXPECT_EQ(order, (QStringList{"10", "11", "12"})) << "by date, then kind";
    // The grid cell holds only the first 250 of the 300 characters.
    EXPECT_EQ(grid->model()->index(1, descricao).data().toString(), full.left(250));
    EXPECT_EQ(grid->model()->index(0, data).data().toString(), QStringLiteral("05/03/2024"));
}

// The report must carry the title, the company and the period, and its description column must
// hold the whole 300-character text.
TEST_F(Listing, ReportPrintsTheWholeTextUnderTheHeaderOfCompanyAndPeriod) {
    setCompany(3);
    auto form = create();
    const report::PageModel model = form->Relatorio->generate();
    ASSERT_GE(model.pageCount(), 1);
    const report::Page& page = model.pages.first();
    EXPECT_TRUE(hasText(page, QStringLiteral("Relação Inconsistências Contabilização")));
    EXPECT_TRUE(hasText(page, QStringLiteral("COMERCIAL ALFA LTDA")));
    EXPECT_TRUE(hasText(page, form->sPeriodoContabil));
    // Items are matched against this edge within 0.01 mm, so the sum must equal the report's
    // position for the description column.
    const double left = 6.35 + 107.95;
    const QStringList lines = column(page, left);
    // heading, then the three rows' texts (the long one wrapped over several lines)
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines.first(), QStringLiteral("Descrição"));
    // The wrapped lines after the heading are joined with spaces and simplified, so where the wrap
    // broke the text does not affect the comparison.
    const QString printed = lines.mid(1).join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(printed.contains(full.simplified())) << printed.toStdString();
    // Entries 1 to 3 after the date heading are the three rows' dates in listing order.
    EXPECT_EQ(column(page, 6.35 + 13.229).mid(1, 3), (QStringList{"05/03/2024", "05/03/2024", "06/03/2024"}));
}

TEST_F(Listing, SecondGenerationPrintsTheSamePages) {
    setCompany(3);
    auto form = create();
    // Collects every text primitive across all pages in order, so two generations can be compared
    // as a whole.
    const auto texts = [](const report::PageModel& model) {
        QStringList all;
        for (const auto& page : model.pages)
            for (const auto& item : page.items)
                if (item.kind == report::PrimitiveKind::Text)
                    all << item.text;
        return all;
    };
    // A preview, then a PDF: the query stays open and is walked again from its first row.
    const QStringList first = texts(form->Relatorio->generate());
    const QStringList second = texts(form->Relatorio->generate());
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second.contains(QStringLiteral("D-77")));
    EXPECT_TRUE(second.contains(QStringLiteral("000456")));
    // The grid's query is left on its last row by the walk, as a dataset is.
    EXPECT_EQ(form->Q_Inconsistencia->fieldByName(QStringLiteral("DOCUMENTO")).asString(),
              QStringLiteral("000456"));
}

// The scripted print dialog answers false on the first click and true on the second. Only the
// second must produce a file.
TEST_F(Listing, ImprimeGoesToThePrinterThroughThePrintDialog) {
    setCompany(3);
    auto form = create();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    // The printer output goes to a PDF in a temporary directory, so a completed print leaves a
    // file that can be checked.
    form->Relatorio->printer().setOutputFileName(pdf);
    dialogs.printAnswers << false << true;
    form->B_Imprime->click(); // cancelled in the dialog: nothing printed
    // The device stays the printer even though the dialog was cancelled.
    EXPECT_EQ(form->Relatorio->DeviceType, TppReport::dtPrinter);
    EXPECT_FALSE(QFile::exists(pdf));
    form->B_Imprime->click();
    EXPECT_EQ(dialogs.printRequests.size(), 2);
    ASSERT_TRUE(QFile::exists(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A printed file must start with the PDF signature.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // Setting CTB_FORMS_KEEP_PDF keeps a copy at that path. The old file is removed first because
    // QFile::copy does not overwrite an existing file.
    if (const QString keep = qEnvironmentVariable("CTB_FORMS_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
}

} // namespace
