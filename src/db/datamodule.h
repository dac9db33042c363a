#pragma once
// The module-wide data module: holds the session object Database1 and the session functions every
// form uses (company name and logo, database user, current company, server clock, parameter import).

#include "db/database.h"
#include "lang/localizer.h"
#include "lang/silang.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace ctb {

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // Creates Database1 (unconnected, alias "Data_Base", after-connect bound to Database1AfterConnect)
    // and runs DataModuleCreate.
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    // The session object of the module (owned by the data module).
    TDatabase* Database1 = nullptr;
    // The language dispatcher every translated form follows (active language 1 until DBSync).
    lang::TsiLangDispatcher* siLangDispatcher_Main = nullptr;
    // Qt's standard texts in the module's language, with the overrides of "traducaodevexpress.ini".
    lang::TcxLocalizer* cxLocalizer = nullptr;

    // Set-up of an own connection: enables the role VORTA_USER, sets the session's NLS parameters and
    // makes DEFAULT COMPANY (fallback 1) the current company; all through one query on the alias.
    void Database1AfterConnect(TDatabase& sender);

    // Creation: Qt's translations for the active language, then "traducaodevexpress.ini" beside the
    // host executable when there is one (its language at position 1, or 0 when it has only one). A
    // file that cannot be read is reported on stderr and leaves Qt's translated texts.
    void DataModuleCreate();
    // Extra work run by DataModuleCreate (set before constructing, e.g. by the language mechanism).
    static void setCreateHook(std::function<void(TDataModule_Library&)> hook);

    // Makes `empresa` the current company of the session.
    void SetEmpresa(double empresa);
};

// The module-wide data module (created at load, freed at exit); nullptr outside that span.
extern TDataModule_Library* DataModule_Library;

// Session functions: each runs its own short-lived query on "Data_Base".

// Upper-cased legal name of the company (only a to z change); "<Todas>" for codes <= 0 without touching
// the database; an empty text when the company does not exist.
QString GetNomeEmpresa(double empresa);
// The logo of the session's current company; a null image when there is none or it cannot be read.
// Never throws.
QImage GetLogotipoEmpresa() noexcept;
// The session's database user.
QString GetUsuarioBanco();
// The session's current company, a QVariant holding an int.
QVariant GetEmpresaAtual();
// The database server's clock.
QDateTime GetDataHoraServidor();
// Reads the host's "*BDE*" rows of the session table in n_value order as "name=value" lines (each
// followed by CR LF, prefix removed), deletes those rows and returns the text. Nothing is committed.
QString ImportaParametrosSessao();

} // namespace ctb
