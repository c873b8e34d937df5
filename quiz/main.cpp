#include "frmMain.h"
#include "systemplatform.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvola"));
    QApplication::setApplicationVersion(QStringLiteral(RUVOLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ruvola"));

    // Kept here, not by the main window: a chart can keep the program running
    // after that window is gone, and the sound thread is only ended once the
    // event loop is.
    const auto sound = std::make_shared<LateBoundSound>();
    Platform platform = Platform::system(sound);
    const std::shared_ptr<InstanceGuard> instance = platform.instance;
    auto *window = new frmMain(std::move(platform));
    if (!window->Form_Load()) {
        delete window;
        return 0;
    }
    window->show();
    const int status = app.exec();
    if (!sound->finish(QDeadlineTimer(1000))) {
        // The sound thread hangs, say reading a file from a network folder
        // that does not answer. Destructors and library unloads from here
        // could wait on it or pull code from under it, so leave at once; the
        // kernel drops the instance lock with the process.
        std::_Exit(status);
    }
    return status;
}
