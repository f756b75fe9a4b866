// SPDX-License-Identifier: MIT
#include "user_settings.h"

#include <QDir>
#include <QFileInfo>

namespace brennock::ui {
namespace {

// Keeps the user's choices directly in QSettings: each getter reads the stored value anew and each
// setter writes it at once, with no copy held in between. The recent files are one list under one
// key, so adding or removing reads the list through RecentFiles, changes it and writes it back
// whole. Entries are matched as text, which is why paths are made absolute first.
const QString kRecentFilesKey = QStringLiteral("recentFiles");

// Anything but TurnPages gets the data file key, so a new enumerator would share that folder until
// it has a branch here.
QString FolderKey(UserSettings::Folder folder) {
    return folder == UserSettings::Folder::TurnPages ? QStringLiteral("folders/turnPages")
                                                     : QStringLiteral("folders/dataFiles");
}

QString Absolute(const QString& file) {
    return QFileInfo(file).absoluteFilePath();
}

}  // namespace

QString UserSettings::LastFolder(Folder folder) const {
    const QString path = settings_.value(FolderKey(folder)).toString();
    // The empty test has to stay: QDir takes an empty path as the working directory, which exists.
    return !path.isEmpty() && QDir(path).exists() ? path : QString();
}

void UserSettings::RememberFolder(Folder folder, const QString& path) {
    settings_.setValue(FolderKey(folder), QFileInfo(path).absoluteFilePath());
}

QStringList UserSettings::RecentFiles() const {
    QStringList files = settings_.value(kRecentFilesKey).toStringList();
    // Blank and repeated entries go before the list is cut, so they take none of the five places.
    files.removeAll(QString());
    files.removeDuplicates();
    if (files.size() > kRecentFileCount) {
        files.resize(kRecentFileCount);
    }
    return files;
}

void UserSettings::AddRecentFile(const QString& file) {
    const QString path = Absolute(file);
    QStringList files = RecentFiles();
    // Taking the path out first makes a second opening a move: a b c d e with c added becomes c a
    // b d e, while a new f gives f a b c d.
    files.removeAll(path);
    files.prepend(path);
    if (files.size() > kRecentFileCount) {
        files.resize(kRecentFileCount);
    }
    settings_.setValue(kRecentFilesKey, files);
}

void UserSettings::RemoveRecentFile(const QString& file) {
    QStringList files = RecentFiles();
    files.removeAll(Absolute(file));
    settings_.setValue(kRecentFilesKey, files);
}

bool UserSettings::PreviewBatchImports() const {
    return settings_.value(QStringLiteral("import/previewBatches"), true).toBool();
}

void UserSettings::SetPreviewBatchImports(bool preview) {
    settings_.setValue(QStringLiteral("import/previewBatches"), preview);
}

}  // namespace brennock::ui
