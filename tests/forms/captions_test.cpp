// What the forms look like: one UI face for every window, and every toolbar caption of the base
// forms and the print form (in each of the print form's languages) reading whole under its picture
// at the button's designed size.
#include "forms/consultform.h"
#include "forms/formutil.h"
#include "forms/printform.h"
#include "forms/singleform.h"
#include "lang/silang.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <memory>

using namespace ctb;

namespace {

// The caption's ink and the picture both lie inside the button, the caption's line below the
// picture.
void expectCaptionFits(const SpeedButton* button) {
    SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
    EXPECT_EQ(button->size(), QSize(65, 26));
    const QFontMetrics metrics(button->font());
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    const QRect area = button->captionRect();
    EXPECT_TRUE(button->rect().contains(area));
    EXPECT_TRUE(button->rect().contains(button->glyphRect()));
    EXPECT_LE(button->glyphRect().bottom(), area.top());
    EXPECT_LE(metrics.horizontalAdvance(caption), area.width());
    // Ascent and descent: the descenders of "p" and the mnemonic's underline are not cut.
    EXPECT_LE(metrics.height(), area.height());
    EXPECT_LE(metrics.underlinePos() + metrics.ascent() + metrics.lineWidth(), area.height());
}

TEST(FormLook, OneMetricCompatibleFaceForEveryForm) {
    // Whatever fontconfig makes of "MS Sans Serif", the module asks for Liberation Sans (Arial's
    // metrics) at the 11 pixels the forms were drawn for, and the system has it.
    const QFont font = moduleFont();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_TRUE(buttonFont().bold());
    std::unique_ptr<TF_Consult_Form5> consult{CreateForm<TF_Consult_Form5>()};
    std::unique_ptr<TF_Print_Form5> print{CreateForm<TF_Print_Form5>()};
    for (const QWidget* w :
         {static_cast<QWidget*>(consult.get()), static_cast<QWidget*>(print.get()),
          static_cast<QWidget*>(print->B_Sair), static_cast<QWidget*>(consult->B_Localiza)})
        EXPECT_EQ(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans"))
            << w->objectName().toStdString();
}

TEST(FormLook, EveryToolbarCaptionFitsItsButton) {
    std::unique_ptr<TF_Single_Form5> single{CreateForm<TF_Single_Form5>()};
    std::unique_ptr<TF_Consult_Form5> consult{CreateForm<TF_Consult_Form5>()};
    for (const SpeedButton* b : {single->B_Sair, consult->B_Sair, consult->B_Localiza, consult->b_detalhe,
                                 consult->b_imprime, consult->b_grafico})
        expectCaptionFits(b);
    // The print form in each of its languages.
    std::unique_ptr<TF_Print_Form5> print{CreateForm<TF_Print_Form5>()};
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        print->siLang_F_Print_Form5->ChangeLanguage(language);
        for (const SpeedButton* b :
             {print->B_Visualiza, print->B_Imprime, print->B_Exportar, print->B_Envia, print->B_Sair})
            expectCaptionFits(b);
    }
    EXPECT_EQ(print->B_Sair->text(), QStringLiteral("E&xit"));
}

} // namespace
