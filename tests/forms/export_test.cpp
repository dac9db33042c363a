// The print form's exports read back from the files they write: the workbook of exportar_excel2
// (cells typed by field type, sheet names and counts over repeated exports, exact amounts), the
// text-typed workbook of exportar_excel (column subsets, widths), the PDF export, the overwrite
// questions, failed writes that keep the old file, and the chain that opens a workbook.
#include "base/dialogservice.h"
#include "base/errors.h"
#include "db/query.h"
#include "dbfixture.h"
#include "forms/printform.h"
#include "forms/spreadsheetlauncher.h"
#include "forms/workbook.h"
#include "report/report.h"
#include "scripteddialogs.h"
#include "workbookreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace ctb;

namespace {

// These texts are compared exactly with what the scripted dialogs recorded, including the space
// before each "\n". A change in the form's wording has to be matched here.
const QString kOverwrite =
    QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kFailed = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kOpenQuestion = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
const QString kNoApplication =
    QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes "
                   "softwares estão instalado!");

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of failing here.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT in a void helper returns only from the helper. The calling test goes on, with the
// failure recorded.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A launcher that records what it was asked and answers as told (the default application answers
// from the event loop, like the desktop's).
struct FakeLauncher : SpreadsheetLauncher {
    bool defaultStarts = true;
    bool officeStarts = true;
    QStringList calls;
    // Records the call, then queues the answer with the flag as it is now. The result arrives only
    // once the event loop runs, never during the call, and later changes to defaultStarts do not
    // alter an answer already queued.
    void openWithDefaultApplication(const QString& file, std::function<void(bool)> done) override {
        calls << QStringLiteral("default ") + file;
        QMetaObject::invokeMethod(
            qApp, [done, ok = defaultStarts] { done(ok); }, Qt::QueuedConnection);
    }
    // Unlike the default application, the office suite answers at once, through its return value.
    bool openWithOfficeSuite(const QString& file) override {
        calls << QStringLiteral("office ") + file;
        return officeStarts;
    }
};

// Installs the launcher for the scope's lifetime and sets it back to nullptr on destruction, so no
// later test reaches a destroyed launcher.
struct LauncherScope {
    explicit LauncherScope(SpreadsheetLauncher& l) { setSpreadsheetLauncher(&l); }
    ~LauncherScope() { setSpreadsheetLauncher(nullptr); }
};

// Files larger than `bytes` cannot be written while it lives: a full disk, for this process.
class FileSizeLimit {
public:
    // Saves the current limit, then ignores SIGXFSZ. A write past the limit then fails with an
    // error instead of killing the process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit first and the previous signal handler after it.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

struct LocaleScope {
    // Default-constructed, so it holds the default locale as it was before the constructor body
    // changes it.
    QLocale saved;
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(saved); }
};

// Four rows of every field type the exports tell apart; the second row is all nulls. The first
// amount is a sum with binary noise (62687.35 + 403860.47 = 466547.81999999995 in doubles).
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.exec(QStringLiteral("create table MOVIMENTO (ORDEM integer, VALOR number, QTD integer, "
                               "DATA_MOVIMENTO date, NOME varchar2(40))"));
        // Builds a value for the DATE column through dateTimeToJulian; the hour and minute default
        // to midnight.
        const auto day = [](int y, int m, int d, int h = 0, int min = 0) {
            return dateTimeToJulian(QDateTime(QDate(y, m, d), QTime(h, min)));
        };
        const QString insert = QStringLiteral("insert into MOVIMENTO values (?, ?, ?, ?, ?)");
        // The noisy sum goes in as it is, so the writers' rounding of amounts is exercised.
        db.exec(insert, {1, 62687.35 + 403860.47, 3, day(2024, 3, 15), QStringLiteral("Receita de vendas")});
        // The all-null row, which tests how each export writes a null of every field type.
        db.exec(insert, {2, QVariant(), QVariant(), QVariant(), QVariant()});
        // A NOME of digits with leading zeros, which only exportar_excel turns into a number.
        db.exec(insert, {3, -217379.97, 12, day(2024, 12, 31, 10, 30), QStringLiteral("00123")});
        // A negative quantity, and a NOME that is text shaped like a date.
        db.exec(insert, {4, 0.5, -7, day(2000, 2, 29), QStringLiteral("15/03/2024")});
        // ORDEM is left out of the select. Columns A to D are therefore VALOR, QTD, DATA_MOVIMENTO
        // and NOME, and rows 2 to 5 hold ORDEM 1 to 4.
        query.setSqlText(
            QStringLiteral("select VALOR, QTD, DATA_MOVIMENTO, NOME from MOVIMENTO order by ORDEM"));
        query.open();
        ASSERT_EQ(query.recordCount(), 4);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Members are destroyed in reverse order. The form goes first, while the dialog and launcher
    // scopes are still installed, and each scope is declared after the object it installs.
    test::ErpDatabase db;
    TQuery query;
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    FakeLauncher launcher;
    LauncherScope launcherScope{launcher};
    TF_Print_Form5 form;
};

// ---- exportar_excel2 ---------------------------------------------------------------------------------

TEST_F(ExportTest, Excel2WritesCellsTypedByTheFieldType) {
    // Answering No to the open question, so nothing is launched and the launcher's calls stay
    // empty.
    dialogs.messageAnswers.enqueue(QMessageBox::No);
    form.exportar_excel2(&query, path(QStringLiteral("mov.xlsx")));
    ASSERT_EQ(dialogs.messageTexts(), QStringList{kOpenQuestion});
    EXPECT_EQ(dialogs.messages.first().title, QStringLiteral(".:: Processo Concluído ::."));
    EXPECT_EQ(dialogs.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(query.eof()) << "the export leaves the query after its last row";

    const test::Workbook book = test::readWorkbook(path(QStringLiteral("mov.xlsx")));
    // A single export on a new form gives the data sheet plus one empty sheet.
    ASSERT_EQ(book.names(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    EXPECT_TRUE(book.sheets[1].cells.isEmpty());
    const test::WorkbookSheet& s = book.sheets[0];
    // `value` holds a number for numeric cells, or the text or ISO date-time otherwise. `format`
    // is checked only when given.
    struct Expected {
        const char* ref;
        const char* kind;
        QVariant value; // number, or the text / ISO date-time
        const char* format = nullptr;
    };
    // Row 1 holds the headers. Rows 2 to 5 follow the query's rows, with row 3 the nulls.
    const Expected cells[] = {
        {"A1", "text", "VALOR"},
        {"B1", "text", "QTD"},
        {"C1", "text", "DATA_MOVIMENTO"},
        {"D1", "text", "NOME"},
        {"A2", "float", 466547.82},
        {"B2", "int", 3},
        {"C2", "date", "2024-03-15T00:00:00", "dd/mm/yyyy"},
        {"D2", "text", "Receita de vendas"},
        // nulls: numbers read as 0, a date as the zero date-time, a text as an empty cell
        {"A3", "int", 0},
        {"B3", "int", 0},
        {"C3", "date", "1899-12-30T00:00:00", "dd/mm/yyyy"},
        {"A4", "float", -217379.97},
        {"B4", "int", 12},
        {"C4", "date", "2024-12-31T10:30:00", "dd/mm/yyyy hh:mm:ss"},
        {"D4", "text", "00123"}, // a text that looks like a number stays text here
        {"A5", "float", 0.5},
        {"B5", "int", -7},
        {"C5", "date", "2000-02-29T00:00:00", "dd/mm/yyyy"},
        {"D5", "text", "15/03/2024"},
    };
    for (const Expected& e : cells) {
        const QString ref = QString::fromLatin1(e.ref);
        SCOPED_TRACE(e.ref);
        ASSERT_TRUE(s.has(ref));
        EXPECT_EQ(s.kind(ref), QString::fromLatin1(e.kind));
        // Whether the expected value is a number decides whether the cell is compared as a double
        // or as text. Doubles are compared exactly, because the writer stores rounded amounts.
        const bool numeric = e.value.typeId() == QMetaType::Double || e.value.typeId() == QMetaType::Int;
        if (numeric) {
            EXPECT_EQ(s.value(ref).toDouble(), e.value.toDouble());
        } else {
            EXPECT_EQ(s.value(ref).toString(), e.value.toString());
        }
        if (e.format) {
            EXPECT_EQ(s.format(ref), QString::fromLatin1(e.format));
        }
    }
    // D3 is absent because a null text leaves no cell. A6 is absent because there are only four
    // data rows.
    EXPECT_FALSE(s.has(QStringLiteral("D3")));
    EXPECT_FALSE(s.has(QStringLiteral("A6")));
    // numberText is the number as written into the file: "466547.82", not the double's longer
    // expansion.
    EXPECT_EQ(s.numberText(QStringLiteral("A2")), QStringLiteral("466547.82"))
        << "no binary noise in the cell";
    EXPECT_TRUE(launcher.calls.isEmpty()) << "declined: nothing opened";
}

// Export n on the same form gives n + 1 sheets: the first gives 2 sheets and the third gives 4.
TEST_F(ExportTest, Excel2OnOneFormAddsAnEmptySheetPerEarlierExport) {
    for (int i = 0; i < 3; ++i)
        form.exportar_excel2(&query, path(QStringLiteral("mov%1.xlsx").arg(i + 1)));
    const auto names = [&](const QString& file) { return test::readWorkbook(path(file)).names(); };
    EXPECT_EQ(names(QStringLiteral("mov1.xlsx")),
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    EXPECT_EQ(names(QStringLiteral("mov3.xlsx")),
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3"),
                           QStringLiteral("Sheet4")}));
    const test::Workbook third = test::readWorkbook(path(QStringLiteral("mov3.xlsx")));
    ASSERT_FALSE(third.sheets.isEmpty());
    EXPECT_EQ(third.sheets[0].value(QStringLiteral("D2")).toString(), QStringLiteral("Receita de vendas"))
        << "each export writes every row again";

    // A new form starts counting again, with two sheets.
    TF_Print_Form5 other; // another form starts over
    other.exportar_excel2(&query, path(QStringLiteral("outro.xlsx")));
    EXPECT_EQ(names(QStringLiteral("outro.xlsx")).size(), 2);
}

// Only the open question appears, with no overwrite question. The old bytes are replaced by a
// readable workbook of two sheets.
TEST_F(ExportTest, Excel2ReplacesAnExistingFileWithoutAsking) {
    writeFile(path(QStringLiteral("mov.xlsx")), "conteúdo anterior");
    form.exportar_excel2(&query, path(QStringLiteral("mov.xlsx")));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{kOpenQuestion});
    EXPECT_EQ(test::readWorkbook(path(QStringLiteral("mov.xlsx"))).sheets.size(), 2);
}

TEST_F(ExportTest, Excel2FailuresShowTheOneMessageAndKeepTheOldFile) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> cleanUp;
    };
    // Held outside the lambdas, so arrange can create the limit and cleanUp can reset it.
    std::unique_ptr<FileSizeLimit> limit;
    const Case cases[] = {
        {"a text longer than a cell holds",
         [&] {
             db.exec(QStringLiteral("update MOVIMENTO set NOME = ? where ORDEM = 3"), {QString(40000, u'x')});
             // Reopened so the query sees the update before the export walks it.
             query.open();
         },
         [&] {
             // Puts the original value back and reopens the query, so later cases start from the
             // fixture's data.
             db.exec(QStringLiteral("update MOVIMENTO set NOME = '00123' where ORDEM = 3"));
             query.open();
         }},
        {"a full disk", [&] { limit = std::make_unique<FileSizeLimit>(2048); }, [&] { limit.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path(QStringLiteral("mov.xlsx"));
        writeFile(target, "conteúdo anterior");
        dialogs.messages.clear();
        c.arrange();
        // exportar_excel2 reports a failure only through the message; nothing escapes to the
        // caller.
        EXPECT_NO_THROW(form.exportar_excel2(&query, target));
        // Cleaned up before the file is read back, so the limit and the long text cannot affect
        // the checks.
        c.cleanUp();
        EXPECT_EQ(dialogs.messageTexts(), QStringList{kFailed});
        EXPECT_EQ(dialogs.messages.first().icon, MsgIcon::Information);
        // The old content survives, so the target is not touched before a write has succeeded.
        EXPECT_EQ(readAll(target), QByteArray("conteúdo anterior"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mov.xlsx")})
            << "no temporary file is left beside the target";
    }
    // a folder that cannot hold the file, and no query at all: the same message, nothing raised
    dialogs.messages.clear();
    // A regular file named "arquivo" makes the path "arquivo/mov.xlsx" impossible to create.
    writeFile(path(QStringLiteral("arquivo")), "x");
    EXPECT_NO_THROW(form.exportar_excel2(&query, path(QStringLiteral("arquivo/mov.xlsx"))));
    // Even a null query produces the same failure message, and no file is created.
    EXPECT_NO_THROW(form.exportar_excel2(nullptr, path(QStringLiteral("nada.xlsx"))));
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{kFailed, kFailed}));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nada.xlsx"))));
}

TEST_F(ExportTest, OpeningTheWorkbookTriesTheDefaultApplicationThenTheOfficeSuiteThenWarns) {
    struct Case {
        bool defaultStarts;
        bool officeStarts;
        QStringList calls; // after the file name
        bool warned;
    };
    // In each case the default application is tried first. The office suite is tried only when
    // that fails, and the warning appears only when both fail.
    const Case cases[] = {
        {true, true, {QStringLiteral("default")}, false},
        {false, true, {QStringLiteral("default"), QStringLiteral("office")}, false},
        {false, false, {QStringLiteral("default"), QStringLiteral("office")}, true},
    };
    const QString file = path(QStringLiteral("mov.xlsx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.join(u' ').toStdString() + (c.warned ? " warned" : ""));
        launcher.calls.clear();
        launcher.defaultStarts = c.defaultStarts;
        launcher.officeStarts = c.officeStarts;
        dialogs.messages.clear();
        // Answering Yes to the open question starts the launch chain.
        dialogs.messageAnswers.enqueue(QMessageBox::Yes);
        EXPECT_NO_THROW(form.exportar_excel2(&query, file));
        // the export has returned while the desktop has not answered yet: nothing waits for it
        EXPECT_EQ(launcher.calls, QStringList{QStringLiteral("default ") + file});
        // Processing events delivers the queued answer, and with it the decision whether the
        // office suite is tried.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QStringList expected;
        for (const QString& call : c.calls)
            expected << call + u' ' + file;
        EXPECT_EQ(launcher.calls, expected);
        QStringList texts{kOpenQuestion};
        if (c.warned)
            texts << kNoApplication;
        EXPECT_EQ(dialogs.messageTexts(), texts);
        // The warning has its own title and a Warning icon, distinct from the open question.
        if (c.warned) {
            EXPECT_EQ(dialogs.messages.last().title, QStringLiteral(".:: Advertência ::."));
            EXPECT_EQ(dialogs.messages.last().icon, MsgIcon::Warning);
        }
    }
}

// The desktop's own launcher, with stand-ins for the desktop's programs on the PATH.
TEST(DesktopLauncher, AsksTheDesktopForTheDefaultApplicationAndFallsBackToTheOfficeSuite) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString marker = bin.filePath(QStringLiteral("started"));
    const QString file = bin.filePath(QStringLiteral("mov.xlsx"));
    // Writes a shell script into the temporary bin folder and makes it executable by its owner
    // only.
    const auto script = [&](const QString& name, const QString& body) {
        const QString p = bin.filePath(name);
        writeFile(p, ("#!/bin/sh\n" + body + "\n").toUtf8());
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // Each case starts with no scripts and no marker, so a program left over from the previous
    // case cannot answer.
    const auto removeAll = [&] {
        for (const char* name : {"xdg-mime", "xdg-open", "libreoffice", "started"})
            QFile::remove(bin.filePath(QString::fromLatin1(name)));
    };
    struct Case {
        const char* what;
        const char* mimeAnswer; // nullptr: no xdg-mime at all
        bool office;
        const char* started; // what the marker holds, nullptr: nothing starts and the user is warned
    };
    const Case cases[] = {
        {"a default application", "libreoffice-calc.desktop", true, "xdg-open"},
        {"no default application", "", true, "libreoffice"},
        {"no desktop tools", nullptr, true, "libreoffice"},
        {"nothing installed", nullptr, false, nullptr},
    };
    // PATH holds only the temporary folder, so only these scripts can be found. It is put back
    // after the loop.
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeAll();
        // xdg-mime prints the scripted answer, and an empty answer means no default application.
        // xdg-open writes its name and the file into the marker.
        if (c.mimeAnswer) {
            script(QStringLiteral("xdg-mime"),
                   QStringLiteral("echo '%1'").arg(QString::fromLatin1(c.mimeAnswer)));
            script(QStringLiteral("xdg-open"), QStringLiteral("echo \"xdg-open $1\" > '%1'").arg(marker));
        }
        if (c.office)
            script(QStringLiteral("libreoffice"),
                   QStringLiteral("echo \"libreoffice $1\" > '%1'").arg(marker));
        DesktopSpreadsheetLauncher desktop;
        bool answered = false, started = false;
        // The same chain the form uses: the office suite is tried only when the default
        // application reports failure.
        desktop.openWithDefaultApplication(file, [&](bool ok) {
            answered = true;
            started = ok || desktop.openWithOfficeSuite(file);
        });
        // The answer comes back asynchronously, so this waits up to 30 seconds for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
        if (c.started) {
            EXPECT_TRUE(started);
            // The scripts run as separate processes, so this waits for the marker before reading
            // it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !readAll(marker).isEmpty(); }, 30000));
            EXPECT_EQ(readAll(marker).trimmed(), QByteArray(c.started) + ' ' + file.toLocal8Bit());
        } else {
            EXPECT_FALSE(started);
        }
    }
    qputenv("PATH", savedPath);
}

// ---- exportar_excel ----------------------------------------------------------------------------------

TEST_F(ExportTest, ExcelTypesCellsByTheirTextAndGrowsColumnWidths) {
    // The pt-BR locale makes the texts use a decimal comma, which exportar_excel still has to
    // recognise as a number.
    LocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A column count of 0 exports every column, as the next test shows.
    form.exportar_excel(&query, path(QStringLiteral("mov.xlsx")), 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{kExported});
    EXPECT_EQ(dialogs.messages.first().icon, MsgIcon::Information);

    const test::Workbook book = test::readWorkbook(path(QStringLiteral("mov.xlsx")));
    ASSERT_EQ(book.sheets.size(), 1);
    const test::WorkbookSheet& s = book.sheets[0];
    // The texts under pt-BR: "466547,82" "3" "15/03/2024" "Receita de vendas"; nulls; "-217379,97" "12"
    // "31/12/2024 10:30:00" "00123"; "0,5" "-7" "29/02/2000" "15/03/2024".
    EXPECT_EQ(s.kind(QStringLiteral("A2")), QStringLiteral("float"));
    EXPECT_EQ(s.numberText(QStringLiteral("A2")), QStringLiteral("466547.82"));
    EXPECT_EQ(s.value(QStringLiteral("B2")).toInt(), 3);
    EXPECT_EQ(s.value(QStringLiteral("C2")).toString(), QStringLiteral("2024-03-15T00:00:00"));
    EXPECT_EQ(s.kind(QStringLiteral("D2")), QStringLiteral("text"));
    // A null becomes an empty text, and an empty text leaves no cell at all.
    for (const char* ref : {"A3", "B3", "C3", "D3"})
        EXPECT_FALSE(s.has(QString::fromLatin1(ref))) << ref << ": a null is an empty text";
    EXPECT_EQ(s.value(QStringLiteral("A4")).toDouble(), -217379.97);
    EXPECT_EQ(s.value(QStringLiteral("C4")).toString(), QStringLiteral("2024-12-31T10:30:00"));
    EXPECT_EQ(s.kind(QStringLiteral("D4")), QStringLiteral("int"))
        << "a code with leading zeros becomes a number";
    EXPECT_EQ(s.value(QStringLiteral("D4")).toInt(), 123);
    EXPECT_EQ(s.value(QStringLiteral("A5")).toDouble(), 0.5);
    EXPECT_EQ(s.value(QStringLiteral("B5")).toInt(), -7);
    EXPECT_EQ(s.kind(QStringLiteral("D5")), QStringLiteral("date")) << "a text that looks like a date";
    EXPECT_EQ(s.value(QStringLiteral("D5")).toString(), QStringLiteral("2024-03-15T00:00:00"));

    // Widths, from 8.43: A header 5 stays, "466547,82" (9) -> 19, "-217379,97" (10) fits;
    // B never exceeds; C header "DATA_MOVIMENTO" (14) -> 17, "31/12/2024 10:30:00" (19) -> 29;
    // D header 4 stays, "Receita de vendas" (17) -> 27, then everything fits.
    EXPECT_EQ(s.widths.value(u"A").toDouble(), 19.0);
    // No value in column B grows past the starting width, so no width is written for it.
    EXPECT_FALSE(s.widths.contains(u"B"));
    EXPECT_EQ(s.widths.value(u"C").toDouble(), 29.0);
    EXPECT_EQ(s.widths.value(u"D").toDouble(), 27.0);
}

TEST_F(ExportTest, ExcelExportsTheLeadingColumnsAskedFor) {
    struct Case {
        int columns;
        QStringList headers;
    };
    const Case cases[] = {
        {2, {QStringLiteral("VALOR"), QStringLiteral("QTD")}},
        {0,
         {QStringLiteral("VALOR"), QStringLiteral("QTD"), QStringLiteral("DATA_MOVIMENTO"),
          QStringLiteral("NOME")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const QString file = path(QStringLiteral("cols%1.xlsx").arg(c.columns));
        form.exportar_excel(&query, file, c.columns);
        // value(0) returns an empty sheet when there is none, so a missing sheet fails the
        // comparisons instead of indexing out of range.
        const test::WorkbookSheet s = test::readWorkbook(file).sheets.value(0);
        QStringList headers;
        // E1 is included so that an extra exported column would show up in the headers.
        for (const char* ref : {"A1", "B1", "C1", "D1", "E1"})
            if (s.has(QString::fromLatin1(ref)))
                headers << s.value(QString::fromLatin1(ref)).toString();
        EXPECT_EQ(headers, c.headers);
        // Row 2 reaches column C only when every column was exported.
        EXPECT_EQ(s.has(QStringLiteral("C2")), c.columns == 0);
    }
}

// The selection matches no rows: the single sheet has no cells, not even headers, and the success
// message still appears.
TEST_F(ExportTest, ExcelOfAnEmptyQueryWritesAnEmptyWorkbook) {
    query.setSqlText(QStringLiteral("select VALOR, NOME from MOVIMENTO where ORDEM > 10"));
    query.open();
    form.exportar_excel(&query, path(QStringLiteral("vazio.xlsx")), 0);
    const test::Workbook book = test::readWorkbook(path(QStringLiteral("vazio.xlsx")));
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_TRUE(book.sheets[0].cells.isEmpty());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{kExported});
}

// ---- overwrite questions (exportar_excel and exportar_pdf) ---------------------------------------------

std::unique_ptr<TppReport> smallReport(int lines) {
    // With a page of 100, margins of 5 and detail rows of 5, at most 18 rows fit on a page. The 40
    // and 400 lines used below therefore take several pages.
    auto report = std::make_unique<TppReport>();
    report->setDefinition(report::ReportDefinition::fromJson(R"({
      "page": {"width": 100, "height": 100, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
      "dataSource": "Q",
      "detail": {"height": 5, "elements": [{"type": "dbtext", "name": "txt", "column": "LINHA", "left": 0, "top": 0}]}
    })"));
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= lines; ++i)
        rows.append({QStringLiteral("Linha %1 do relatório de teste").arg(i)});
    // Registered under "Q", the name the definition's dataSource refers to.
    report->setDataSource(QStringLiteral("Q"), std::make_shared<report::MemoryDataSource>(
                                                   QStringList{QStringLiteral("LINHA")}, rows));
    return report;
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    auto report = smallReport(40);
    struct Case {
        const char* what;
        std::function<void(const QString&)> run;
        // "PK" is the zip header every workbook starts with, and "%PDF" the PDF one.
        QByteArray magic; // what the written file starts with
    };
    const Case cases[] = {
        {"exportar_excel", [&](const QString& f) { form.exportar_excel(&query, f, 0); }, QByteArray("PK")},
        {"exportar_pdf", [&](const QString& f) { form.exportar_pdf(report.get(), f); }, QByteArray("%PDF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same name, with no extension, serves both exports.
        const QString file = path(QStringLiteral("existente"));
        writeFile(file, "conteúdo anterior");

        dialogs.messages.clear();
        // Answering No keeps the old bytes, and no other message follows.
        dialogs.messageAnswers.enqueue(QMessageBox::No);
        c.run(file);
        EXPECT_EQ(dialogs.messageTexts(), QStringList{kOverwrite}) << "No: no other message";
        EXPECT_EQ(dialogs.messages.first().icon, MsgIcon::Warning);
        EXPECT_EQ(dialogs.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(readAll(file), QByteArray("conteúdo anterior"));

        dialogs.messages.clear();
        // Answering Yes overwrites the file and shows the success message.
        dialogs.messageAnswers.enqueue(QMessageBox::Yes);
        c.run(file);
        EXPECT_EQ(dialogs.messageTexts(), (QStringList{kOverwrite, kExported}));
        EXPECT_TRUE(readAll(file).startsWith(c.magic));

        dialogs.messages.clear();
        // After the file is removed, the export writes without asking.
        QFile::remove(file);
        c.run(file); // a new file: no question
        EXPECT_EQ(dialogs.messageTexts(), QStringList{kExported});
    }
    // After the exports, the report keeps its PDF device and target file, with the print dialog
    // off.
    EXPECT_EQ(report->DeviceType, TppReport::dtPDFFile) << "the report keeps the PDF device";
    EXPECT_EQ(report->TextFileName, path(QStringLiteral("existente")));
    EXPECT_FALSE(report->ShowPrintDialog);
}

TEST_F(ExportTest, AFailedWriteRaisesAndKeepsTheOldFile) {
    // 400 lines make the PDF far larger than the 4096-byte limit used below.
    auto report = smallReport(400);
    struct Case {
        const char* what;
        std::function<void(const QString&)> run;
    };
    const Case cases[] = {
        {"exportar_excel",
         [&](const QString& f) {
             // The same too-long text that exportar_excel2 only reports makes exportar_excel raise
             // Error.
             db.exec(QStringLiteral("update MOVIMENTO set NOME = ? where ORDEM = 3"), {QString(40000, u'x')});
             query.open();
             form.exportar_excel(&query, f, 0);
         }},
        {"exportar_pdf",
         [&](const QString& f) {
             // The limit lives only for the export call, so the file check afterwards can read
             // normally.
             FileSizeLimit full(4096);
             form.exportar_pdf(report.get(), f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("existente"));
        writeFile(file, "conteúdo anterior");
        dialogs.messages.clear();
        dialogs.messageAnswers.enqueue(QMessageBox::Yes);
        // The user agreed to overwrite, yet the failed write raises and leaves the old file as it
        // was.
        EXPECT_THROW(c.run(file), Error);
        EXPECT_EQ(dialogs.messageTexts(), QStringList{kOverwrite}) << "no success message";
        EXPECT_EQ(readAll(file), QByteArray("conteúdo anterior"));
        // Only the original file remains, so no partial file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("existente")});
    }
}

// ---- the workbook writer on its own ---------------------------------------------------------------------

TEST(WorkbookWriter, AmountsAreStoredWithoutBinaryNoise) {
    // exactAmount keeps 15 significant digits. For example, 0.1 + 0.2 becomes 0.3.
    struct Case {
        double value;
        double exact;
    };
    // Each sum carries noise in doubles; the cell holds the double nearest its 15 significant digits.
    const Case cases[] = {
        {62687.35 + 403860.47, 466547.82},          // 466547.81999999995
        {165704.42104 + 51675.54841, 217379.96945}, // 217379.96944999998
        {0.1 + 0.2, 0.3},                           // 0.30000000000000004
        {100.10 + 200.20, 300.3},                   // 300.29999999999995
        {-(0.1 + 0.2), -0.3},
        {123456789012.34, 123456789012.34}, // 14 digits pass unchanged
        {1e-7, 1e-7},
        {-0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exact);
        EXPECT_EQ(xlsx::exactAmount(c.value), c.exact);
        // A negative zero comes back as positive zero, because signbit must be false wherever the
        // expected value is 0.
        EXPECT_FALSE(std::signbit(xlsx::exactAmount(c.value)) && c.exact == 0.0);
    }
}

// serialOf counts days from the spreadsheet's zero date. The time is a fraction of a day: 18:00
// adds 18/24 = 0.75, giving 45366.75.
TEST(WorkbookWriter, SerialNumbersFollowTheSpreadsheetCalendar) {
    struct Case {
        QDateTime value;
        double serial;
    };
    const Case cases[] = {
        {QDateTime(), 0.0}, // the zero date-time
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 1.0},
        {QDateTime(QDate(1900, 2, 28), QTime(0, 0)), 59.0},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61.0}, // 60 is the 29/02/1900 that never was
        {QDateTime(QDate(2024, 3, 15), QTime(0, 0)), 45366.0},
        {QDateTime(QDate(2024, 3, 15), QTime(18, 0)), 45366.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(xlsx::serialOf(c.value), c.serial);
    }
}

} // namespace
