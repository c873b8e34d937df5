#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvola"));
    QApplication::setApplicationVersion(QStringLiteral(RUVOLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ruvola"));

    auto *window = new frmMain(Platform::system());
    if (!window->Form_Load()) {
        delete window;
        return 0;
    }
    window->show();
    return app.exec();
}
