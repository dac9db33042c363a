#pragma once
// TF_Single_Form5: a plain window with the "Sair" button, Esc to close and Enter to move to the next
// field. It sees every key before its controls do.

#include "forms/globalform.h"

#include <functional>

class QAction;
class QMenu;

namespace ctb {

class SpeedButton;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Processes the application's pending window messages before the form goes on. Descendants call
    // it first.
    void FormCreate(QObject* Sender) override;
    // Enter (#13): moves the focus to the next control and clears the key, except in a classic data
    // grid (which moves its current column to the right and still gets the key), a multi-line text
    // or a suite grid (which handle it themselves).
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // Closes the form (a modal run ends rejected).
    virtual void B_SairClick(QObject* Sender);
    // Esc: does what the "Sair" button does.
    virtual void Sair1Click(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The key-preview filter of a form: offers each key press aimed at the focused control of `form` (or
// at the form itself when nothing has the focus) to `keyPress` first, as a character (#13 for Enter);
// a key the handler clears never reaches the control. Returns true when the event was consumed.
bool previewKeyPress(QWidget* form, QObject* watched, QEvent* event,
                     const std::function<void(QChar&)>& keyPress);

} // namespace ctb
