/*
 * Implements the test dialog service: each call appends its request to a public list, then answers
 * from the matching queue, falling back to a fixed default once the queue is empty; Scope installs
 * the object as the dialog service and clears it on destruction.
 */
#include "scripteddialogs.h"

namespace ctb::test {

QMessageBox::StandardButton ScriptedDialogs::message(const MessageRequest& request) {
    messages.append(request);
    // The hook runs after the request is recorded and before any answer is taken.
    if (onMessage)
        onMessage(request);
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    if (request.buttons.testFlag(QMessageBox::Ok))
        return QMessageBox::Ok;
    // Tries each standard button flag from the lowest bit up and answers the first one the box
    // offers.
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (request.buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit)))
            return static_cast<QMessageBox::StandardButton>(bit);
    return QMessageBox::NoButton;
}

QString ScriptedDialogs::fileName(const FileRequest& request) {
    fileRequests.append(request);
    // An empty queue answers an empty string, which reads as a cancelled file dialog.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool ScriptedDialogs::print(const PrintRequest& request) {
    printRequests.append(request);
    return printAnswers.isEmpty() ? true : printAnswers.dequeue();
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const auto& m : messages)
        texts << m.text;
    return texts;
}

ScriptedDialogs::Scope::Scope(ScriptedDialogs& dialogs) {
    setDialogService(&dialogs);
}

ScriptedDialogs::Scope::~Scope() {
    setDialogService(nullptr);
}

} // namespace ctb::test
