#pragma once
// The module's application object: it owns every module-wide object from load to LibExit, the report
// forms the exports open, and the exception handler the module installs. The exports of the library
// are thin calls into it.

#include "base/errors.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

class QApplication;
class QObject;
class QWidget;

namespace ctb::host {

enum class ModuleState {
    Unloaded,  // before load or after unload
    Loaded,    // module-wide objects exist; Database1 holds no connection; no handler of the module
    Attached,  // DBSync ran: queries run in the host's session, language chosen
    Finalised, // LibExit ran: only unloading is allowed
};

// One module-wide object of the load sequence. `create` builds the object and sets its module-wide
// reference; `clearReference` clears that reference again. A slot whose class is not part of this
// build yet has no `create` and is skipped.
struct SharedObjectSlot {
    const char* instanceName;
    const char* className;
    QObject* (*create)();
    void (*clearReference)();
};

// The module-wide objects, in the order they are created at load and freed by LibExit.
std::span<const SharedObjectSlot> sharedObjectSlots();

class ModuleApplication {
public:
    static ModuleApplication& instance();

    // Library load: registers the statement forms, creates the module-wide objects in order (none
    // shown) and fixes the module's short date format. Without a QApplication in the process the
    // objects are created as soon as one exists (DBSync creates it when the host has none).
    void load();

    // DBSync(ignored, handle, ignored): `handle` is the address of the host's open QSqlDatabase.
    void dbSync(quintptr handle);

    // A report export: a new instance of `className`, then ExibeRelatorio(instance, modal).
    void reportExport(const QString& className, bool modal);

    // LibExit: closes and frees the report forms still open, uninstalls the module's exception handler,
    // then clears each module-wide reference and frees the objects in creation order.
    void libExit();

    // Library unload. Without a LibExit before it the host has broken the calling order: that is
    // reported on stderr. While the application object lives (dlclose) everything is freed as LibExit
    // would; once it is gone (the process is ending) nothing of Qt is touched.
    void unload() noexcept;

    ModuleState state() const { return m_state; }
    // The active interface language number chosen by the last DBSync (1 until then).
    int activeLanguage() const { return m_activeLanguage; }
    // Module-wide objects alive, by instance name, in creation order.
    QStringList sharedObjectNames() const;
    // Report forms alive (modeless ones, or a modal one left behind by a failed server-time query).
    QList<QWidget*> reportForms() const;
    // The module-wide reference of a report form: the latest instance of that class still alive.
    QWidget* reportReference(const QString& className) const;
    // True when the module created the QApplication itself (the host had none).
    bool ownsApplication() const { return m_ownApplication != nullptr; }

private:
    ModuleApplication() = default;
    void requireUsable(const char* what) const;
    void ensureSharedObjects();
    void ensureApplication();
    void freeReportForms();
    void freeSharedObjects();
    void installExceptionHandler();

    struct Owned {
        const SharedObjectSlot* slot;
        QPointer<QObject> object;
    };

    ModuleState m_state = ModuleState::Unloaded;
    bool m_sharedObjectsCreated = false;
    std::vector<Owned> m_shared;
    struct ReportForm {
        QString className;
        QPointer<QWidget> form;
    };
    std::vector<ReportForm> m_reportForms;
    ExceptionHandler m_handler;
    bool m_handlerInstalled = false;
    int m_activeLanguage = 1;
    QApplication* m_ownApplication = nullptr;
};

} // namespace ctb::host
