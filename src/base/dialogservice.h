#pragma once
// Every message box, file dialog and print dialog of the module goes through this service, so tests
// can script the answers and read exactly what the user would have seen.

#include <QAbstractPrintDialog>
#include <QMessageBox>
#include <QString>

class QPrinter;
class QWidget;

namespace ctb {

enum class MsgIcon { None, Information, Warning, Critical, Question };

struct MessageRequest {
    QWidget* parent = nullptr;
    MsgIcon icon = MsgIcon::Information;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct FileRequest {
    QWidget* parent = nullptr;
    bool save = true;
    QString caption;
    QString fileName; // initial folder or file
    QString filter;
    QString defaultSuffix;
    bool confirmOverwrite = true; // a save dialog asks before choosing an existing file
};

struct PrintRequest {
    QWidget* parent = nullptr;
    QPrinter* printer = nullptr;
    QAbstractPrintDialog::PrintDialogOptions options;
    int minPage = 1;
    int maxPage = 1;
};

class DialogService {
public:
    virtual ~DialogService();
    // Shows a modal message box; returns the button chosen.
    virtual QMessageBox::StandardButton message(const MessageRequest& request) = 0;
    // Asks for a file name; an empty result means cancelled.
    virtual QString fileName(const FileRequest& request) = 0;
    // Runs the print dialog on request.printer; false means cancelled.
    virtual bool print(const PrintRequest& request) = 0;
    // The platform's message beep.
    virtual void beep() = 0;
};

// The service in force: the Qt one unless another was installed.
DialogService& dialogs();
// Installs a service (not owned); nullptr goes back to the Qt service.
void setDialogService(DialogService* service);

// Shorthands for the module's common message boxes (title: the application's name).
QMessageBox::StandardButton showMessage(MsgIcon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QWidget* parent = nullptr);

// The Qt implementation: real modal dialogs.
class QtDialogService : public DialogService {
public:
    QMessageBox::StandardButton message(const MessageRequest& request) override;
    QString fileName(const FileRequest& request) override;
    bool print(const PrintRequest& request) override;
    void beep() override;
};

} // namespace ctb
