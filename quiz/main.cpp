#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvola"));
    QApplication::setApplicationVersion(QStringLiteral(RUVOLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ruvola"));

    Platform platform = Platform::system();
    const std::shared_ptr<InstanceGuard> instance = platform.instance;
    auto *window = new frmMain(std::move(platform));
    if (!window->Form_Load()) {
        delete window;
        return 0;
    }
    window->show();
    return app.exec();
}
