#pragma once
// Helpers for driving the module's windows in tests.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ctb::test {

// Shows a window and waits until it is the active one (focus changes need an active window).
inline bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// While alive, runs `action` on the next modal window that opens (polled from the event loop), once.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> action) : m_action(std::move(action)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                m_timer.stop();
                m_action(modal);
            }
        });
        m_timer.start(10);
    }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

private:
    QTimer m_timer;
    std::function<void(QWidget*)> m_action;
};

} // namespace ctb::test
