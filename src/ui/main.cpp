#include <QApplication>

#include "main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennock"));
    QApplication::setApplicationVersion(QStringLiteral(BRENNOCK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("brennock"));
    QApplication::setWindowIcon(brennock::ui::ProgramIcon());
    brennock::ui::MainWindow window;
    window.StartUp();
    return QApplication::exec();
}
