#pragma once
// A dialog service for tests: records every request and answers from a script instead of showing
// anything. Install it with ScriptedDialogs::Scope for the length of a test.

#include "base/dialogservice.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace ctb::test {

class ScriptedDialogs : public DialogService {
public:
    QList<MessageRequest> messages;
    QList<FileRequest> fileRequests;
    QList<PrintRequest> printRequests;
    int beeps = 0;

    // Answers given in order; when empty a message box answers its default button or else Ok (or the
    // first of its buttons), a file dialog is cancelled and a print dialog is accepted.
    QQueue<QMessageBox::StandardButton> messageAnswers;
    QQueue<QString> fileAnswers;
    QQueue<bool> printAnswers;
    // Optional hook run when a message box would show (for example to check state at that moment).
    std::function<void(const MessageRequest&)> onMessage;

    QMessageBox::StandardButton message(const MessageRequest& request) override;
    QString fileName(const FileRequest& request) override;
    bool print(const PrintRequest& request) override;
    void beep() override { ++beeps; }

    // The texts of every message box shown so far.
    QStringList messageTexts() const;

    // Installs the service for the scope's lifetime.
    class Scope {
    public:
        explicit Scope(ScriptedDialogs& dialogs);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

} // namespace ctb::test
