// The print form's language component: its translation table is stored with the form (printform.sil)
// and the component follows the module's language dispatcher once the form is built.

#include "forms/printform.h"

#include "db/datamodule.h"
#include "lang/silang.h"

#include <QFile>

namespace ctb {

lang::TranslationTable printFormTranslations() {
    QFile file(QStringLiteral(":/forms/printform.sil"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A tabela de tradução do formulário de relatório não está no módulo."));
    return lang::readTable(file.readAll());
}

void TF_Print_Form5::createLanguageComponent() {
    siLang_F_Print_Form5 = new lang::TsiLang(this, QStringLiteral("TF_Print_Form5"), printFormTranslations());
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
}

void TF_Print_Form5::linkLanguage() {
    siLang_F_Print_Form5->SetFormClassName(lang::className(*this));
    if (DataModule_Library && DataModule_Library->siLangDispatcher_Main)
        siLang_F_Print_Form5->Link(DataModule_Library->siLangDispatcher_Main);
}

} // namespace ctb
