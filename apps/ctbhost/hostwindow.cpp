/*
 * Builds the host's main window, where either statement can be opened from a menu, modal or not,
 * or from two buttons whose mode follows a check box. Every path ends in ModuleLibrary's export
 * for that statement. report turns the module's returned error text, when it is not empty, into a
 * critical message box. The window keeps a reference to the module, so the module must outlive it.
 */
#include "hostwindow.h"

#include "base/dialogservice.h"
#include "modulelibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace ctbhost {

namespace {
// Report titles in UTF-8; each use goes through QString::fromUtf8 so the accented letters survive.
const char* const kIncomeStatement = "Demonstrativo do Resultado do Exercício";
const char* const kBalanceSheet = "Balanço Patrimonial (Financeiro)";
} // namespace

HostWindow::HostWindow(ModuleLibrary& module, const QString& sessionText, QWidget* parent)
    : QMainWindow(parent), m_module(module) {
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("ctbhost — Relatórios Contábeis"));

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    // Each menu entry gets an object name, and its triggered signal is tied to the given callable.
    // The parameter is generic so each lambda can be passed as it is.
    const auto addEntry = [&](const QString& text, const char* name, auto slot) {
        QAction* action = reports->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
    };
    addEntry(QString::fromUtf8(kIncomeStatement) + QStringLiteral("..."), "actIncomeModal",
             [this] { openIncomeStatement(true); });
    addEntry(QString::fromUtf8(kIncomeStatement) + QStringLiteral(" (não modal)"), "actIncomeModeless",
             [this] { openIncomeStatement(false); });
    reports->addSeparator();
    addEntry(QString::fromUtf8(kBalanceSheet) + QStringLiteral("..."), "actBalanceModal",
             [this] { openBalanceSheet(true); });
    addEntry(QString::fromUtf8(kBalanceSheet) + QStringLiteral(" (não modal)"), "actBalanceModeless",
             [this] { openBalanceSheet(false); });
    reports->addSeparator();
    QAction* quit = reports->addAction(QStringLiteral("&Sair"));
    quit->setObjectName(QStringLiteral("actQuit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* box = new QGroupBox(QStringLiteral("Demonstrações financeiras"), central);
    auto* boxLayout = new QVBoxLayout(box);
    // The leading ampersand makes the title's first letter the button's keyboard mnemonic.
    auto* income = new QPushButton(QStringLiteral("&") + QString::fromUtf8(kIncomeStatement), box);
    income->setObjectName(QStringLiteral("B_Demonstrativo"));
    auto* balance = new QPushButton(QStringLiteral("&") + QString::fromUtf8(kBalanceSheet), box);
    balance->setObjectName(QStringLiteral("B_Balanco"));
    m_modal = new QCheckBox(QStringLiteral("Abrir em modo &modal"), box);
    m_modal->setObjectName(QStringLiteral("chkModal"));
    // Checked by default, so the buttons open statements modal until the user clears the box.
    m_modal->setChecked(true);
    boxLayout->addWidget(income);
    boxLayout->addWidget(balance);
    boxLayout->addWidget(m_modal);
    layout->addWidget(box);
    auto* moduleLabel = new QLabel(QStringLiteral("Módulo: %1").arg(m_module.fileName()), central);
    moduleLabel->setWordWrap(true);
    moduleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(moduleLabel);
    layout->addStretch();
    setCentralWidget(central);
    statusBar()->showMessage(sessionText);

    // The mode is read when the button is clicked, not when it was built, so later changes to the
    // box take effect.
    connect(income, &QPushButton::clicked, this, [this] { openIncomeStatement(m_modal->isChecked()); });
    connect(balance, &QPushButton::clicked, this, [this] { openBalanceSheet(m_modal->isChecked()); });
    resize(520, 260);
}

void HostWindow::openIncomeStatement(bool modal) {
    report(QString::fromUtf8(kIncomeStatement), m_module.incomeStatement(modal));
}

void HostWindow::openBalanceSheet(bool modal) {
    report(QString::fromUtf8(kBalanceSheet), m_module.balanceSheet(modal));
}

void HostWindow::report(const QString& what, const QString& error) {
    // An empty text is the module's sign of success, so nothing is shown.
    if (error.isEmpty())
        return;
    ctb::showMessage(ctb::MsgIcon::Critical, QStringLiteral("%1: %2").arg(what, error), QMessageBox::Ok,
                     this);
}

} // namespace ctbhost
