#pragma once
// TF_Preview: the window that shows a generated report on screen. The report form sets the report's
// device type to "Screen", creates the window and calls Execute; the report is generated into the
// viewer the first time the page box takes the focus, which happens as soon as the window shows.

#include <QDialog>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;

namespace ctb {

class TNumEdit;
class TppOutline;
class TppReport;
class TppThumbnails;
class TppViewer;

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Hands the report to the viewer and shows the window modally; returns when it closes. The
    // caller owns the window and releases it afterwards.
    void Execute(TppReport* Report);

    // True once the report was generated into the viewer during the current showing.
    bool IsExecuted() const { return Executed; }

    // Components, in declaration order.
    TppViewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* L_Status = nullptr;
    QFrame* ToolBar1 = nullptr;
    QToolButton* B_Imprime = nullptr;
    QFrame* ToolButton7 = nullptr;
    QToolButton* B_Sair = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Sair1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;

    // The outline (a node per page) and the page thumbnails, left of the viewer.
    QSplitter* Splitter1 = nullptr;
    TppOutline* ppOutline = nullptr;
    TppThumbnails* ppThumbnails = nullptr;
    // Text search: the "Pesquisa" panel of the toolbar and its menu items.
    QFrame* Panel5 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* EdtPesquisa = nullptr;
    QToolButton* SpeedButton7 = nullptr; // previous hit
    QToolButton* SpeedButton8 = nullptr; // next hit
    QLabel* L_Pesquisa = nullptr;        // "hit of hits"
    QAction* Localizar1 = nullptr;       // Ctrl+F
    QAction* Proxima1 = nullptr;         // F3
    QAction* Anterior1 = nullptr;        // Shift+F3

    // Handlers (the sender first).
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    // Not bound to any control.
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    // Text search: typing searches (every hit marked, the first one shown); Enter, F3 and the arrow
    // buttons go to the next hit, Shift+Enter and Shift+F3 to the previous one.
    void EdtPesquisaChange(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void ppViewer1SearchChange(QObject* Sender);
    // The page box grows to the digits of the page count, and the panels right of it move along.
    void ppViewer1PagesChange(QObject* Sender);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void bindHandlers();

    bool Executed = false;
};

} // namespace ctb
