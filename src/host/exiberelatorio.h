#pragma once
// The step both report exports share once their form exists: the server clock test and showing the
// form, modal or modeless.

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace ctb {

// The text of the warning shown when the server's clock and the workstation's disagree.
QString serverClockWarningText();

// The workstation's clock; tests replace it. An empty function restores the real local clock.
using WorkstationClock = std::function<QDateTime()>;
void setWorkstationClock(WorkstationClock clock);
QDateTime workstationNow();

// True when the two wall-clock readings differ by more than three hours either way (exactly three hours
// passes). Both are compared as written, without time zones; an unreadable server time never passes.
bool clocksTooFarApart(const QDateTime& server, const QDateTime& local);

// Reads the server's clock (both modes), then:
// - modeless: shows the form and returns; the form stays alive (closing it only hides it);
// - modal: when the clocks are too far apart warns through the dialog service and does not show the form,
//   otherwise shows it modally until the user closes it; in both cases the form is freed before returning.
// An error reading the server clock reaches the caller and leaves the form alive and hidden.
void ExibeRelatorio(QWidget* form, bool modal);

} // namespace ctb
