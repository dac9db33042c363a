#pragma once
// The report form classes the module can open: each report export creates a new instance of its class
// through this registry. The statement forms register in registerBuiltInReportForms(); other code (a
// test, for one) may register further classes.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ctb::host {

// Creates a new, unshown instance of a report form; the caller owns it.
using ReportFormFactory = std::function<QWidget*()>;

// Registers (or replaces) the factory of a class name such as "TF_RDemonstrativoResultadoExercicio".
void registerReportForm(const QString& className, ReportFormFactory factory);
void unregisterReportForm(const QString& className);
bool isReportFormRegistered(const QString& className);
QStringList registeredReportForms();

// Creates an instance of the class; throws ctb::Error when the class is not part of this build.
QWidget* createReportForm(const QString& className);

// The statement forms compiled into the module. Run once at load.
void registerBuiltInReportForms();

} // namespace ctb::host
