// Pictures of the fifth-generation search and the multi-select dialog on the demo database, for a
// look at their layout: search_screenshots DEMO.sqlite OUTPUT_FOLDER (run under a display server, for
// example xvfb-run). Not a test.
#include "db/database.h"
#include "search/pesquisaglobal5.h"
#include "search/pesquisaglobal5report.h"
#include "vorta_sqlite.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTableView>
#include <QTimer>

#include <cstdio>

using namespace ctb;

namespace {
void grabTo(QWidget* window, const QString& file) {
    window->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DEMO.sqlite OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open())
        return 1;
    char* error = nullptr;
    if (vorta_sqlite_install(*static_cast<sqlite3**>(db.driver()->handle().data()), &error) != SQLITE_OK)
        return 1;
    TDatabase session;
    session.attachHandle(reinterpret_cast<quintptr>(&db));

    // The fifth generation on the materials, searched for "arroz" and then for everything with "a".
    TF_PesquisaGlobal5 search;
    QTimer::singleShot(300, &search, [&] {
        search.Word_Search->setText(QStringLiteral("a"));
        search.B_Localiza->click();
        search.DBGrid1->selectRow(2);
        QTimer::singleShot(300, &search, [&] {
            grabTo(&search, out + QStringLiteral("/pesquisaglobal5.png"));
            search.B_Cancela->click();
        });
    });
    search.Open(QStringLiteral("select codigo_material CODIGO, descricao DESCRICAO, unidade_estoque UNIDADE, "
                               "tipo_material TIPO from vorta_mat.material"),
                1, 2, 3, pgWordSearch, QStringLiteral("DESCRICAO"));

    // The multi-select dialog on the bank accounts, active and inactive, three of them marked.
    TF_PesquisaGlobal5Report report;
    report.parametrosPesquisa.Sql =
        QStringLiteral("select 0 SEL, c.sequencial_conta_corrente CODIGO, c.nome NOME, c.numero_conta CONTA, "
                       "case when c.ativa = 'S' then 1 else 0 end ATIVO from vorta_fin.conta_corrente c");
    report.parametrosPesquisa.utilizaMultiplasSelecao = true;
    QTimer::singleShot(300, &report, [&] {
        report.chkInativos->click();
        SlotGridModel* copy = report.cxGrid1DBTableView1;
        for (int row : {0, 2, 3})
            copy->setData(copy->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        report.cxGrid1->selectRow(1);
        QTimer::singleShot(300, &report, [&] {
            grabTo(&report, out + QStringLiteral("/pesquisaglobal5report.png"));
            report.B_Cancela->click();
        });
    });
    report.Open();
    return 0;
}
