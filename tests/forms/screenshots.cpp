// Writes pictures of the print form, a consultation base form and the preview window at their
// designed sizes into the folder given, to look at what a user sees:
//   xvfb-run -s "-screen 0 1280x1024x24" build/tests/forms/forms_screenshots /tmp/shots
#include "forms/consultform.h"
#include "forms/printform.h"
#include "lang/silang.h"
#include "preview/preview.h"
#include "preview/viewer.h"
#include "report/report.h"
#include "report/screendevice.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace ctb;

namespace {
// Shows the window and waits until it is exposed, then 200 ms more for painting. It grabs the
// widget into the image file and prints path, size and result. It hides the window again so the
// next shot starts hidden. If the window is never exposed, it returns false without a picture or
// printout.
bool save(QWidget* window, const QString& path) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QTest::qWait(200);
    const bool ok = window->grab().save(path);
    std::printf("%s %dx%d %s\n", qPrintable(path), window->width(), window->height(), ok ? "ok" : "FAILED");
    window->hide();
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // With no argument, pictures go to the current directory. The argument is decoded with the
    // local 8-bit encoding.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Failures accumulate with &=, so one failed picture makes the exit code 1 while the others
    // are still written.
    bool ok = true;
    std::unique_ptr<TF_Print_Form5> print{CreateForm<TF_Print_Form5>()};
    ok &= save(print.get(), folder.filePath(QStringLiteral("printform.png")));
    // The same print form instance is shot again after each language change.
    print->siLang_F_Print_Form5->ChangeLanguage(3);
    ok &= save(print.get(), folder.filePath(QStringLiteral("printform_english.png")));
    print->siLang_F_Print_Form5->ChangeLanguage(2);
    ok &= save(print.get(), folder.filePath(QStringLiteral("printform_spanish.png")));
    std::unique_ptr<TF_Consult_Form5> consult{CreateForm<TF_Consult_Form5>()};
    consult->b_grafico->setVisible(true); // the hidden button too, to see its caption
    ok &= save(consult.get(), folder.filePath(QStringLiteral("consultform.png")));
    // The preview at its designed client size, showing a small two-page report.
    TppReport report;
    report.setDefinition(report::ReportDefinition::fromJson(R"({
      "page": {"width": 210, "height": 297, "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
      "dataSource": "Q",
      "pageHeader": {"height": 12, "elements": [{"type": "label", "name": "lblTitulo", "text": "Demonstrativo de teste", "left": 0, "top": 2}]},
      "detail": {"height": 5, "elements": [{"type": "dbtext", "name": "txtLinha", "column": "LINHA", "left": 10, "top": 0}]},
      "pageFooter": {"height": 6, "elements": [{"type": "systemvariable", "name": "pg", "variable": "pageNo", "left": 90, "top": 1}]}
    })"));
    // The usable height is 297 − 20 margins − 12 header − 6 footer = 259, so 51 detail rows of 5
    // fit a page. 80 rows therefore give 51 on page one and 29 on page two.
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= 80; ++i)
        rows.append({QStringLiteral("Linha %1 do relatório").arg(i)});
    report.setDataSource(QStringLiteral("Q"), std::make_shared<report::MemoryDataSource>(
                                                  QStringList{QStringLiteral("LINHA")}, rows));
    report.DeviceType = TppReport::dtScreen;
    TF_Preview preview;
    preview.ppViewer1->SetReport(&report);
    preview.resize(979, 692);
    preview.show();
    preview.activateWindow();
    // Waits up to 10 s for the screen device to finish rendering. On timeout, ok becomes false,
    // but the picture is still taken.
    ok &= QTest::qWaitFor([&] { return report.screenDevice()->isComplete(); }, 10000);
    ok &= save(&preview, folder.filePath(QStringLiteral("preview.png")));
    return ok ? 0 : 1;
}
