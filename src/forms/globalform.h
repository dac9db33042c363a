#pragma once
// TF_Global_Form5: the root of the module's plain windows. It gives them the white toolbar strip at
// the top and nothing else; descendants add their buttons to ToolBar1 and their controls below it.

#include "forms/formutil.h"

#include <QDialog>

class QFrame;
class QVBoxLayout;

namespace ctb {

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Panel_Separator_1 = nullptr;

    // The creation handler, run once by CreateForm after the most derived form is built.
    virtual void FormCreate(QObject* Sender);

    // Appends a button or divider at the end of ToolBar1.
    void addToolWidget(QWidget* widget) { m_strip.add(widget); }
    // The form's vertical layout: the toolbar strip is its first item; descendants add below it.
    QVBoxLayout* formLayout() const { return m_formLayout; }

private:
    ToolBarStrip m_strip;
    QVBoxLayout* m_formLayout = nullptr;
};

} // namespace ctb
