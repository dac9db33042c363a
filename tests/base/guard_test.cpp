// The guarded binding keeps every error out of Qt's event loop and routes it to the handler in force.
#include "base/guard.h"
#include "scripteddialogs.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace ctb;

namespace {
// Installs a handler that records the sender and the message of each error. The destructor clears
// it, so a failed assertion cannot leave the handler in force for the next test.
struct HandlerScope {
    QStringList seen;
    QObject* lastSender = nullptr;
    HandlerScope() {
        setExceptionHandler([this](QObject* sender, const std::exception& e) {
            lastSender = sender;
            seen << messageOf(e);
        });
    }
    ~HandlerScope() { clearExceptionHandler(); }
};
} // namespace

TEST(Guard, ErrorsReachTheInstalledHandlerWithTheSender) {
    HandlerScope scope;
    QPushButton button;
    bind(&button, &QPushButton::clicked, &button,
         [] { throw Error(QStringLiteral("ORA-00942: tabela não existe")); });
    // click() emits clicked synchronously. The throw therefore happens inside bind's wrapper and
    // the handler has run before click() returns.
    button.click();
    ASSERT_EQ(scope.seen.size(), 1);
    EXPECT_EQ(scope.seen.first(), QStringLiteral("ORA-00942: tabela não existe"));
    EXPECT_EQ(scope.lastSender, &button);
}

TEST(Guard, SilentAbortIsSwallowed) {
    HandlerScope scope;
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope(dialogs);
    QPushButton button;
    // Abort() ends the slot with neither a handler call nor a dialog, so both lists stay empty.
    bind(&button, &QPushButton::clicked, &button, [] { Abort(); });
    button.click();
    EXPECT_TRUE(scope.seen.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(Guard, WithoutHandlerTheStandardErrorBoxShows) {
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope(dialogs);
    QPushButton button;
    bind(&button, &QPushButton::clicked, &button, [] { throw Error(QStringLiteral("falhou")); });
    button.click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The standard box appends a period to the message, so "falhou" shows as "falhou.".
    EXPECT_EQ(dialogs.messages.first().text, QStringLiteral("falhou."));
    EXPECT_EQ(dialogs.messages.first().icon, MsgIcon::Critical);
}

TEST(Guard, AFailingHandlerFallsBackToTheStandardBox) {
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope(dialogs);
    setExceptionHandler([](QObject*, const std::exception&) { throw std::runtime_error("handler broke"); });
    QPushButton button;
    bind(&button, &QPushButton::clicked, &button, [] { throw Error(QStringLiteral("first")); });
    button.click();
    // Cleared before the assertions, so a failing ASSERT cannot leave the throwing handler
    // installed.
    clearExceptionHandler();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The box shows the handler's own error, not the slot's "first".
    EXPECT_EQ(dialogs.messages.first().text, QStringLiteral("handler broke."));
}

TEST(Guard, HandlerReceivesSignalArgumentsWhenItTakesThem) {
    QPushButton button;
    button.setCheckable(true);
    bool got = false;
    // The button is checkable, so a click toggles it and emits toggled(true). bind passes that
    // bool to a lambda that takes one argument.
    bind(&button, &QPushButton::toggled, &button, [&](bool checked) { got = checked; });
    button.click();
    EXPECT_TRUE(got);
}
