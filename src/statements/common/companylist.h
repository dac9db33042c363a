#pragma once
// The company list Q_Empresa of the statement forms: the companies the user may see, shown in the
// company lookup as "(01) NAME", the session's current company preselected.

#include <QString>
#include <QVariant>

namespace ctb {
class LookupCombo;
class TQuery;
} // namespace ctb

namespace ctb::statements {

// The statement file of Q_Empresa.
QString companyListResource();

// Gives the query the company list statement and names it Q_Empresa.
void prepareCompanyList(TQuery& Q_Empresa);

// What a statement form does on show: (re)opens Q_Empresa, makes it the list of the lookup (key
// CODIGO_EMPRESA, shows RAZAO_SOCIAL) and selects the session's current company (nothing when the
// user may not see it).
void showCompanyList(TQuery& Q_Empresa, LookupCombo& cbxEmpresa);

// Moves Q_Empresa onto the row of a company; false (the cursor stays) when the list does not hold it.
bool locateCompany(TQuery& Q_Empresa, const QVariant& codigoEmpresa);

} // namespace ctb::statements
