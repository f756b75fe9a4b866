// SPDX-License-Identifier: MIT
#include "restore_backup_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine_text.h"

namespace brennock::ui {
namespace {

// Lists the backups it is given and hands back the path of the one picked; restoring is left to
// the caller. The constructor fills the list and files_ side by side, so a row's index finds its
// path. Restore, a double click and Cancel all end in done(), which sets chosen_ and remembers the
// window's size under this key for the next time.
const QString kSizeKey = QStringLiteral("restoreBackup/windowSize");

}  // namespace

RestoreBackupWindow::RestoreBackupWindow(std::span<const BackupSummary> backups, bool hasDataFile,
                                         QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("frmRestoreBackup"));
    setWindowTitle(QStringLiteral("Restore backup"));

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblBackups"));
    label->setWordWrap(true);
    // Asked first, because a missing data file explains an empty list better than "no backups"
    // does.
    if (!hasDataFile) {
        label->setText(QStringLiteral(
            "There is no data file yet: its backups are kept once it is saved over."));
    } else if (backups.empty()) {
        label->setText(QStringLiteral("There are no backups of this data file yet."));
    } else {
        label->setText(QStringLiteral(
            "Restoring a backup replaces the tallies now; they are written over the data file "
            "at the next save, which keeps the data file as it is now as a backup first."));
    }

    list_->setObjectName(QStringLiteral("lstBackups"));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Pages"),
                            QStringLiteral("Kills"), QStringLiteral("Difference from now")});
    for (const BackupSummary& backup : backups) {
        // A backup that could not be read keeps its row, with "?" in place of counts that would
        // mean nothing.
        const bool read = backup.unreadable.empty();
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, FromUtf8(BackupTimeText(backup.backup.time)));
        item->setText(1, read ? QString::number(backup.pages) : QStringLiteral("?"));
        item->setText(2, read ? QString::number(backup.kills) : QStringLiteral("?"));
        item->setText(3, FromUtf8(BackupChangeText(backup)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // One path for each row, in the same order. done() relies on this, so sorting the list or
        // skipping a row would make it pick the wrong file.
        files_.push_back(backup.backup.dataFile);
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    restore_->setObjectName(QStringLiteral("cmdRestore"));
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this] { restore_->setEnabled(list_->currentItem() != nullptr); });
    // The first backup starts out highlighted, so Restore can be used at once.
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
    // Needed for an empty list: nothing becomes current there, so the signal above never comes to
    // disable the button.
    restore_->setEnabled(list_->currentItem() != nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(QSettings().value(kSizeKey, QSize(560, 320)).toSize());
}

RestoreBackupWindow::~RestoreBackupWindow() = default;

// Saves the size however the window is closed. Accepted with no row highlighted is turned into
// Rejected, so a caller that sees Accepted can rely on chosen_ being set from the list.
void RestoreBackupWindow::done(int result) {
    QSettings().setValue(kSizeKey, size());
    // Gives -1 when there is no current item, which the check below catches before the index is
    // used.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (result == QDialog::Accepted && row >= 0) {
        chosen_ = files_[static_cast<std::size_t>(row)];
    } else {
        result = QDialog::Rejected;
    }
    // Comes last, since it closes the dialog and sends its signals: chosen_ has to be set by then.
    QDialog::done(result);
}

}  // namespace brennock::ui
