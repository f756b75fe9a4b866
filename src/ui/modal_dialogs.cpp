// SPDX-License-Identifier: MIT
#include "modal_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "import_preview_window.h"
#include "merge_window.h"

namespace brennock::ui {
namespace {

// Answers the program's questions with modal Qt dialogs. Each method builds its dialog on the
// stack, waits in exec() until the user closes it and turns the outcome into a plain value.
// Opening and saving share one helper that differs only in mode and overwrite handling, while
// import review and merge choice run windows of their own.
QString RunFileDialog(QWidget* parent, const QString& title, const QString& filter,
                      const QString& startName, const QString& folder, bool save) {
    QFileDialog dialog(parent, title, folder);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile accepts a name that does not exist yet, which saving needs; opening below
        // insists on an existing file.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks itself
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.selectFile(startName);
    // Cancelling and accepting without a file both come back as an empty string, so callers have
    // one case to check.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

// "Text" and "*.txt" give "Text (*.txt)", the form in which Qt takes the pattern from the
// brackets.
QString FileFilter(const QString& description, const QString& pattern) {
    return description + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

void QtModalDialogs::Message(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtModalDialogs::AskYesNo(const QString& text, const QString& title, MessageIcon icon,
                              bool yesIsDefault) {
    const QMessageBox::Icon shown = icon == MessageIcon::Stop       ? QMessageBox::Critical
                                    : icon == MessageIcon::Question ? QMessageBox::Question
                                                                    : QMessageBox::NoIcon;
    QMessageBox box(shown, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    // Whatever is not Yes counts as no, and Escape presses No here, even when Yes is the default
    // button.
    return box.exec() == QMessageBox::Yes;
}

QString QtModalDialogs::OpenFile(const QString& title, const QString& filter,
                                 const QString& folder) {
    return RunFileDialog(parent_, title, filter, {}, folder, false);
}

QString QtModalDialogs::SaveFile(const QString& title, const QString& filter,
                                 const QString& startName, const QString& folder) {
    return RunFileDialog(parent_, title, filter, startName, folder, true);
}

bool QtModalDialogs::ReviewImport(ImportPreview& preview) {
    ImportPreviewWindow window(preview, parent_);
    return window.exec() == QDialog::Accepted;
}

std::optional<MergeSlots> QtModalDialogs::ChooseMerge(const TallyStore& store,
                                                      const MergeSlots& proposed) {
    MergeWindow window(store, proposed, parent_);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The window is closed but still exists here, so chosen() can read its box. Cancelling gives
    // nullopt above, which cannot be mistaken for a merge.
    return window.chosen();
}

}  // namespace brennock::ui
