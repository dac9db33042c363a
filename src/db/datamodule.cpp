/*
 * Builds the library's data module: a TDatabase under the alias Data_Base, a language dispatcher
 * and a localizer that follows it. Free functions then run single queries for company, user,
 * server time and session parameters. The constructor wires the after-connect handler, which sets
 * a role, runs the server's session procedure and selects the company from DEFAULT COMPANY on each
 * own connection. Loading the localizer file and an optional create hook run last in construction.
 */
#include "db/datamodule.h"

#include "base/errors.h"
#include "db/query.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace ctb {

// Nothing here sets this pointer; the destructor clears it only when it points at the object being
// destroyed.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

std::function<void(TDataModule_Library&)>& createHook() {
    // An empty hook is skipped; a set one runs at the end of each module construction.
    static std::function<void(TDataModule_Library&)> hook;
    return hook;
}

// Upper-cases the letters a to z only; every other character (accented letters too) stays.
QString upperAsciiOnly(const QString& text) {
    // Only the letters a to z change, so "ação ltda" becomes "AçãO LTDA".
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return result;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Library"));
    // The session object is a child of the module and is deleted with it.
    Database1 = new TDatabase(this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    // The handler captures this, which is safe to use because the module owns Database1.
    Database1->setAfterConnect([this](TDatabase& sender) { Database1AfterConnect(sender); });
    siLangDispatcher_Main = new lang::TsiLangDispatcher(this);
    cxLocalizer = new lang::TcxLocalizer(this);
    // Qt's own texts follow the interface language; the file's texts stay over them.
    connect(siLangDispatcher_Main, &lang::TsiLangDispatcher::languageChanged, cxLocalizer,
            [this](int language) { cxLocalizer->SetQtLanguage(language); });
    // This runs last so the localizer, dispatcher and database it uses already exist.
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
}

void TDataModule_Library::setCreateHook(std::function<void(TDataModule_Library&)> hook) {
    createHook() = std::move(hook);
}

void TDataModule_Library::DataModuleCreate() {
    // The Qt language is set from the active language before any file is loaded.
    cxLocalizer->SetQtLanguage(siLangDispatcher_Main->ActiveLanguage());
    const QString path =
        QDir(lang::localizerFolder()).filePath(QString::fromLatin1(lang::kLocalizerFileName));
    // A missing file is skipped. A load error is printed to stderr, and construction still
    // finishes, with the localizer left in whatever state the failure reached.
    if (QFileInfo(path).isFile()) {
        try {
            cxLocalizer->LoadFromFile(path);
            const int count = int(cxLocalizer->Languages().size());
            // Index 1 is chosen when there are at least two languages; otherwise the index is
            // count - 1, so one language gives 0 and none gives -1.
            cxLocalizer->SetLanguageIndex(count > 1 ? 1 : count - 1);
            cxLocalizer->SetActive(true);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ctbreports: %s\n", e.what());
            std::fflush(stderr);
        }
    }
    if (createHook())
        createHook()(*this);
}

void TDataModule_Library::Database1AfterConnect(TDatabase& sender) {
    TQuery query;
    // The query names the sender's alias so it reaches the connection being set up.
    query.setDatabaseName(sender.databaseName());

    // An empty role password throws, and openOwn then closes the new connection again.
    const QString rolePassword = sender.rolePassword();
    if (rolePassword.isEmpty())
        throw Error(
            QStringLiteral("A senha do papel VORTA_USER não está configurada (CTB_DB_ROLE_PASSWORD)."));
    query.setSql({QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + rolePassword});
    query.execSQL();

    query.setSql({QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;")});
    query.execSQL();

    // A missing or non-numeric DEFAULT COMPANY falls back to 1.
    const double empresa = sender.params().floatValue(QStringLiteral("DEFAULT COMPANY"), 1.0);
    query.setSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.execSQL();
}

void TDataModule_Library::SetEmpresa(double empresa) {
    // The query's alias is not set here, so it uses whatever default TQuery has.
    TQuery query;
    query.setSql({QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.execSQL();
}

QString GetNomeEmpresa(double empresa) {
    // Zero or a negative code gives "<Todas>" without querying.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    TQuery query;
    query.setSql(
        {QStringLiteral("select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.open();
    return upperAsciiOnly(query.fieldByName(QStringLiteral("NOME")).asString());
}

QImage GetLogotipoEmpresa() noexcept {
    // Every failure, including a query error, no row, a null field or data that is not a BMP,
    // gives a null image instead of throwing.
    try {
        TQuery query;
        query.setSql({QStringLiteral("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA")});
        query.open();
        if (query.isEmpty())
            return {};
        const TField& logo = query.fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull())
            return {};
        QImage image;
        if (!image.loadFromData(logo.asBytes(), "BMP"))
            return {};
        return image;
    } catch (...) {
        return {};
    }
}

QString GetUsuarioBanco() {
    TQuery query;
    query.setSql({QStringLiteral("select user \"USER\" from dual")});
    query.open();
    return query.fieldByName(QStringLiteral("USER")).asString();
}

QVariant GetEmpresaAtual() {
    TQuery query;
    query.setSql({QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual")});
    query.open();
    // The field's integer is narrowed to int before wrapping.
    return QVariant(static_cast<int>(query.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

QDateTime GetDataHoraServidor() {
    TQuery query;
    query.setSql({QStringLiteral("select SYSDATE \"Data\" from DUAL")});
    query.open();
    return query.fieldByName(QStringLiteral("Data")).asDateTime();
}

QString ImportaParametrosSessao() {
    TQuery query;
    // Rows are read in n_value order, and "*BDE*" is removed from each name. A row named "*BDE*MAX
    // ROWS" with c_value "-1" gives "MAX ROWS=-1\r\n".
    query.setSql(
        {QStringLiteral("select * from vorta.vorta_session where name like '*BDE*%' order by n_value")});
    query.open();
    QStringList lines;
    while (!query.eof()) {
        QString name = query.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines.push_back(name + QLatin1Char('=') + query.fieldByName(QStringLiteral("c_value")).asString());
        query.next();
    }
    QString text;
    // Every line, the last included, ends with CR LF; ParamList::fromText drops the resulting
    // empty last line.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    query.close();
    // The rows just read are deleted, so a second call finds none and returns an empty text.
    query.setSql({QStringLiteral("delete vorta.vorta_session where name like '*BDE*%'")});
    query.execSQL();
    return text;
}

} // namespace ctb
