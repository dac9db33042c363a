/*
 * Routes message boxes, file dialogs, print dialogs and beeps through one replaceable
 * DialogService. dialogs() returns the installed service, or a function-local QtDialogService when
 * none is installed. showMessage fills a MessageRequest whose title is the application's name and
 * passes it to that service. QtDialogService turns each request into a real modal Qt dialog and
 * returns the user's answer.
 */
#include "base/dialogservice.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace ctb {

DialogService::~DialogService() = default;

namespace {
// Not owned; null selects the Qt service.
DialogService* g_service = nullptr;

// MsgIcon::None, and any value outside the enum, become NoIcon.
QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

// The Qt service is built on the first call even when another service is installed, and lives
// until program exit.
DialogService& dialogs() {
    static QtDialogService qtService;
    return g_service ? *g_service : qtService;
}

void setDialogService(DialogService* service) {
    g_service = service;
}

QMessageBox::StandardButton showMessage(MsgIcon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons, QWidget* parent) {
    return dialogs().message(
        {parent, icon, QCoreApplication::applicationName(), text, buttons, QMessageBox::NoButton});
}

QMessageBox::StandardButton QtDialogService::message(const MessageRequest& request) {
    QMessageBox box(toQt(request.icon), request.title, request.text, request.buttons, request.parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // For standard buttons exec returns the chosen StandardButton's value, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtDialogService::fileName(const FileRequest& request) {
    QFileDialog dialog(request.parent, request.caption, request.fileName, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts a new name; an open dialog only accepts an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // Both cancel and an empty selection give an empty string, which callers read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtDialogService::print(const PrintRequest& request) {
    // Without a printer nothing is shown, and the result is the same as a cancel.
    if (!request.printer)
        return false;
    QPrintDialog dialog(request.printer, request.parent);
    dialog.setOptions(request.options);
    dialog.setMinMax(request.minPage, request.maxPage);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogService::beep() {
    QApplication::beep();
}

} // namespace ctb
