// SPDX-License-Identifier: MIT
#include "about_window.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace brennock::ui {
namespace {

// Puts together the about window from a picture and four centred labels, and closes it at a mouse
// press. The constructor does all the building: it tries up to three sources for the picture,
// scales the result to a fixed area and stacks the labels below it. Closing also deletes the
// window, so whoever opened it must not use a plain pointer to it afterwards.
QLabel* CentredLabel(const QString& name, const QString& text, double points, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(points);
    label->setFont(font);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(const QString& programFolder, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Morvantis Brennock"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Because closing deletes the window, it has to be created with new, never on the stack or as
    // a member.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // Beside the program, or where an installed program keeps its files.
    QPixmap picture(programFolder + QStringLiteral("/graphics/morvantis.gif"));
    // A pixmap is null when its file is missing and also when it holds no readable image, so
    // either case moves on to the next source.
    if (picture.isNull()) {
        picture.load(programFolder + QStringLiteral("/../share/brennock/graphics/morvantis.gif"));
    }
    if (picture.isNull()) {
        picture.load(QStringLiteral(":/brennock/builtin-picture.gif"));
        builtInPicture_ = true;
    }
    auto* image = new QLabel(frame);
    image->setObjectName(QStringLiteral("Picture1"));
    image->setFixedSize(400, 300);
    // The picture is stretched to fill the area whatever its proportions: one of 200 by 200
    // becomes twice as wide but only one and a half times as high.
    image->setPixmap(picture.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(2);
    layout->addWidget(image);
    layout->addWidget(
        CentredLabel(QStringLiteral("Label1"), QStringLiteral("Morvantis's Brennock"), 18, frame));
    layout->addWidget(
        CentredLabel(QStringLiteral("Label2"), QStringLiteral("Version 0.6b"), 12, frame));
    layout->addWidget(
        CentredLabel(QStringLiteral("Label4"), QStringLiteral("(16th June 2004)"), 9.75, frame));
    QLabel* suite = CentredLabel(
        QStringLiteral("Label3"),
        QStringLiteral("Part of the Morvantis suite: Brennock turns your party's turn results "
                       "into detailed kill tallies. By the Morvantis developers."),
        13.5, frame);
    suite->setWordWrap(true);
    suite->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(suite);
    // Holds the frame at the size its contents ask for, so it cannot be stretched by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    // The labels pass their clicks on to here, so a click anywhere closes the window.
    event->accept();
    // A parent that is disabled at this moment is enabled again; without a parent, or with an
    // enabled one, the press just closes the window.
    if (QWidget* main = parentWidget(); main != nullptr && !main->isEnabled()) {
        main->setEnabled(true);
    }
    close();
}

}  // namespace brennock::ui
