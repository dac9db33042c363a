#include "host/exiberelatorio.h"

#include "base/dialogservice.h"
#include "db/datamodule.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace ctb {

namespace {

WorkstationClock& clockHook() {
    static WorkstationClock clock;
    return clock;
}

// Ends a local event loop when the watched window is hidden (closed) or destroyed.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* window, QEventLoop* loop) : m_loop(loop) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop* m_loop;
};

// Shows a window modally and returns once the user has closed it.
void showModal(QWidget* form) {
    if (auto* dialog = qobject_cast<QDialog*>(form)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(form);
    QEventLoop loop;
    CloseWatcher watcher(form, &loop);
    const Qt::WindowModality previous = form->windowModality();
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(previous);
    }
}

} // namespace

QString serverClockWarningText() {
    return QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
}

void setWorkstationClock(WorkstationClock clock) {
    clockHook() = std::move(clock);
}

QDateTime workstationNow() {
    if (clockHook())
        return clockHook()();
    return QDateTime::currentDateTime();
}

bool clocksTooFarApart(const QDateTime& server, const QDateTime& local) {
    if (!server.isValid() || !local.isValid())
        return true;
    // Day counts carry no time zone: compare the readings as written, in whole milliseconds so that
    // exactly three hours is not lost to rounding.
    const auto wallClock = [](const QDateTime& t) {
        return QDateTime(t.date(), t.time(), Qt::UTC).toMSecsSinceEpoch();
    };
    constexpr qint64 threeHours = 3LL * 60 * 60 * 1000;
    const qint64 difference = wallClock(server) - wallClock(local);
    return difference > threeHours || difference < -threeHours;
}

void ExibeRelatorio(QWidget* form, bool modal) {
    const QDateTime server = GetDataHoraServidor();
    const QDateTime local = workstationNow();
    if (!modal) {
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        return;
    }
    // A modal form is freed before returning, whatever happens while it is up.
    struct FreeOnExit {
        QPointer<QWidget> form;
        ~FreeOnExit() { delete form.data(); }
    } freeForm{form};
    if (clocksTooFarApart(server, local))
        showMessage(MsgIcon::Warning, serverClockWarningText());
    else
        showModal(form);
}

} // namespace ctb
