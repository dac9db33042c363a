/*
 * Error dialog that, once installed as the exception handler, shows an exception's message.
 * Translate masks secrets in the message, keeps the result as the technical text, asks the server
 * function for a user-facing message, falls back to the technical text, and shows the dialog
 * modally. Messages containing CTB_ONLINE go to postingFailure instead, which records the
 * accounting inconsistencies, lists them when there are any, and then clears them. F_Erro and
 * g_translating are shared state: CreateErrorForm must run before InstallErrorTranslation, and the
 * destructor resets whichever of them still points at the destroyed form.
 */
#include "errorforms/erro.h"

#include "base/guard.h"
#include "db/database.h"
#include "db/query.h"
#include "errorforms/inconsistencia.h"
#include "forms/formutil.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace ctb {

TF_Erro* F_Erro = nullptr;

namespace {
// The form whose Translate is the installed exception handler, if any.
TF_Erro* g_translating = nullptr;

// The bind variable :1 takes the message, and Translate reads the result back through the alias
// mensagem.
const char* const kMensagemErroSql = "select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual";

// Runs one statement made of `parts` joined without separators, on a query freed afterwards.
void runStatement(std::initializer_list<const char*> parts) {
    // Each part carries its own leading spaces, so {"BEGIN", "  X;", "END;"} becomes "BEGIN
    // X;END;".
    QString text;
    for (const char* part : parts)
        text += QString::fromUtf8(part);
    TQuery query;
    query.setSql({text});
    query.execSQL();
}
} // namespace

QString maskSecrets(const QString& text) {
    // Secrets are masked where they stand, never by looking for a password's value in free text
    // (that garbles unrelated digits and letters and hints at the value).
    static const QRegularExpression setting(
        QStringLiteral(
            R"(\b((?:role[ _]?)?password|passwd|pwd|senha)(\s*[=:]\s*)("[^"]*"|'[^']*'|[^\s;,&)]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identifiedBy(
        QStringLiteral(R"(\b(identified\s+by\s+)("[^"]*"|[^\s;,)]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression connectString(QStringLiteral(R"(\b([\w$#.]+)/[^\s@/]+@)"));
    // Each replacement works on the previous one's output, and matches are replaced where they
    // stand.
    QString masked = text;
    // Group 1 keeps the key and group 2 the separator with its spaces, so "Password = 'abc'; x"
    // becomes "Password = ****; x".
    masked.replace(setting, QStringLiteral("\\1\\2****"));
    masked.replace(identifiedBy, QStringLiteral("\\1****"));
    masked.replace(connectString, QStringLiteral("\\1/****@"));
    return masked;
}

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The background image fills the whole fixed-size dialog, and the other widgets sit over it at
    // absolute positions.
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/errorforms/erro_fundo.png")));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(QPixmap(QStringLiteral(":/errorforms/erro_icone.png")));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(moduleFont());
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Text, QColor(0, 0, 128));
    memoPal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPal);
    // With the custom policy the signal bound below opens PopupMenu1 instead of the editor's own
    // menu.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"), QString(), this);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setFixedSize(100, 25);
    SpeedButton1->move(270, 169);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->OnClick = [this](QObject* sender) { SpeedButton1Click(sender); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new QAction(QStringLiteral("Copiar informações técnicas"), this);
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = new QAction(QStringLiteral("Fechar"), this);
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // A widget shortcut fires only while a widget holding the action has focus; Memo1 gets the
    // action below and gets focus in Translate.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    Memo1->addAction(Fechar1); // Enter in the memo closes the dialog
    bind(Copiarinformaestcnicas1, &QAction::triggered, this,
         [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    bind(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(Fechar1); });
    bind(Memo1, &QWidget::customContextMenuRequested, this,
         [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });
}

TF_Erro::~TF_Erro() {
    // Only the form that installed the handler removes it, so destroying any other TF_Erro leaves
    // the handler in place.
    if (g_translating == this) {
        clearExceptionHandler();
        g_translating = nullptr;
    }
    if (F_Erro == this)
        F_Erro = nullptr;
}

void TF_Erro::SpeedButton1Click(QObject* /*Sender*/) {
    done(QDialog::Accepted);
}

void TF_Erro::Translate(QObject* /*Sender*/, const std::exception& E) {
    const QString message = messageOf(E);
    // The match is case-sensitive; such errors open no dialog here.
    if (message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        postingFailure();
        return;
    }
    // No password of a connection ever reaches the dialog or the clipboard.
    sMensagemTecnica = maskSecrets(message);
    QString shown;
    try {
        TQuery query(this);
        query.setSql({QString::fromUtf8(kMensagemErroSql)});
        query.paramByName(QStringLiteral("1")).setAsString(message);
        query.open();
        shown = query.fieldByName(QStringLiteral("mensagem")).asString();
    } catch (const std::exception&) {
        // The lookup itself failed (the database may be gone): the raw message is shown instead of
        // losing the error.
        shown.clear();
    }
    // A NULL or empty result, or a failed lookup, falls back to the masked technical message.
    if (shown.isEmpty())
        shown = sMensagemTecnica;
    // The server's text is built from the unmasked message, so it is masked as well before being
    // shown.
    Memo1->setPlainText(maskSecrets(shown));
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setFocus();
    // Blocks until the OK button or Fechar1 calls done.
    exec();
}

void TF_Erro::postingFailure() {
    // If recording fails, the exception propagates and neither the listing nor the clean-up runs.
    runStatement({"BEGIN", "  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;", "END;"});
    std::exception_ptr failure;
    TF_ProcessarContabilizacaoInconsistencia* listing = nullptr;
    try {
        listing = CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
        // The global points at the listing only while it exists, and is reset below only if it
        // still points at this one.
        F_ProcessarContabilizacaoInconsistencia = listing;
        listing->Q_Inconsistencia->close();
        listing->Q_Inconsistencia->open();
        // The listing opens only when the inconsistency query returns rows.
        if (listing->Q_Inconsistencia->recordCount() > 0)
            listing->exec();
    } catch (...) {
        failure = std::current_exception();
    }
    if (listing) {
        if (F_ProcessarContabilizacaoInconsistencia == listing)
            F_ProcessarContabilizacaoInconsistencia = nullptr;
        listing->deleteLater();
    }
    // The clean-up runs whether or not the listing failed.
    try {
        runStatement({"BEGIN", "  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;",
                      "  DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;", "END;"});
    } catch (const std::exception& cleanup) {
        // With no earlier failure, the clean-up's own exception propagates unchanged.
        if (!failure)
            throw;
        // The listing's error is the one the user must see; the clean-up's failure is told after it.
        QString original;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            original = messageOf(e);
        } catch (...) {
            original = QStringLiteral("Erro desconhecido.");
        }
        // For example, listing error A and clean-up error B give "A", a blank line, then "Além
        // disso, a limpeza das inconsistências falhou: B".
        throw Error(original + QStringLiteral("\n\nAlém disso, a limpeza das inconsistências falhou: ") +
                    messageOf(cleanup));
    }
    // Reached only when the clean-up succeeded; the listing's failure, if any, propagates as it
    // was.
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject* /*Sender*/) {
    QString displayed = Memo1->toPlainText();
    // Existing CRLFs become LF first, so the next step does not turn them into "\r\r\n".
    displayed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    displayed.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), displayed, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
}

TF_Erro* CreateErrorForm() {
    // A previous form is not freed here; the new one has no parent.
    F_Erro = new TF_Erro();
    return F_Erro;
}

void InstallErrorTranslation() {
    if (!F_Erro)
        throw Error(QStringLiteral("O formulário de erro não foi criado."));
    TF_Erro* form = F_Erro;
    // The handler captures the form itself rather than F_Erro, so later changes to F_Erro do not
    // redirect it.
    setExceptionHandler([form](QObject* sender, const std::exception& e) { form->Translate(sender, e); });
    g_translating = form;
}

void FreeErrorForm() {
    TF_Erro* form = F_Erro;
    // Cleared before the delete, so the destructor finds F_Erro already null; it still removes the
    // handler if this form had installed it.
    F_Erro = nullptr;
    delete form;
}

} // namespace ctb
