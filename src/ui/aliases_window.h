// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "ledger.h"
#include "name_aliases.h"
#include "name_kind.h"
#include "tally_store.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace brennock::ui {

// The aliases in effect: names that later pages may use, each with the name its kills book as.
// Merges make them; here one can be added by hand or removed. The window only asks: the changes
// are requested of whoever shows it. A window of its own, or a part of another.
class AliasesWindow : public QWidget {
    Q_OBJECT
  public:
    AliasesWindow(const TallyStore& store, QWidget* parent);
    ~AliasesWindow() override;
    Q_DISABLE_COPY_MOVE(AliasesWindow)

    // Shows the history's aliases, and the names of the tallies to book an alias as.
    void ShowAliases(const Ledger& history);

  signals:
    // Names as the tallies keep them, in Windows-1252.
    void aliasAdditionRequested(brennock::NameKind kind, const std::string& alias,
                                const std::string& target);
    void aliasRemovalRequested(brennock::NameKind kind, const std::string& alias);

  private:
    void ShowTargets();
    void ShowAddable();
    [[nodiscard]] NameKind ChosenKind() const;
    [[nodiscard]] std::string TypedAlias() const;

    const TallyStore& store_;
    std::vector<NameAlias> aliases_;  // by row
    QTreeWidget* list_;
    QPushButton* remove_;
    QComboBox* kind_;
    QLineEdit* alias_;
    QComboBox* target_;
    QPushButton* add_;
};

}  // namespace brennock::ui
