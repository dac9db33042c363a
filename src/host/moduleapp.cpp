#include "host/moduleapp.h"

#include "base/formatsettings.h"
#include "db/datamodule.h"
#include "errorforms/erro.h"
#include "host/exiberelatorio.h"
#include "host/reportforms.h"
#include "search/pesquisaglobal.h"
#include "search/pesquisaglobal2.h"
#include "search/pesquisaglobal5.h"
#include "search/pesquisaglobal5report.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace ctb::host {

namespace {

QObject* createDataModule() {
    DataModule_Library = new TDataModule_Library();
    return DataModule_Library;
}

void clearDataModule() {
    DataModule_Library = nullptr;
}

QObject* createPesquisaGlobal() {
    F_PesquisaGlobal = new TF_PesquisaGlobal();
    return F_PesquisaGlobal;
}

void clearPesquisaGlobal() {
    F_PesquisaGlobal = nullptr;
}

QObject* createPesquisaGlobal2() {
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    return F_PesquisaGlobal2;
}

void clearPesquisaGlobal2() {
    F_PesquisaGlobal2 = nullptr;
}

QObject* createPesquisaGlobal5() {
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    return F_PesquisaGlobal5;
}

void clearPesquisaGlobal5() {
    F_PesquisaGlobal5 = nullptr;
}

QObject* createPesquisaGlobal5Report() {
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
    return F_PesquisaGlobal5Report;
}

void clearPesquisaGlobal5Report() {
    F_PesquisaGlobal5Report = nullptr;
}

QObject* createErrorForm() {
    return CreateErrorForm();
}

void clearErrorForm() {
    F_Erro = nullptr;
}

// The load sequence. Every module-wide object has its place here, in the order it is created at load
// and freed by LibExit.
constexpr SharedObjectSlot kSharedObjects[] = {
    // The search dialogs, created unshown for the report and consultation forms of the family; every
    // use reuses the one instance.
    {"F_PesquisaGlobal", "TF_PesquisaGlobal", &createPesquisaGlobal, &clearPesquisaGlobal},
    {"F_PesquisaGlobal2", "TF_PesquisaGlobal2", &createPesquisaGlobal2, &clearPesquisaGlobal2},
    {"F_PesquisaGlobal5", "TF_PesquisaGlobal5", &createPesquisaGlobal5, &clearPesquisaGlobal5},
    // The multi-select search of report parameter forms.
    {"F_PesquisaGlobal5Report", "TF_PesquisaGlobal5Report", &createPesquisaGlobal5Report,
     &clearPesquisaGlobal5Report},
    // The error form; its Translate becomes the module's exception handler at DBSync.
    {"F_Erro", "TF_Erro", &createErrorForm, &clearErrorForm},
    // The data module with the session object Database1 (unconnected until DBSync or a first query).
    {"DataModule_Library", "TDataModule_Library", &createDataModule, &clearDataModule},
};

// The handler DBSync installs: F_Erro.Translate. The form is looked up at each error, so an error
// raised after LibExit freed it gets the standard error box instead of a dangling form.
ExceptionHandler errorFormHandler() {
    return [](QObject* sender, const std::exception& error) {
        if (!F_Erro) {
            showStandardErrorBox(messageOf(error));
            return;
        }
        F_Erro->Translate(sender, error);
    };
}

// Arguments of a QApplication the module creates for a host that has none; they must outlive it.
int g_argc = 1;
char g_arg0[] = "ctbreports";
char* g_argv[] = {g_arg0, nullptr};

bool hasWidgetApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

std::span<const SharedObjectSlot> sharedObjectSlots() {
    return kSharedObjects;
}

ModuleApplication& ModuleApplication::instance() {
    // Never destroyed by the runtime: unload() decides what is freed, and when.
    static ModuleApplication* app = new ModuleApplication();
    return *app;
}

void ModuleApplication::requireUsable(const char* what) const {
    if (m_state == ModuleState::Finalised)
        throw Error(
            QStringLiteral("%1 foi chamada depois de LibExit; agora o módulo só pode ser descarregado.")
                .arg(QLatin1String(what)));
    if (m_state == ModuleState::Unloaded)
        throw Error(QStringLiteral("%1 foi chamada com o módulo não carregado.").arg(QLatin1String(what)));
}

void ModuleApplication::load() {
    if (m_state != ModuleState::Unloaded)
        throw Error(QStringLiteral("O módulo já está carregado."));
    m_state = ModuleState::Loaded;
    m_activeLanguage = 1;
    registerBuiltInReportForms();
    // Windows need a QApplication: without one yet, the objects follow as soon as it exists.
    if (hasWidgetApplication())
        ensureSharedObjects();
    formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void ModuleApplication::ensureSharedObjects() {
    if (m_sharedObjectsCreated)
        return;
    m_sharedObjectsCreated = true;
    for (const SharedObjectSlot& slot : kSharedObjects) {
        if (!slot.create)
            continue;
        QObject* object = slot.create();
        m_shared.push_back({&slot, object});
    }
}

void ModuleApplication::ensureApplication() {
    if (!QCoreApplication::instance()) {
        m_ownApplication = new QApplication(g_argc, g_argv);
        return;
    }
    if (!hasWidgetApplication())
        throw Error(QStringLiteral("O objeto de aplicação do programa hospedeiro não é uma QApplication; as "
                                   "janelas do módulo precisam de uma."));
}

void ModuleApplication::installExceptionHandler() {
    m_handler = errorFormHandler();
    m_handlerInstalled = static_cast<bool>(m_handler);
    if (m_handlerInstalled)
        setExceptionHandler(m_handler);
    else
        clearExceptionHandler();
}

void ModuleApplication::dbSync(quintptr handle) {
    requireUsable("DBSync");
    // 1. The module's application object gets its window system: the host's, or its own.
    ensureApplication();
    ensureSharedObjects();
    // 2. From here on an error inside a handler of a module window reaches the module's handler.
    installExceptionHandler();
    if (!DataModule_Library || !DataModule_Library->Database1)
        throw Error(QStringLiteral("O módulo de dados (DataModule_Library) não existe."));
    TDatabase& database = *DataModule_Library->Database1;
    // 3. Every dataset closed, then the session object: an own connection is closed, a borrowed one
    //    only let go.
    database.closeDatasets();
    database.close();
    if (m_state == ModuleState::Attached)
        m_state = ModuleState::Loaded;
    // 4. The host's connection becomes the session object's.
    database.attachHandle(handle);
    // 5. The host's parameter rows, read and consumed through that connection.
    const QString parameters = ImportaParametrosSessao();
    // 6. The list can only be replaced while detached.
    database.close();
    database.setParamsText(parameters);
    database.attachHandle(handle);
    m_state = ModuleState::Attached;
    // 7. The interface language: translated forms open now switch at once. A number outside 1 to 3
    //    fails here (below 1, or with translated forms open) or at the next report form's creation.
    m_activeLanguage = database.params().intValue(QStringLiteral("LANGUAGE"), 1);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(m_activeLanguage);
}

void ModuleApplication::reportExport(const QString& className, bool modal) {
    requireUsable("A exportação de relatório");
    if (!hasWidgetApplication())
        throw Error(QStringLiteral("Ainda não há QApplication no processo; chame DBSync primeiro."));
    ensureSharedObjects();
    std::erase_if(m_reportForms, [](const ReportForm& entry) { return entry.form.isNull(); });
    QWidget* form = createReportForm(className);
    m_reportForms.push_back({className, form});
    ExibeRelatorio(form, modal);
}

void ModuleApplication::freeReportForms() {
    for (ReportForm& entry : m_reportForms)
        delete entry.form.data();
    m_reportForms.clear();
}

void ModuleApplication::freeSharedObjects() {
    for (Owned& owned : m_shared) {
        if (owned.slot->clearReference)
            owned.slot->clearReference();
        delete owned.object.data();
    }
    m_shared.clear();
}

void ModuleApplication::libExit() {
    if (m_state == ModuleState::Finalised)
        throw Error(QStringLiteral("LibExit já foi chamada."));
    requireUsable("LibExit");
    // Modeless report forms still open go first: they may use the data module and the error form.
    freeReportForms();
    if (m_handlerInstalled)
        clearExceptionHandler();
    m_handler = nullptr;
    m_handlerInstalled = false;
    freeSharedObjects();
    if (m_ownApplication) {
        delete m_ownApplication;
        m_ownApplication = nullptr;
    }
    m_state = ModuleState::Finalised;
}

void ModuleApplication::unload() noexcept {
    if (m_state == ModuleState::Unloaded)
        return;
    try {
        if (m_state != ModuleState::Finalised) {
            std::fprintf(stderr,
                         "ctbreports: a biblioteca está sendo descarregada sem LibExit; o programa "
                         "hospedeiro deve chamar LibExit antes. Liberando o que ainda pode ser liberado.\n");
            std::fflush(stderr);
            // With the application object still alive the library is being unloaded by dlclose: free
            // everything, as LibExit would. Without it the process is ending and Qt's own globals may
            // already be gone, so nothing of Qt is touched: the process's end reclaims it all.
            const bool qtAlive = QCoreApplication::instance() != nullptr;
            if (qtAlive) {
                freeReportForms();
                if (m_handlerInstalled)
                    clearExceptionHandler();
                freeSharedObjects();
                delete m_ownApplication;
            } else {
                for (Owned& owned : m_shared)
                    if (owned.slot->clearReference)
                        owned.slot->clearReference();
            }
            m_handler = nullptr;
            m_handlerInstalled = false;
            m_ownApplication = nullptr;
        }
    } catch (...) {
        std::fprintf(stderr, "ctbreports: falhou a liberação dos objetos do módulo ao descarregá-lo\n");
    }
    m_shared.clear();
    m_reportForms.clear();
    m_sharedObjectsCreated = false;
    m_activeLanguage = 1;
    m_state = ModuleState::Unloaded;
}

QStringList ModuleApplication::sharedObjectNames() const {
    QStringList names;
    for (const Owned& owned : m_shared)
        if (owned.object)
            names << QString::fromLatin1(owned.slot->instanceName);
    return names;
}

QList<QWidget*> ModuleApplication::reportForms() const {
    QList<QWidget*> forms;
    for (const ReportForm& entry : m_reportForms)
        if (entry.form)
            forms << entry.form.data();
    return forms;
}

QWidget* ModuleApplication::reportReference(const QString& className) const {
    for (auto it = m_reportForms.rbegin(); it != m_reportForms.rend(); ++it)
        if (it->className == className && it->form)
            return it->form.data();
    return nullptr;
}

} // namespace ctb::host
