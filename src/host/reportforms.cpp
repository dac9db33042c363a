/*
 * Keeps a process-wide map from report form class name to the factory that builds it. The
 * registration functions edit that map. createReportForm looks a name up, runs its factory and
 * turns a missing name, an empty factory or a null result into a ctb::Error.
 */
#include "host/reportforms.h"

#include "base/errors.h"
#include "forms/formutil.h"
#include "statements/balance/rbalancopatrimonialfinanceiro.h"
#include "statements/income/rdemonstrativoresultadoexercicio.h"

#include <QMap>
#include <QWidget>

namespace ctb::host {

namespace {
// A function-local static is built on first use, so registering works whatever order static
// objects are initialised in.
QMap<QString, ReportFormFactory>& registry() {
    static QMap<QString, ReportFormFactory> factories;
    return factories;
}
} // namespace

void registerReportForm(const QString& className, ReportFormFactory factory) {
    // QMap::insert replaces the factory of a name already registered.
    registry().insert(className, std::move(factory));
}

void unregisterReportForm(const QString& className) {
    registry().remove(className);
}

bool isReportFormRegistered(const QString& className) {
    return registry().contains(className);
}

QStringList registeredReportForms() {
    return registry().keys();
}

QWidget* createReportForm(const QString& className) {
    const auto it = registry().constFind(className);
    if (it == registry().constEnd() || !*it)
        throw Error(QStringLiteral("O formulário de relatório %1 não está disponível nesta versão do módulo.")
                        .arg(className));
    QWidget* form = (*it)();
    if (!form)
        throw Error(QStringLiteral("Não foi possível criar o formulário de relatório %1.").arg(className));
    return form;
}

void registerBuiltInReportForms() {
    // The statement forms compiled into the module.
    registerReportForm(QStringLiteral("TF_RDemonstrativoResultadoExercicio"),
                       [] { return CreateForm<TF_RDemonstrativoResultadoExercicio>(); });
    registerReportForm(QString::fromLatin1(kBalancoClassName),
                       [] { return CreateForm<TF_RBalancoPatrimonialFinanceiro>(); });
}

} // namespace ctb::host
