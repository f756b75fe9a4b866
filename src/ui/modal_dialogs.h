// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

#include "import_preview.h"
#include "tally_merge.h"
#include "tally_store.h"
#include "user_dialogs.h"

class QWidget;

namespace brennock::ui {

// The modal dialogs of the desktop program, behind one interface so that tests can answer them.
class ModalDialogs {
  public:
    virtual ~ModalDialogs() = default;

    virtual void Message(const QString& text, const QString& title) = 0;
    virtual bool AskYesNo(const QString& text, const QString& title, MessageIcon icon,
                          bool yesIsDefault) = 0;
    // The chosen path, or "" when the user cancelled. The dialogs start in the folder given, or
    // where the platform's dialogs start when it is empty.
    virtual QString OpenFile(const QString& title, const QString& filter,
                             const QString& folder) = 0;
    virtual QString SaveFile(const QString& title, const QString& filter, const QString& startName,
                             const QString& folder) = 0;
    // Shows what a batch import will do; answers whether to import the pages left in.
    virtual bool ReviewImport(ImportPreview& preview) = 0;
    // Shows what merging the names will do and which one is kept; answers the merge chosen, or
    // nothing when the user cancelled.
    virtual std::optional<MergeSlots> ChooseMerge(const TallyStore& store,
                                                  const MergeSlots& proposed) = 0;
};

// The platform's message boxes and file dialogs.
class QtModalDialogs : public ModalDialogs {
  public:
    explicit QtModalDialogs(QWidget* parent) : parent_(parent) {}

    void Message(const QString& text, const QString& title) override;
    bool AskYesNo(const QString& text, const QString& title, MessageIcon icon,
                  bool yesIsDefault) override;
    QString OpenFile(const QString& title, const QString& filter, const QString& folder) override;
    QString SaveFile(const QString& title, const QString& filter, const QString& startName,
                     const QString& folder) override;
    bool ReviewImport(ImportPreview& preview) override;
    std::optional<MergeSlots> ChooseMerge(const TallyStore& store,
                                          const MergeSlots& proposed) override;

  private:
    QWidget* parent_;
};

// "HTML File (*.html)" shown, "*.htm*" applied: the pattern goes last in Qt's filter text, and
// the dialog is told to hide it.
QString FileFilter(const QString& description, const QString& pattern);

}  // namespace brennock::ui
