// SPDX-License-Identifier: MIT
// Loaded into the built program with LD_PRELOAD. Once the program's event loop runs, it writes
// to standard output what the program's windows carry, then ends the program. The program itself
// knows nothing of it, so what is seen is what a player gets.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QTextStream>
#include <QWidget>
#include <algorithm>

namespace {

QString IconSizes(const QIcon& icon) {
    QStringList sizes;
    for (const QSize& size : icon.availableSizes()) {
        if (!icon.pixmap(size).isNull()) {
            sizes << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        }
    }
    return sizes.isEmpty() ? QStringLiteral("none") : sizes.join(QLatin1Char(' '));
}

QString NameOf(const QWidget* widget) {
    return widget == nullptr ? QStringLiteral("none") : widget->objectName();
}

void ReportWindows() {
    // Let the window system's events of the start-up (showing, focus) arrive first.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
    }
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            windows << widget;
        }
    }
    std::sort(windows.begin(), windows.end(),
              [](const QWidget* a, const QWidget* b) { return a->objectName() < b->objectName(); });
    QTextStream out(stdout);
    for (const QWidget* window : windows) {
        out << NameOf(window) << " icon: " << IconSizes(window->windowIcon()) << '\n';
        for (const auto* picture :
             window->findChildren<const QLabel*>(QStringLiteral("Picture1"))) {
            if (picture->window() != window) {
                continue;  // a picture of a window that this one owns
            }
            const QPixmap pixmap = picture->pixmap();
            out << NameOf(window) << " picture: "
                << (pixmap.isNull()
                        ? QStringLiteral("none")
                        : QStringLiteral("%1x%2").arg(pixmap.width()).arg(pixmap.height()))
                << '\n';
        }
    }
    out << "active window: " << NameOf(QApplication::activeWindow()) << '\n';
    out << "focus: " << NameOf(QApplication::focusWidget()) << '\n';
    out.flush();
    QCoreApplication::exit(0);
}

void ArmProbe() {
    // The queued call's event owns what invokeMethod allocates; the analyser loses track of it.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    QMetaObject::invokeMethod(QCoreApplication::instance(), &ReportWindows, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ArmProbe)
