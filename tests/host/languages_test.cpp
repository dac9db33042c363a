// Interface languages: the translation table's byte format, the print form's table, the language
// component and dispatcher, the LANGUAGE parameter through DBSync and the report exports, and Qt's
// standard texts with the overrides of "traducaodevexpress.ini".

#include "db/datamodule.h"
#include "forms/printform.h"
#include "host/entrypoints.h"
#include "lang/localizer.h"
#include "host/moduleapp.h"
#include "host/reportforms.h"
#include "lang/silang.h"
#include "testdatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace ctb;
using lang::Entry;
using lang::Section;
using lang::TranslationTable;
namespace entry = ctb::host::entry;

// UTF-16 little-endian bytes of a text, written out by hand in the tests below.
QByteArray utf16le(const QString& text) {
    // Each UTF-16 code unit of the QString becomes two bytes, low byte first, and no byte-order
    // mark is put in front. For example "s" (0x0073) gives 73 00 and "ó" (0x00F3) gives F3 00. A
    // character outside the basic plane is already two surrogate code units in a QString, so it
    // comes out as four bytes.
    QByteArray bytes;
    for (QChar c : text) {
        // The char() conversion keeps only the low 8 bits, and the shift on the next line keeps
        // the high 8, so no byte is lost for any code unit.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The eleven section headers, each followed by CR LF, with `body` after the header it names.
QString tableText(const QMap<QString, QString>& bodies) {
    // The eleven headers in the one order the reader accepts. The malformed-table test below shows
    // that a missing, repeated or reordered header is refused, so this list is what a well-formed
    // table looks like.
    const char* names[] = {"stCaptions_Unicode",    "stHints_Unicode",        "stDisplayLabels_Unicode",
                           "stFonts_Unicode",       "stMultiLines_Unicode",   "stDlgsCaptions_Unicode",
                           "stStrings_Unicode",     "stOtherStrings_Unicode", "stLocales_Unicode",
                           "stCollections_Unicode", "stCharSets_Unicode"};
    QString text;
    for (const char* name : names)
        text += QLatin1String(name) + QStringLiteral("\r\n") + bodies.value(QLatin1String(name));
    return text;
}

// --- table format ------------------------------------------------------------------------------------

TEST(TranslationTableFormat, WritesTheDocumentedBytesAndReadsThemBack) {
    // Every section written, the empty ones too; an empty text is nothing between two delimiters.
    TranslationTable table;
    // Each Entry pairs a key with three texts in the order Portuguese, Spanish, English, as the
    // print form rows below show. An empty QString stands for a missing translation.
    table[Section::Captions] = {
        {QStringLiteral("B_Sair"),
         {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")}},
        {QStringLiteral("TF_X"), {QStringLiteral("Relatório"), QString(), QString()}}};
    table[Section::Hints] = {
        {QStringLiteral("B_Sair"), {QStringLiteral("Fechar"), QString(), QStringLiteral("Close")}}};
    table[Section::DisplayLabels] = {
        {QStringLiteral("Q_CODIGO"),
         {QStringLiteral("Código"), QStringLiteral("Código"), QStringLiteral("Code")}}};
    table[Section::Fonts] = {
        {QStringLiteral("B_Sair"), {QStringLiteral("Liberation Sans"), QString(), QString()}}};
    table[Section::MultiLines] = {
        {QStringLiteral("Memo1"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}};
    table[Section::DlgsCaptions] = {
        {QStringLiteral("Yes"), {QStringLiteral("&Yes"), QStringLiteral("&Sí"), QStringLiteral("&Yes")}}};
    table[Section::Strings] = {
        {QStringLiteral("sMsg"), {QStringLiteral("Olá"), QStringLiteral("Hola"), QStringLiteral("Hi")}}};
    table[Section::OtherStrings] = {{QStringLiteral("E.Text"), {QStringLiteral("x"), QString(), QString()}}};
    // stLocales_Unicode stays empty.
    table[Section::Collections] = {
        {QStringLiteral("G.Col0"),
         {QStringLiteral("Nome"), QStringLiteral("Nombre"), QStringLiteral("Name")}}};
    // Only the English text is empty here, so the written line ends with two delimiters back to
    // back.
    table[Section::CharSets] = {
        {QStringLiteral("TF_X"),
         {QStringLiteral("ANSI_CHARSET"), QStringLiteral("DEFAULT_CHARSET"), QString()}}};

    // U+0001 separates fields. A line is the key, then each of the three texts closed by a
    // delimiter, then CR LF. TF_X with only "Relatório" becomes TF_X d Relatório d d d CR LF: an
    // empty text is just two delimiters with nothing between them.
    const QString d = QStringLiteral("\u0001");
    const QString text = tableText({
        {QStringLiteral("stCaptions_Unicode"), "B_Sair" + d + "&Sair" + d + "&Salir" + d + "E&xit" + d +
                                                   "\r\n" + "TF_X" + d + "Relatório" + d + d + d + "\r\n"},
        {QStringLiteral("stHints_Unicode"), "B_Sair" + d + "Fechar" + d + d + "Close" + d + "\r\n"},
        {QStringLiteral("stDisplayLabels_Unicode"),
         "Q_CODIGO" + d + "Código" + d + "Código" + d + "Code" + d + "\r\n"},
        {QStringLiteral("stFonts_Unicode"), "B_Sair" + d + "Liberation Sans" + d + d + d + "\r\n"},
        {QStringLiteral("stMultiLines_Unicode"), "Memo1" + d + "a" + d + "b" + d + "c" + d + "\r\n"},
        {QStringLiteral("stDlgsCaptions_Unicode"), "Yes" + d + "&Yes" + d + "&Sí" + d + "&Yes" + d + "\r\n"},
        {QStringLiteral("stStrings_Unicode"), "sMsg" + d + "Olá" + d + "Hola" + d + "Hi" + d + "\r\n"},
        {QStringLiteral("stOtherStrings_Unicode"), "E.Text" + d + "x" + d + d + d + "\r\n"},
        {QStringLiteral("stCollections_Unicode"),
         "G.Col0" + d + "Nome" + d + "Nombre" + d + "Name" + d + "\r\n"},
        {QStringLiteral("stCharSets_Unicode"),
         "TF_X" + d + "ANSI_CHARSET" + d + "DEFAULT_CHARSET" + d + d + "\r\n"},
    });
    // The expected bytes are built by hand from the text, independent of writeTable, so the
    // comparison below checks the format itself and not one writer against itself.
    const QByteArray expected = utf16le(text);
    // The first two characters, 's' and 't' of stCaptions_Unicode, must be 73 00 74 00. This
    // proves the bytes start with the first header, carry no FE FF mark and put the low byte
    // first.
    ASSERT_EQ(expected.left(4), QByteArray("s\0t\0", 4)) << "no byte-order mark, low byte first";

    // The written bytes must also include the header of stLocales_Unicode, which has no entries.
    const QByteArray written = lang::writeTable(table);
    EXPECT_EQ(written, expected);
    const TranslationTable read = lang::readTable(expected);
    // The equality covers every section, keys, texts and order, so any field the reader drops or
    // shifts fails here.
    EXPECT_TRUE(read == table);
    EXPECT_TRUE(read[Section::Locales].isEmpty());
    // Writing back what was read gives the same bytes, so a stored table survives a read and
    // rewrite unchanged.
    EXPECT_EQ(lang::writeTable(read), expected) << "byte for byte";
}

TEST(TranslationTableFormat, MalformedTablesAreRefusedWithTheReason) {
    const QString d = QStringLiteral("\u0001");
    const QString good = tableText(
        {{QStringLiteral("stCaptions_Unicode"), "B_Sair" + d + "a" + d + "b" + d + "c" + d + "\r\n"}});
    // The base text must be valid, so each case below fails only because of its own change.
    ASSERT_NO_THROW(lang::readTable(utf16le(good)));
    QString missingFonts = good;
    // Removing the header with its CR LF drops the whole line, so the reader meets
    // stMultiLines_Unicode where stFonts_Unicode should come.
    missingFonts.remove(QStringLiteral("stFonts_Unicode\r\n"));
    QString swapped = good;
    swapped.replace(QStringLiteral("stHints_Unicode\r\nstDisplayLabels_Unicode"),
                    QStringLiteral("stDisplayLabels_Unicode\r\nstHints_Unicode"));
    struct Case {
        const char* name;
        QByteArray bytes;
        // The reason is a fragment of the Portuguese message, matched as a substring, so the line
        // prefix may or may not be part of it.
        const char* reason;
    };
    const Case cases[] = {
        {"odd byte count", utf16le(good) + QByteArray(1, 'x'), "número ímpar de bytes"},
        {"byte-order mark", utf16le(QChar(0xFEFF) + good), "marca de ordem de bytes"},
        {"missing section", utf16le(missingFonts), "falta a seção stFonts_Unicode"},
        {"last sections missing", utf16le(QStringLiteral("stCaptions_Unicode\r\n")),
         "falta a seção stHints_Unicode"},
        {"empty text", QByteArray(), "falta a seção stCaptions_Unicode"},
        {"sections out of order", utf16le(swapped),
         "linha 3: falta a seção stHints_Unicode antes da seção stDisplayLabels_Unicode"},
        {"three delimiters",
         utf16le(tableText({{QStringLiteral("stHints_Unicode"), "B_Sair" + d + "a" + d + "b" + d + "\r\n"}})),
         "linha 3: uma entrada tem 4 campos"},
        {"five delimiters",
         utf16le(tableText({{QStringLiteral("stHints_Unicode"),
                             "B_Sair" + d + "a" + d + "b" + d + "c" + d + "e" + d + "\r\n"}})),
         "a linha tem 5 delimitadores"},
        {"last field not closed",
         utf16le(tableText(
             {{QStringLiteral("stHints_Unicode"), "B_Sair" + d + "a" + d + "b" + d + "c" + d + "c\r\n"}})),
         "uma entrada tem 4 campos"},
        {"entry before any header", utf16le("B_Sair" + d + "a" + d + "b" + d + "c" + d + "\r\n" + good),
         "linha 1: entrada antes do primeiro"},
        {"entry without a key",
         utf16le(tableText({{QStringLiteral("stHints_Unicode"), d + "a" + d + "b" + d + "c" + d + "\r\n"}})),
         "linha 3: entrada sem chave"},
        {"unknown section", utf16le(QStringLiteral("stCaptions\r\n")), "seção desconhecida \"stCaptions\""},
        {"repeated section", utf16le(good + QStringLiteral("stCharSets_Unicode\r\n")),
         "linha 13: seção stCharSets_Unicode repetida"},
        {"LF without CR",
         utf16le(QString(good).replace(QStringLiteral("stHints_Unicode\r\n"),
                                       QStringLiteral("stHints_Unicode\n"))),
         "quebra de linha que não é CR LF"},
        {"last line without CR LF", utf16le(good.chopped(2)), "a última linha não termina com CR LF"},
    };
    // Every case must throw TableFormatError. A case that parses is recorded as a failure and the
    // loop goes on to the next case.
    for (const Case& c : cases) {
        // The case name is attached to any failure in this iteration, so a broken message points
        // at the case that produced it.
        SCOPED_TRACE(c.name);
        try {
            lang::readTable(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const lang::TableFormatError& e) {
            // e.what() is streamed as well, so the full message shows when the fragment is not
            // found.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.what();
            // Every refusal, whatever the reason, must begin with the same prefix.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Tabela de tradução inválida"))) << e.what();
        }
    }
}

TEST(TranslationTableFormat, TextsThatWouldBreakTheFormatAreNotWritten) {
    // A CR LF or lone LF would split the entry across lines, and U+0001 would add a field. The
    // test requires writeTable to throw on all three rather than produce a table that readTable
    // would refuse.
    for (const QString& text :
         {QStringLiteral("a\r\nb"), QStringLiteral("a\nb"), QStringLiteral("a\u0001b")}) {
        TranslationTable table;
        table[Section::Captions] = {{QStringLiteral("B_Sair"), {text, QString(), QString()}}};
        EXPECT_THROW(lang::writeTable(table), lang::TableFormatError);
    }
    TranslationTable keyless;
    keyless[Section::Hints] = {{QString(), {QStringLiteral("a"), QString(), QString()}}};
    // An empty key is refused on writing too, matching the reader's "entrada sem chave" refusal.
    EXPECT_THROW(lang::writeTable(keyless), lang::TableFormatError);
}

// The print form's stored table holds exactly the designed translations.
TEST(PrintFormTranslations, StoredTableHoldsTheDesignedTexts) {
    // The table is read from the Qt resource system, so the resource must be compiled into the
    // test binary.
    QFile file(QStringLiteral(":/forms/printform.sil"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const TranslationTable table = printFormTranslations();
    // Both the resource bytes and the in-code table are checked against one writer, so neither can
    // change without the other.
    EXPECT_EQ(lang::writeTable(table), bytes) << "the stored table round-trips byte for byte";

    struct Row {
        Section section;
        const char* key;
        const char* pt;
        const char* es;
        const char* en;
    };
    // The exact designed content, section by section, in the order the entries must appear.
    // Several DlgsCaptions rows repeat the English text in the Portuguese column.
    const Row rows[] = {
        {Section::Captions, "TF_Print_Form5", "Relatorio", "Reporte", "Report"},
        {Section::Captions, "B_Visualiza", "&Visualiza", "&Ver", "&View"},
        {Section::Captions, "B_Imprime", "&Imprime", "&Imprime", "&Print"},
        {Section::Captions, "B_Envia", "&Envia", "&Envia", "&Send"},
        {Section::Captions, "B_Sair", "&Sair", "&Salir", "E&xit"},
        {Section::Hints, "B_Visualiza", "Exibir o relatório em vídeo", "Vea el informe en video",
         "View the report on video"},
        {Section::Hints, "B_Imprime", "Imprimir o relatório", "Imprimir el informe", "Print the report"},
        {Section::Hints, "B_Envia", "Enviar E-mail", "Enviar correo", "Send E-mail"},
        {Section::Hints, "B_Sair", "Fechar a janela", "Cierre la ventana", "Close the window"},
        {Section::DlgsCaptions, "Warning", "Warning", "Advertencia", "Warning"},
        {Section::DlgsCaptions, "Error", "Error", "Error", "Error"},
        {Section::DlgsCaptions, "Information", "Information", "Información", "Information"},
        {Section::DlgsCaptions, "Confirm", "Confirm", "Confirmar", "Confirm"},
        {Section::DlgsCaptions, "Yes", "&Yes", "&Sí", "&Yes"},
        {Section::DlgsCaptions, "No", "&No", "&No", "&No"},
        {Section::DlgsCaptions, "OK", "OK", "OK", "OK"},
        {Section::DlgsCaptions, "Cancel", "Cancel", "Cancelar", "Cancel"},
        {Section::DlgsCaptions, "Abort", "&Abort", "&Abortar", "&Abort"},
        {Section::DlgsCaptions, "Retry", "&Retry", "&Reintente", "&Retry"},
        {Section::DlgsCaptions, "Ignore", "&Ignore", "&Pasar por alto", "&Ignore"},
        {Section::DlgsCaptions, "All", "&All", "&Todo", "&All"},
        {Section::DlgsCaptions, "No To All", "N&o to All", "N&o a todo", "N&o to All"},
        {Section::DlgsCaptions, "Yes To All", "Yes to &All", "Sí &a todo", "Yes to &All"},
        {Section::DlgsCaptions, "Help", "&Help", "&Ayudar", "&Help"},
    };
    // Rows are appended in listed order, and QList comparison is order-sensitive, so entry order
    // inside each section is checked as well.
    TranslationTable expected;
    for (const Row& r : rows)
        expected[r.section].append(
            {QString::fromUtf8(r.key),
             {QString::fromUtf8(r.pt), QString::fromUtf8(r.es), QString::fromUtf8(r.en)}});
    // Sections are compared one at a time so that a failure names the section through
    // SCOPED_TRACE. The int loop index is cast to Section to address table.sections.
    for (int s = 0; s < lang::kSectionCount; ++s) {
        SCOPED_TRACE(lang::sectionName(Section(s)).toStdString());
        EXPECT_TRUE(table.sections[s] == expected.sections[s]);
    }
}

// --- component and dispatcher ----------------------------------------------------------------------

// A statement form: derives from the print form and has its own caption.
class TF_RTesteIdioma : public TF_Print_Form5 {
public:
    // The title is set after the base constructor has run. The tests below expect it to survive
    // every language change.
    TF_RTesteIdioma() { setWindowTitle(QStringLiteral("Demonstrativo de teste")); }
};

struct Texts {
    // The six texts the tests check: the window title, three button captions and two button
    // tooltips.
    QString title, visualiza, imprime, sair, hintVisualiza, hintSair;
};
Texts textsOf(const TF_Print_Form5& form) {
    return {form.windowTitle(),  form.B_Visualiza->text(),    form.B_Imprime->text(),
            form.B_Sair->text(), form.B_Visualiza->toolTip(), form.B_Sair->toolTip()};
}
// Comparing field by field makes a failure name the text that differs instead of the whole struct.
void expectTexts(const TF_Print_Form5& form, const Texts& expected) {
    const Texts t = textsOf(form);
    EXPECT_EQ(t.title, expected.title);
    EXPECT_EQ(t.visualiza, expected.visualiza);
    EXPECT_EQ(t.imprime, expected.imprime);
    EXPECT_EQ(t.sair, expected.sair);
    EXPECT_EQ(t.hintVisualiza, expected.hintVisualiza);
    EXPECT_EQ(t.hintSair, expected.hintSair);
}

// These match the Portuguese column of the print form rows: the TF_Print_Form5 caption, then
// B_Visualiza, B_Imprime and B_Sair. kSpanish keeps "&Imprime" because that row has the same text
// in both columns.
const Texts kPortuguese{QStringLiteral("Relatorio"),
                        QStringLiteral("&Visualiza"),
                        QStringLiteral("&Imprime"),
                        QStringLiteral("&Sair"),
                        QStringLiteral("Exibir o relatório em vídeo"),
                        QStringLiteral("Fechar a janela")};
const Texts kSpanish{QStringLiteral("Reporte"),
                     QStringLiteral("&Ver"),
                     QStringLiteral("&Imprime"),
                     QStringLiteral("&Salir"),
                     QStringLiteral("Vea el informe en video"),
                     QStringLiteral("Cierre la ventana")};
const Texts kEnglish{QStringLiteral("Report"),
                     QStringLiteral("&View"),
                     QStringLiteral("&Print"),
                     QStringLiteral("E&xit"),
                     QStringLiteral("View the report on video"),
                     QStringLiteral("Close the window")};

TEST(LanguageComponent, PrintFormFollowsTheDispatcherAndStatementFormsKeepTheirCaption) {
    lang::TsiLangDispatcher dispatcher;
    std::unique_ptr<TF_Print_Form5> base(new TF_Print_Form5());
    std::unique_ptr<TF_RTesteIdioma> statement(new TF_RTesteIdioma());
    // Each component is told the class name of the form it sits in.
    base->siLang_F_Print_Form5->SetFormClassName(lang::className(*base));
    statement->siLang_F_Print_Form5->SetFormClassName(lang::className(*statement));
    // For the derived form the name is TF_RTesteIdioma, not TF_Print_Form5. The table's title
    // entry is keyed TF_Print_Form5, and the loop below expects only the base form's title to
    // change.
    EXPECT_EQ(statement->siLang_F_Print_Form5->FormClassName(), QStringLiteral("TF_RTesteIdioma"));
    base->siLang_F_Print_Form5->Link(&dispatcher);
    statement->siLang_F_Print_Form5->Link(&dispatcher);
    // Components() must still list each component once after the repeated Link.
    statement->siLang_F_Print_Form5->Link(&dispatcher); // a second link changes nothing
    // The list is in link order.
    EXPECT_EQ(dispatcher.Components(),
              (QList<lang::TsiLang*>{base->siLang_F_Print_Form5, statement->siLang_F_Print_Form5}));
    // Before any SetActiveLanguage the dispatcher is at language 1, so the base form shows the
    // Portuguese texts.
    expectTexts(*base, kPortuguese);

    struct Case {
        int language;
        const Texts& texts;
        const char* name;
    };
    // Numbers are 1 Portuguese, 2 Spanish, 3 English. Going 3, 2, 1 makes every step change the
    // texts and ends by proving the Portuguese texts come back.
    const Case cases[] = {{3, kEnglish, "English"}, {2, kSpanish, "Spanish"}, {1, kPortuguese, "Portuguese"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One call on the dispatcher must update both linked forms and the components' own
        // ActiveLanguage.
        dispatcher.SetActiveLanguage(c.language);
        EXPECT_EQ(dispatcher.CurrentLanguageName(), QString::fromLatin1(c.name));
        expectTexts(*base, c.texts);
        Texts statementTexts = c.texts;
        // The statement form gets the same button texts but keeps its own title in every language.
        statementTexts.title = QStringLiteral("Demonstrativo de teste");
        expectTexts(*statement, statementTexts);
        EXPECT_EQ(base->siLang_F_Print_Form5->ActiveLanguage(), c.language);
    }
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(base->siLang_F_Print_Form5->DialogCaption(QStringLiteral("Yes To All")),
              QStringLiteral("Sí &a todo"));
    // A form going away leaves the dispatcher's list.
    statement.reset();
    // Destroying the statement form removes its component, so the dispatcher's list names only the
    // base form's component.
    EXPECT_EQ(dispatcher.Components(), QList<lang::TsiLang*>{base->siLang_F_Print_Form5});
}

TEST(LanguageComponent, EmptyTextsAndUnknownComponentsLeaveThePropertyAlone) {
    QWidget form;
    auto* sair = new QPushButton(QStringLiteral("&Sair"), &form);
    // Entries are matched to children by objectName, so the button must carry the key B_Sair.
    sair->setObjectName(QStringLiteral("B_Sair"));
    sair->setToolTip(QStringLiteral("Fechar a janela"));
    form.setWindowTitle(QStringLiteral("Formulário"));
    TranslationTable table;
    // B_Sair has only an English caption. B_Inexistente matches no child. TF_Outro names a form
    // class other than TF_Formulario, the one given to the component below.
    table[Section::Captions] = {
        {QStringLiteral("B_Sair"), {QString(), QString(), QStringLiteral("E&xit")}},
        {QStringLiteral("B_Inexistente"), {QString(), QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("TF_Outro"), {QString(), QStringLiteral("Otro"), QStringLiteral("Other")}}};
    table[Section::Hints] = {{QStringLiteral("B_Sair"), {QString(), QStringLiteral("Cierre"), QString()}}};
    table[Section::Fonts] = {
        {QStringLiteral("B_Sair"), {QString(), QString(), QStringLiteral("Liberation Serif")}}};
    // The component is built directly from the form, a class name and a table, without a
    // dispatcher.
    lang::TsiLang component(&form, QStringLiteral("TF_Formulario"), table);
    // Language 2: the Spanish caption is empty, so "&Sair" stays. The hint "Cierre" is applied.
    // The title does not change because no caption entry is keyed TF_Formulario.
    component.ChangeLanguage(2);
    EXPECT_EQ(sair->text(), QStringLiteral("&Sair")) << "no Spanish caption: the Portuguese one stays";
    EXPECT_EQ(sair->toolTip(), QStringLiteral("Cierre"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Formulário")) << "the entry names another form class";
    // Language 3: the English caption applies, the empty English hint keeps "Cierre" instead of
    // going back to the designed tooltip, and the Fonts entry sets the font family.
    component.ChangeLanguage(3);
    EXPECT_EQ(sair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(sair->toolTip(), QStringLiteral("Cierre")) << "no English hint: the last one stays";
    EXPECT_EQ(sair->font().family(), QStringLiteral("Liberation Serif"));
    // 0, -1 and 4 lie outside 1 to 3. Each must throw LanguageRangeError and leave the active
    // language at 3.
    for (int invalid : {0, -1, 4}) {
        EXPECT_THROW(component.ChangeLanguage(invalid), lang::LanguageRangeError) << invalid;
        EXPECT_EQ(component.ActiveLanguage(), 3);
    }
}

TEST(LanguageDispatcher, NumbersOutsideTheRangeFailAsTheyShould) {
    lang::TsiLangDispatcher dispatcher;
    // A new dispatcher starts at 1, and LangNames gives the names for 1 to 3 in that order.
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(dispatcher.CurrentLanguageName(), QStringLiteral("Portuguese"));
    EXPECT_EQ(dispatcher.LangNames(), (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                                   QStringLiteral("English")}));
    // No component linked: above 3 is stored without error and the name stays; below 1 is stored and
    // then fails on the list of names.
    dispatcher.SetActiveLanguage(3);
    dispatcher.SetActiveLanguage(4);
    // Traced: after 3 and then 4, ActiveLanguage reports 4 while CurrentLanguageName still gives
    // "English", the name for 3.
    EXPECT_EQ(dispatcher.ActiveLanguage(), 4);
    EXPECT_EQ(dispatcher.CurrentLanguageName(), QStringLiteral("English"));
    try {
        dispatcher.SetActiveLanguage(0);
        ADD_FAILURE() << "0 accepted";
    } catch (const Error& e) {
        // The message shows 0 minus 1, the index looked up in the list of names. Error is the
        // shared base type, not LanguageRangeError.
        EXPECT_EQ(e.message(), QStringLiteral("Índice de lista fora dos limites (-1)."));
    }
    // The 0 is kept even though the call threw, so the dispatcher is left at an invalid language.
    EXPECT_EQ(dispatcher.ActiveLanguage(), 0);

    // A form linking now cannot take the language: the error names it and the form is not created.
    const int topLevels = int(QApplication::topLevelWidgets().size());
    try {
        // If Link throws, the unique_ptr deletes the form while the exception leaves the try
        // block. The check after the catch relies on that to get the count back.
        std::unique_ptr<TF_Print_Form5> form(new TF_Print_Form5());
        form->siLang_F_Print_Form5->Link(&dispatcher);
        ADD_FAILURE() << "linked at language 0";
    } catch (const lang::LanguageRangeError& e) {
        // Linking checks the dispatcher's stored language against 1 to 3, so here the message is
        // the range error, not the list-index error.
        EXPECT_EQ(e.message(), QStringLiteral("Idioma 0 fora do intervalo permitido (1 a 3)."));
    }
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), topLevels);

    // With a form linked, 4 fails on the form and the form keeps its texts.
    dispatcher.SetActiveLanguage(1);
    TF_Print_Form5 form;
    form.siLang_F_Print_Form5->Link(&dispatcher);
    // With a component linked, 4 is now range-checked by that component and throws, unlike the
    // unlinked case above. The form's texts are left as they were.
    EXPECT_THROW(dispatcher.SetActiveLanguage(4), lang::LanguageRangeError);
    expectTexts(form, kPortuguese);
}

TEST(LanguageComponent, ExcludedPropertiesAreNeverCollected) {
    QWidget form;
    form.setWindowTitle(QStringLiteral("Consulta"));
    // Only Titulo is expected back from this object. SQL and DatabaseName are never collected, and
    // neither are the next object's displayFormat and FileName.
    auto* query = new QObject(&form);
    query->setObjectName(QStringLiteral("Q_Empresa"));
    query->setProperty("SQL", QStringLiteral("select * from empresa"));
    query->setProperty("DatabaseName", QStringLiteral("Data_Base"));
    query->setProperty("Titulo", QStringLiteral("Empresas"));
    auto* edit = new QObject(&form);
    edit->setObjectName(QStringLiteral("Edt_Data"));
    edit->setProperty("displayFormat", QStringLiteral("dd/mm/yyyy"));
    edit->setProperty("FileName", QStringLiteral("/tmp/x"));
    auto* sair = new QPushButton(QStringLiteral("&Sair"), &form);
    sair->setObjectName(QStringLiteral("B_Sair"));
    sair->setToolTip(QStringLiteral("Fechar"));

    // Collect puts every text found in the Portuguese column and leaves Spanish and English empty.
    const TranslationTable table = lang::TsiLang::Collect(&form, QStringLiteral("TF_Consulta"));
    // The form's own caption is keyed by the class name passed to Collect and comes before the
    // children's entries. The order matters because QList comparison is ordered.
    const QList<Entry> captions{
        {QStringLiteral("TF_Consulta"), {QStringLiteral("Consulta"), QString(), QString()}},
        {QStringLiteral("B_Sair"), {QStringLiteral("&Sair"), QString(), QString()}}};
    EXPECT_TRUE(table[Section::Captions] == captions);
    const QList<Entry> hints{{QStringLiteral("B_Sair"), {QStringLiteral("Fechar"), QString(), QString()}}};
    EXPECT_TRUE(table[Section::Hints] == hints);
    // A non-standard property is keyed "object.property" and goes to OtherStrings.
    const QList<Entry> others{
        {QStringLiteral("Q_Empresa.Titulo"), {QStringLiteral("Empresas"), QString(), QString()}}};
    EXPECT_TRUE(table[Section::OtherStrings] == others);
    // What is collected can be stored.
    EXPECT_NO_THROW(lang::readTable(lang::writeTable(table)));
}

// --- the LANGUAGE parameter through DBSync and the report exports ------------------------------------

const QString kIncome = QStringLiteral("TF_RDemonstrativoResultadoExercicio");

// Each test loads the module and replaces the income statement's form with TF_RTesteIdioma, so the
// exports can be checked against the print form texts.
class ModuleLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        // Load must leave an empty error message, or the rest of the test would check a module
        // that failed to start.
        entry::Load();
        ASSERT_STREQ(entry::LastErrorMessage(), "");
        // The income statement stands in as a form derived from the print form.
        host::registerReportForm(kIncome, [this] {
            auto* form = CreateForm<TF_RTesteIdioma>();
            forms.append(form);
            return form;
        });
    }
    void TearDown() override {
        // Tests that call LibExit themselves leave the module Finalised, and then TearDown skips
        // the call.
        if (app().state() != host::ModuleState::Finalised)
            entry::LibExit();
        entry::Unload();
        // The factory is removed after Unload, so the next test's SetUp registers its own.
        host::unregisterReportForm(kIncome);
    }
    static host::ModuleApplication& app() { return host::ModuleApplication::instance(); }
    // DBSync receives the address of the host's database object as an integer. Without a language,
    // no LANGUAGE row is written, only SERVER NAME.
    void sync(std::optional<QString> language) {
        QList<QPair<QString, QString>> rows{{QStringLiteral("SERVER NAME"), QStringLiteral("demo")}};
        if (language)
            rows.append({QStringLiteral("LANGUAGE"), *language});
        hostDb.writeParameters(rows);
        entry::DBSync(0, reinterpret_cast<uintptr_t>(&hostDb.db()), 0);
    }
    // An empty message means the last module call succeeded.
    QString error() const { return QString::fromUtf8(entry::LastErrorMessage()); }
    TF_RTesteIdioma* openModeless() {
        const qsizetype before = forms.size();
        // An export that fails before creating a form leaves the list unchanged, so the function
        // then returns nullptr.
        entry::Ex_F_RDemonstrativoResultadoExercicio(0, 0);
        return forms.size() > before ? forms.last().data() : nullptr;
    }

    ctbtest::HostDatabase hostDb;
    // QPointer entries become null when a form is deleted, as at the end of each case below.
    QList<QPointer<TF_RTesteIdioma>> forms;
};

TEST_F(ModuleLanguages, ValidLanguagesTranslateThePrintFormButNotTheStatementCaption) {
    struct Case {
        const char* name;
        std::optional<QString> language;
        const Texts& texts;
    };
    // A LANGUAGE value that is not a number gives the same Portuguese texts as having no LANGUAGE
    // row at all.
    const Case cases[] = {
        {"absent", std::nullopt, kPortuguese},
        {"1", QStringLiteral("1"), kPortuguese},
        {"2", QStringLiteral("2"), kSpanish},
        {"3", QStringLiteral("3"), kEnglish},
        {"not a number", QStringLiteral("x"), kPortuguese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sync(c.language);
        ASSERT_EQ(error(), QString());
        TF_RTesteIdioma* form = openModeless();
        ASSERT_EQ(error(), QString());
        ASSERT_NE(form, nullptr);
        Texts expected = c.texts;
        expected.title = QStringLiteral("Demonstrativo de teste");
        expectTexts(*form, expected);
        // Each case deletes its form so that the next case opens a fresh one.
        delete form;
    }
}

TEST_F(ModuleLanguages, OpenFormsSwitchAtTheNextDBSync) {
    sync(QStringLiteral("3"));
    // The form opens in English and stays open through the next two DBSync calls.
    TF_RTesteIdioma* form = openModeless();
    ASSERT_NE(form, nullptr);
    // A new DBSync must retranslate a form that is already open, here into Spanish.
    sync(QStringLiteral("2"));
    ASSERT_EQ(error(), QString());
    EXPECT_EQ(form->B_Sair->text(), QStringLiteral("&Salir"));
    // Without new rows the language falls back to Portuguese.
    entry::DBSync(0, reinterpret_cast<uintptr_t>(&hostDb.db()), 0);
    ASSERT_EQ(error(), QString());
    EXPECT_EQ(form->B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form->B_Visualiza->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
}

// DBSync is expected to attach the database and read the parameters before the language fails.
TEST_F(ModuleLanguages, NumbersBelowOneFailDBSyncAfterAttachingAndEveryExportAfterIt) {
    for (const char* language : {"0", "-1"}) {
        SCOPED_TRACE(language);
        sync(QString::fromLatin1(language));
        const int n = QString::fromLatin1(language).toInt();
        // Traced: "0" gives "(-1)" and "-1" gives "(-2)", the value minus 1 used as a list index.
        EXPECT_EQ(error(), QStringLiteral("Índice de lista fora dos limites (%1).").arg(n - 1));
        // The handle is attached and the rows were consumed by then.
        EXPECT_TRUE(DataModule_Library->Database1->isAttached());
        EXPECT_EQ(hostDb.sessionRows(), 0);
        // The raw LANGUAGE text is kept in the database parameters as written.
        EXPECT_EQ(DataModule_Library->Database1->params().value(QStringLiteral("LANGUAGE")),
                  QString::fromLatin1(language));
        // Every later export must fail, and with the range message for the same number.
        EXPECT_EQ(openModeless(), nullptr);
        EXPECT_EQ(error(), QStringLiteral("Idioma %1 fora do intervalo permitido (1 a 3).").arg(n));
        EXPECT_TRUE(app().reportForms().isEmpty()) << "the form was not created";
    }
}

// 4 gets through DBSync with no error because no translated form is open then. The failure comes
// at the export, when a new form links at 4.
TEST_F(ModuleLanguages, NumbersAboveThreeFailTheNextExport) {
    sync(QStringLiteral("4"));
    EXPECT_EQ(error(), QString());
    EXPECT_EQ(openModeless(), nullptr);
    EXPECT_EQ(error(), QStringLiteral("Idioma 4 fora do intervalo permitido (1 a 3)."));
    EXPECT_TRUE(app().reportForms().isEmpty());
    // A valid language afterwards makes the exports work again.
    sync(QStringLiteral("1"));
    EXPECT_NE(openModeless(), nullptr);
    EXPECT_EQ(error(), QString());
}

// Here a translated form is open during DBSync, so both 4 and 0 fail in DBSync with the range
// message. For 0 this differs from the list-index message given when no form is open.
TEST_F(ModuleLanguages, TranslatedFormsOpenAtDBSyncMakeAnInvalidNumberFailThere) {
    sync(QStringLiteral("2"));
    TF_RTesteIdioma* form = openModeless();
    ASSERT_NE(form, nullptr);
    for (const char* language : {"4", "0"}) {
        SCOPED_TRACE(language);
        sync(QString::fromLatin1(language));
        EXPECT_EQ(
            error(),
            QStringLiteral("Idioma %1 fora do intervalo permitido (1 a 3).").arg(QLatin1String(language)));
        EXPECT_EQ(form->B_Sair->text(), QStringLiteral("&Salir")) << "the form keeps its texts";
    }
}

// --- Qt's standard texts and "traducaodevexpress.ini" -----------------------------------------------

QString yesButtonText() {
    // The Yes button text comes from whatever Qt translators are installed at the time of the
    // call. It measures which standard-text language is active.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
    return box.button(QMessageBox::Yes)->text();
}

TEST_F(ModuleLanguages, QtDialogButtonsSpeakTheActiveLanguage) {
    // Loaded: Portuguese until DBSync says otherwise.
    EXPECT_EQ(DataModule_Library->cxLocalizer->QtTranslations(), QStringList{QStringLiteral("qtbase_pt_BR")});
    EXPECT_EQ(yesButtonText(), QStringLiteral("&Sim"));
    struct Case {
        const char* language;
        const char* yes;
    };
    // Going 2, 3, 1 makes each step change the text and ends by restoring the Portuguese one.
    const Case cases[] = {{"2", "&Sí"}, {"3", "&Yes"}, {"1", "&Sim"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        sync(QString::fromLatin1(c.language));
        EXPECT_EQ(yesButtonText(), QString::fromUtf8(c.yes));
    }
    // After LibExit the module's translators are gone, and Qt falls back to its untranslated
    // "&Yes".
    entry::LibExit();
    EXPECT_EQ(yesButtonText(), QStringLiteral("&Yes")) << "the module's translations leave with it";
}

TEST(LocalizerFile, ParsesLanguagesInOrderAndRefusesMalformedLines) {
    // The input mixes ';' and '#' comment lines, LF and CR LF endings, a header in UTF-8 and a key
    // and value with spaces around them.
    const QList<lang::LocalizerLanguage> languages =
        lang::parseLocalizerFile("; standard texts\n"
                                 "[English]\n"
                                 "Yes=&Yes\n"
                                 "[Portugu\xc3\xaas]\r\n"
                                 "  yes = &Sim  \r\n"
                                 "# a Qt context and its source text\n"
                                 "QPrintDialog|&Print=&Imprimir agora\n");
    // Languages come back in file order, one per header.
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages[0].name, QStringLiteral("English"));
    EXPECT_EQ(languages[1].name, QStringLiteral("Português"));
    // The short key "yes", written in lower case with spaces around it, is stored under context
    // QPlatformTheme and source text "&Yes", with the value trimmed.
    EXPECT_EQ(languages[1].texts.value({QStringLiteral("QPlatformTheme"), QStringLiteral("&Yes")}),
              QStringLiteral("&Sim"));
    // A "context|source" key names the Qt context and source text directly.
    EXPECT_EQ(languages[1].texts.value({QStringLiteral("QPrintDialog"), QStringLiteral("&Print")}),
              QStringLiteral("&Imprimir agora"));
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule. The last case has an empty context before "|", and it is reported
    // as an unknown key.
    const Case cases[] = {
        {"Yes=&Sim\n", "linha 1: texto antes do primeiro cabeçalho"},
        {"[Português\n", "linha 1: cabeçalho de idioma sem \"]\""},
        {"[A]\nYes &Sim\n", "linha 2: falta o \"=\""},
        {"[A]\nTalvez=Talvez\n", "linha 2: chave desconhecida \"Talvez\""},
        {"[A]\n|Yes=Sim\n", "chave desconhecida \"|Yes\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            lang::parseLocalizerFile(QByteArray(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.what();
        }
    }
}

TEST(LocalizerFile, TheLanguageAtPositionOneOverridesQtsTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is looked for in this temporary folder. The folder is reset at the end so other
    // tests see the default again.
    lang::setLocalizerFolder(dir.path());
    struct Case {
        const char* name;
        std::optional<QByteArray> file; // nullopt: no file beside the host executable
        const char* yes;
        int index;
    };
    // The index is the file language whose texts override Qt's. With two or more languages it is
    // position 1, with one it is 0, and with none or a malformed file it is -1, leaving Qt's own
    // Portuguese.
    const Case cases[] = {
        {"no file: Qt's Portuguese", std::nullopt, "&Sim", -1},
        {"two languages: the second", QByteArray("[English]\nYes=&Yes\n[Brasil]\nYes=&Sim, senhor\n"),
         "&Sim, senhor", 1},
        {"three languages: the second", QByteArray("[A]\nYes=a\n[B]\nYes=b\n[C]\nYes=c\n"), "b", 1},
        {"one language: that one", QByteArray("[Brasil]\nYes=S&im!\n"), "S&im!", 0},
        {"no language: Qt's Portuguese", QByteArray("; nothing\n"), "&Sim", -1},
        {"malformed: Qt's Portuguese", QByteArray("Yes=x\n"), "&Sim", -1},
    };
    const QString path = dir.filePath(QString::fromLatin1(lang::kLocalizerFileName));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case removes the previous case's file, so "no file" really has none.
        QFile::remove(path);
        if (c.file) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.file);
        }
        {
            // The data module reads the file when it is built and removes its translations when it
            // is destroyed at the end of this block.
            TDataModule_Library dataModule;
            EXPECT_EQ(dataModule.cxLocalizer->LanguageIndex(), c.index);
            EXPECT_EQ(yesButtonText(), QString::fromUtf8(c.yes));
            // The file's language does not follow the interface language.
            dataModule.siLangDispatcher_Main->SetActiveLanguage(3);
            // With a file language in force, switching the interface to English keeps the
            // override. Without one, Qt's texts follow the interface into English.
            EXPECT_EQ(yesButtonText(), c.index >= 0 ? QString::fromUtf8(c.yes) : QStringLiteral("&Yes"));
        }
        // Once the data module is gone, no translator remains and Qt shows its untranslated text.
        EXPECT_EQ(yesButtonText(), QStringLiteral("&Yes"));
    }
    lang::setLocalizerFolder(QString());
}

} // namespace
