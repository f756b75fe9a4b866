// SPDX-License-Identifier: MIT
#include <QApplication>

#include "main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The user's settings are kept in the configuration folder, as Morvantis/Brennock.conf.
    QApplication::setOrganizationName(QStringLiteral("Morvantis"));
    QApplication::setApplicationName(QStringLiteral("Brennock"));
    QApplication::setApplicationVersion(QStringLiteral(BRENNOCK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("brennock"));
    QApplication::setWindowIcon(brennock::ui::ProgramIcon());
    brennock::ui::MainWindow window;
    window.StartUp();
    return QApplication::exec();
}
