// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

namespace brennock::ui {

// What the program keeps for the user between runs, in the user's configuration folder: the
// folders the file dialogs were last used in and the data files last opened or saved.
class UserSettings {
  public:
    static constexpr int kRecentFileCount = 5;

    enum class Folder { TurnPages, DataFiles };

    // The folder to start the dialog in; empty when none was kept or it is gone.
    [[nodiscard]] QString LastFolder(Folder folder) const;
    void RememberFolder(Folder folder, const QString& path);

    // Most recent first.
    [[nodiscard]] QStringList RecentFiles() const;
    // Puts the file at the top, once; the oldest beyond the count drop off.
    void AddRecentFile(const QString& file);
    void RemoveRecentFile(const QString& file);

    // Whether a batch import first shows what it will do; on unless turned off.
    [[nodiscard]] bool PreviewBatchImports() const;
    void SetPreviewBatchImports(bool preview);

  private:
    QSettings settings_;  // the application's, under its organization and name
};

}  // namespace brennock::ui
