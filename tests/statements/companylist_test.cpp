// The company list of the statement forms: only the companies the user may see, each shown as the
// two-digit code in brackets and the name, in code order, with the session's current company chosen.
#include "db/query.h"
#include "dbfixture.h"
#include "forms/paramcontrols.h"
#include "statements/common/companylist.h"

#include <gtest/gtest.h>

using namespace ctb;
using namespace ctb::statements;

namespace {

class CompanyList : public ::testing::Test {
protected:
    test::ErpDatabase db;
    TQuery Q_Empresa;
    LookupCombo cbxEmpresa;
    void SetUp() override {
        db.exec(QStringLiteral("insert into \"vorta_fis.empresa\" (codigo_empresa, razao_social) values "
                               "(1, 'Alfa Comércio Ltda'), (2, 'Beta S.A.'), (12, 'Gama Filial')"));
        db.exec(QStringLiteral("select \"vorta.define_senha\"('TESTE', 'segredo')"));
        db.exec(QStringLiteral("select \"vorta.logon\"('TESTE', 'segredo')"));
        // the user may see companies 12 and 1, not 2
        db.exec(QStringLiteral("insert into \"vorta.usuario_empresa\" values ('TESTE', 12), ('TESTE', 1)"));
        prepareCompanyList(Q_Empresa);
    }
    void setCurrent(int company) {
        db.exec(QStringLiteral("select \"vorta.pkg_vorta.set_empresa\"(?)"), {company});
    }
    QStringList shown() const {
        QStringList texts;
        for (int i = 0; i < cbxEmpresa.count(); ++i)
            texts << cbxEmpresa.itemText(i);
        return texts;
    }
};

TEST_F(CompanyList, ShowsTheCompaniesTheUserMaySeeAsCodeInBracketsAndName) {
    setCurrent(1);
    showCompanyList(Q_Empresa, cbxEmpresa);
    EXPECT_EQ(Q_Empresa.objectName(), QStringLiteral("Q_Empresa"));
    EXPECT_EQ(shown(), (QStringList{"(01) Alfa Comércio Ltda", "(12) Gama Filial"}));
    ASSERT_EQ(Q_Empresa.fieldCount(), 3);
    EXPECT_EQ(Q_Empresa.field(2).asString(),
              QStringLiteral("Alfa Comércio Ltda")); // DESCRICAO, the plain name
}

TEST_F(CompanyList, PreselectsTheSessionsCurrentCompany) {
    struct Case {
        int current;
        QVariant chosen; // null: nothing chosen
    };
    const Case cases[] = {
        {12, 12}, {1, 1}, {2, QVariant()}, // a company the user may not see is not chosen
    };
    for (const Case& c : cases) {
        setCurrent(c.current);
        showCompanyList(Q_Empresa, cbxEmpresa);
        EXPECT_EQ(cbxEmpresa.keyValue().isNull(), c.chosen.isNull()) << c.current;
        if (!c.chosen.isNull()) {
            EXPECT_EQ(cbxEmpresa.keyValue().toInt(), c.chosen.toInt()) << c.current;
        }
    }
}

TEST_F(CompanyList, LocatesTheRowOfTheChosenCompany) {
    setCurrent(1);
    showCompanyList(Q_Empresa, cbxEmpresa);
    ASSERT_TRUE(locateCompany(Q_Empresa, 12));
    EXPECT_EQ(Q_Empresa.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
              QStringLiteral("(12) Gama Filial"));
    EXPECT_FALSE(locateCompany(Q_Empresa, 2));
    EXPECT_EQ(Q_Empresa.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
              QStringLiteral("(12) Gama Filial"));
}

} // namespace
