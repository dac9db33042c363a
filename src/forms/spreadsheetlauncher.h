#pragma once
// Opens an exported workbook for the user: the desktop's default application for the file's type, or
// else the office suite (LibreOffice). Both start the application and return; nothing waits for it.
// Tests install their own launcher, as they script the dialog service.

#include <QString>

#include <functional>

namespace ctb {

class SpreadsheetLauncher {
public:
    virtual ~SpreadsheetLauncher();
    // Looks up the desktop's default application for the file's type and starts it on the file.
    // `done(started)` is called later, from the event loop, once it is known whether it started.
    virtual void openWithDefaultApplication(const QString& file, std::function<void(bool started)> done) = 0;
    // Starts the office suite on the file; false when it is not installed or did not start.
    virtual bool openWithOfficeSuite(const QString& file) = 0;
};

// The launcher in force: the desktop one unless another was installed.
SpreadsheetLauncher& spreadsheetLauncher();
// Installs a launcher (not owned); nullptr goes back to the desktop one.
void setSpreadsheetLauncher(SpreadsheetLauncher* launcher);

// The desktop's launcher: the default application comes from the desktop's MIME associations
// (xdg-mime) and is started through its URL handler (xdg-open); the office suite is the `libreoffice`
// (or `soffice`) program on the PATH.
class DesktopSpreadsheetLauncher : public SpreadsheetLauncher {
public:
    void openWithDefaultApplication(const QString& file, std::function<void(bool started)> done) override;
    bool openWithOfficeSuite(const QString& file) override;
};

} // namespace ctb
