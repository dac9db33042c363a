/*
 * Fills, shows and searches the company list query that the statement forms share.
 * prepareCompanyList must run first to give the query its statement. showCompanyList then reopens
 * it and hands its rows to the lookup, and locateCompany later moves its cursor to the key chosen
 * in the lookup.
 */
#include "statements/common/companylist.h"

#include "db/datamodule.h"
#include "db/query.h"
#include "db/sqlresource.h"
#include "forms/paramcontrols.h"
#include "report/querydatasource.h"

namespace ctb::statements {

QString companyListResource() {
    return QStringLiteral(":/statements/common/q_empresa.sql");
}

void prepareCompanyList(TQuery& Q_Empresa) {
    Q_Empresa.setObjectName(QStringLiteral("Q_Empresa"));
    loadSqlResource(Q_Empresa, companyListResource());
}

void showCompanyList(TQuery& Q_Empresa, LookupCombo& cbxEmpresa) {
    // Closing first makes the list run again on every show. The lookup reads rows only from an
    // open query, so open must come before setListSource.
    Q_Empresa.close();
    Q_Empresa.open();
    cbxEmpresa.setListSource(&Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    cbxEmpresa.setKeyValue(GetEmpresaAtual());
}

bool locateCompany(TQuery& Q_Empresa, const QVariant& codigoEmpresa) {
    if (!Q_Empresa.isActive() || codigoEmpresa.isNull())
        return false;
    const int key = Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).index();
    for (int row = 0; row < Q_Empresa.recordCount(); ++row)
        if (Q_Empresa.cell(row, key).toDouble() == codigoEmpresa.toDouble()) {
            // Record numbers start at 1 while cell rows start at 0; the first matching row wins.
            Q_Empresa.setRecNo(row + 1);
            return true;
        }
    return false;
}

} // namespace ctb::statements
