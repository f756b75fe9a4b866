// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <filesystem>
#include <span>

#include "backup_summary.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace brennock::ui {

// File > Restore backup: the backups of the data file, newest first, each with its time, pages,
// kills and what restoring it would change. Restore accepts the dialog with the highlighted one.
class RestoreBackupWindow : public QDialog {
    Q_OBJECT
  public:
    // `hasDataFile` tells an empty list apart: no data file yet, or no backup of it yet.
    RestoreBackupWindow(std::span<const BackupSummary> backups, bool hasDataFile, QWidget* parent);
    ~RestoreBackupWindow() override;
    Q_DISABLE_COPY_MOVE(RestoreBackupWindow)

    // The backup highlighted when Restore was clicked.
    [[nodiscard]] const std::filesystem::path& chosen() const { return chosen_; }

    void done(int result) override;

  private:
    std::vector<std::filesystem::path> files_;  // by row
    std::filesystem::path chosen_;
    QTreeWidget* list_;
    QPushButton* restore_;
};

}  // namespace brennock::ui
