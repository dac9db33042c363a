#pragma once
// ctbhost's main window: the ERP's menu entries and buttons for the two statements.

#include <QMainWindow>

class QCheckBox;
class QLabel;

namespace ctbhost {

class ModuleLibrary;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(ModuleLibrary& module, const QString& sessionText, QWidget* parent = nullptr);

    // Opens a statement through the module (modal or not); a failure is shown to the user.
    void openIncomeStatement(bool modal);
    void openBalanceSheet(bool modal);

private:
    void report(const QString& what, const QString& error);

    ModuleLibrary& m_module;
    QCheckBox* m_modal = nullptr;
};

} // namespace ctbhost
