// The report print form: both buttons reach the report form's one handler through a guard that
// refuses re-entry silently, resets itself after an error and lets pending field checks run first.
#include "base/guard.h"
#include "forms/printform.h"
#include "formtestutil.h"
#include "preview/preview.h"
#include "report/report.h"
#include "scripteddialogs.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// Records what reaches the installed exception handler.
struct HandlerScope {
    // The messages of the exceptions that reach the installed handler, in arrival order.
    QStringList seen;
    HandlerScope() {
        // Installed on construction and cleared on destruction, so the handler never outlives the
        // object whose list it appends to.
        setExceptionHandler([this](QObject*, const std::exception& e) { seen << messageOf(e); });
    }
    ~HandlerScope() { clearExceptionHandler(); }
};

// A report form as the statements build them: Imprime rebound to the form's own B_VisualizaClick.
class ProbeReportForm : public TF_Print_Form5 {
public:
    ProbeReportForm() {
        // Imprime's click is routed into B_VisualizaClick with Imprime as sender, so both buttons
        // reach the same handler.
        B_Imprime->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    }
    QList<QObject*> senders;
    QStringList events;
    std::function<void(QObject*)> during;
    int shows = 0;

    // The base handler runs first, then the sender and a "report" event are recorded, and then the
    // optional during hook runs. The hook is used to click again mid-run or to throw.
    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form5::B_VisualizaClick(Sender);
        senders << Sender;
        events << QStringLiteral("report");
        if (during)
            during(Sender);
    }
    void FormShow(QObject* Sender) override {
        TF_Print_Form5::FormShow(Sender);
        ++shows;
    }
};

// dialogs, dialogScope and handler are declared before form, so they are set up before the form
// exists and torn down after it.
class PrintForm : public ::testing::Test {
protected:
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    HandlerScope handler;
    std::unique_ptr<ProbeReportForm> form{CreateForm<ProbeReportForm>()};
};

TEST_F(PrintForm, BothButtonsReachTheOneHandlerWithThePressedButtonAsSender) {
    // Imprime is clicked before and after Visualiza, so switching buttons is covered. Every click
    // must give exactly one handler call with the pressed button as sender.
    for (SpeedButton* button : {form->B_Imprime, form->B_Visualiza, form->B_Imprime}) {
        form->senders.clear();
        button->click();
        ASSERT_EQ(form->senders.size(), 1) << button->objectName().toStdString();
        EXPECT_EQ(form->senders.first(), button);
    }
}

TEST_F(PrintForm, ASecondClickDuringARunIsSilentlyRefused) {
    // the user clicks again while the report runs (a nested event loop delivers the click)
    for (SpeedButton* again : {form->B_Imprime, form->B_Visualiza}) {
        form->senders.clear();
        // Each run clicks one of the buttons again from inside the handler. The nested click must
        // not reach the handler, and must produce neither a message nor an exception.
        form->during = [&](QObject*) { again->click(); };
        form->B_Visualiza->click();
        EXPECT_EQ(form->senders.size(), 1) << again->objectName().toStdString();
    }
    EXPECT_TRUE(handler.seen.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // and once the run is over the next click works
    form->during = nullptr;
    form->senders.clear();
    form->B_Imprime->click();
    EXPECT_EQ(form->senders.size(), 1);
}

TEST_F(PrintForm, TheNextClickAfterAHandlerErrorWorks) {
    // The thrown Error reaches the installed handler with its text. The sender was recorded before
    // the throw, so with the two later clicks the count is 3.
    form->during = [](QObject*) { throw Error(QStringLiteral("ORA-01403: dados não encontrados")); };
    form->B_Visualiza->click();
    EXPECT_EQ(handler.seen, QStringList{QStringLiteral("ORA-01403: dados não encontrados")});
    form->during = nullptr;
    form->B_Imprime->click();
    form->B_Visualiza->click();
    EXPECT_EQ(form->senders.size(), 3);
}

TEST_F(PrintForm, ThePendingFieldCheckRunsBeforeTheReport) {
    // The line edit's editingFinished is bound to record "check". A click made while the edit has
    // focus and typed text must record "check" before "report" and leave the edit without focus.
    auto* edit = new QLineEdit(form.get());
    form->formLayout()->addWidget(edit);
    bind(edit, &QLineEdit::editingFinished, form.get(), [&] { form->events << QStringLiteral("check"); });
    ASSERT_TRUE(test::showActive(form.get()));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("31/12/2024")); // an edit pending its check
    form->B_Visualiza->click();
    EXPECT_EQ(form->events, (QStringList{QStringLiteral("check"), QStringLiteral("report")}));
    EXPECT_FALSE(edit->hasFocus());
}

TEST_F(PrintForm, AFailingFieldCheckThatKeepsTheFocusEndsTheClick) {
    auto* edit = new QLineEdit(form.get());
    form->formLayout()->addWidget(edit);
    // The check both takes the focus back and throws. The click then ends without a report, and
    // the error goes only to the handler, with no message dialog.
    bind(edit, &QLineEdit::editingFinished, form.get(), [&] {
        edit->setFocus(); // the field refuses to be left
        throw Error(QStringLiteral("Data inválida"));
    });
    ASSERT_TRUE(test::showActive(form.get()));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("31/02/2024"));
    form->B_Imprime->click();
    EXPECT_TRUE(form->senders.isEmpty());
    EXPECT_EQ(handler.seen, QStringList{QStringLiteral("Data inválida")});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PrintForm, AFailingFieldCheckEndsTheClickEvenWhenTheFocusMovesOn) {
    auto* edit = new QLineEdit(form.get());
    form->formLayout()->addWidget(edit);
    // The check throws but does not keep the focus, and the click still ends. The second click
    // goes through because the field has been left and the check does not run again.
    bind(edit, &QLineEdit::editingFinished, form.get(), [] { throw Error(QStringLiteral("Data inválida")); });
    ASSERT_TRUE(test::showActive(form.get()));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("31/02/2024"));
    form->B_Visualiza->click();
    EXPECT_TRUE(form->senders.isEmpty());
    EXPECT_EQ(handler.seen, QStringList{QStringLiteral("Data inválida")});
    // the check ran once; with the field left, the next click goes through
    form->B_Visualiza->click();
    EXPECT_EQ(form->senders.size(), 1);
}

// FormShow runs on every show, not only the first one.
TEST_F(PrintForm, ShowRunsFormShowEachTime) {
    ASSERT_TRUE(test::showActive(form.get()));
    form->hide();
    ASSERT_TRUE(test::showActive(form.get()));
    EXPECT_EQ(form->shows, 2);
}

// Configure opens the print dialog on the module printer, with the form as parent and page ranges
// enabled. Any TppReport afterwards prints on that same printer object.
TEST_F(PrintForm, ConfigureRunsThePrintDialogOnTheModulePrinter) {
    form->B_ConfiguraClick(form.get());
    ASSERT_EQ(dialogs.printRequests.size(), 1);
    const PrintRequest& request = dialogs.printRequests.first();
    EXPECT_EQ(request.printer, &modulePrinter());
    EXPECT_EQ(request.parent, form.get());
    EXPECT_TRUE(request.options.testFlag(QAbstractPrintDialog::PrintPageRange));
    // the printer chosen there is the one the reports print on afterwards
    TppReport report;
    EXPECT_EQ(&report.printer(), &modulePrinter());
}

// On the base form with no report handler, all four buttons do nothing visible. Exportar and Envia
// stay hidden, Sair hides the form, and no error or message arises.
TEST(PrintFormBase, WithoutAReportHandlerTheButtonsDoNothingAndSairCloses) {
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope scope(dialogs);
    HandlerScope handler;
    std::unique_ptr<TF_Print_Form5> form(CreateForm<TF_Print_Form5>());
    ASSERT_TRUE(test::showActive(form.get()));
    for (SpeedButton* b : {form->B_Visualiza, form->B_Imprime, form->B_Exportar, form->B_Envia})
        b->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->B_Exportar->isVisible());
    EXPECT_FALSE(form->B_Envia->isVisible());
    form->B_Sair->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(handler.seen.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A minimal report: one detail element reading column x from a one-row in-memory source, shown on
// screen.
TEST_F(PrintForm, PreviewShowsTheReportModallyAndReleasesTheWindow) {
    TppReport report;
    report.setDefinition(report::ReportDefinition::fromJson(R"({"name": "r", "dataSource": "d",
        "detail": {"height": 5, "elements": [{"name": "t", "type": "dbtext", "column": "x", "width": 20, "height": 4}]}})"));
    report.setDataSource(QStringLiteral("d"),
                         std::make_shared<report::MemoryDataSource>(QStringList{QStringLiteral("x")},
                                                                    QVector<QVector<QVariant>>{{1}}));
    report.DeviceType = TppReport::dtScreen;
    QPointer<QWidget> shown;
    TF_Preview* heldDuringRun = nullptr;
    // Preview blocks in its modal loop. The watcher polls from that loop, and when the window
    // appears it records the window and F_Preview, then closes it.
    test::ModalWatcher watcher([&](QWidget* modal) {
        shown = modal;
        heldDuringRun = F_Preview;
        modal->close();
    });
    form->Preview(form.get(), &report);
    ASSERT_NE(shown, nullptr);
    // While the preview was open, F_Preview pointed at the shown window. After Preview returns it
    // is null, and the device is unchanged.
    EXPECT_EQ(heldDuringRun, qobject_cast<TF_Preview*>(shown.data()));
    EXPECT_EQ(report.DeviceType, TppReport::dtScreen);
    EXPECT_EQ(F_Preview, nullptr);
    // Delivers the pending deferred deletions, so the QPointer shows whether the preview window
    // was actually deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown, nullptr) << "the preview window is released";
}

} // namespace
