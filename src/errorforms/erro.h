#pragma once
// TF_Erro: the module's error dialog and, through Translate, its application-wide exception handler.
// An ordinary error is shown as the message the database's error package gives for it, with the raw
// text kept for copying; an error carrying "CTB_ONLINE" (an accounting posting that failed) makes the
// server record the posting's inconsistencies, which the listing form shows before they are cleared.

#include <QDialog>
#include <QString>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace ctb {

class SpeedButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The raw text of the last ordinary error.
    QString sMensagemTecnica;

    // Ends the modal dialog with the result OK.
    void SpeedButton1Click(QObject* Sender);
    // The exception handler: see the class comment.
    void Translate(QObject* Sender, const std::exception& E);
    // Puts the displayed and the technical message on the clipboard as five CR LF terminated lines.
    void Copiarinformaestcnicas1Click(QObject* Sender);

private:
    void postingFailure();
};

// Removes what an error text must never show, where it stands: the value of any password-like setting
// ("password=...", "pwd=...", "senha: ..."), of "IDENTIFIED BY ..." and of a "user/password@server"
// connect string.
QString maskSecrets(const QString& text);

// The module-wide error form: created (hidden) at load, freed at exit; nullptr outside that span.
extern TF_Erro* F_Erro;

// Load: creates F_Erro, hidden.
TF_Erro* CreateErrorForm();
// Attaching: installs F_Erro->Translate as the module's exception handler (F_Erro must exist).
void InstallErrorTranslation();
// Exit: clears F_Erro and frees the form; the exception handler it had installed goes with it.
void FreeErrorForm();

} // namespace ctb
