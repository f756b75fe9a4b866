// SPDX-License-Identifier: MIT
#include "history_names_page.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "aliases_window.h"
#include "kill_list_models.h"
#include "kill_lists.h"
#include "likely_duplicates_window.h"
#include "merges.h"

namespace brennock::ui {
namespace {

// Lays out the names tab and turns the rows chosen in its two lists into a merge request.
// Characters and monster types act as one selection, since choosing in either list clears the
// other, and ChosenMerge reads whichever has rows. The button and the context menu share one
// handler, which emits mergeRequested and leaves the store as it is. ShowNames brings the lists,
// the two side panels and the button up to date.
QWidget* Grouped(const QString& title, QWidget* part, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    // Adding the part to this layout makes the group box its parent, so a panel created as a child
    // of the page moves into its group.
    layout->addWidget(part);
    return group;
}

}  // namespace

// The store must outlive the page, which keeps a reference to it. Members are initialised in the
// header's order, so both row models have to stay declared before the lists that take them.
HistoryNamesPage::HistoryNamesPage(const TallyStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      characterRows_(new CharacterListModel(store, this)),
      monsterRows_(new MonsterTypeListModel(store, this)),
      characters_(new KillList(QStringLiteral("lstHistoryCharacters"), characterRows_, this)),
      monsters_(new KillList(QStringLiteral("lstHistoryMonsterTypes"), monsterRows_, this)),
      merge_(new QPushButton(QStringLiteral("&Merge into..."), this)),
      listMenu_(new QMenu(this)),
      likely_(new LikelyDuplicatesWindow(store, this)),
      aliases_(new AliasesWindow(store, this)) {
    likely_->setObjectName(QStringLiteral("fraLikelyDuplicates"));
    aliases_->setObjectName(QStringLiteral("fraAliases"));
    merge_->setObjectName(QStringLiteral("btnHistoryMerge"));
    listMenu_->setObjectName(QStringLiteral("mnuHistoryNames"));
    QAction* mergeItem = listMenu_->addAction(merge_->text());
    mergeItem->setObjectName(QStringLiteral("mnuHistoryNamesMerge"));

    auto* namesPart = new QWidget(this);
    auto* names = new QVBoxLayout(namesPart);
    names->setContentsMargins(0, 0, 0, 0);
    auto* charactersLabel = new QLabel(QStringLiteral("Characters:"), namesPart);
    charactersLabel->setBuddy(characters_);
    auto* monstersLabel =
        new QLabel(QStringLiteral("Monster types, of all characters:"), namesPart);
    monstersLabel->setBuddy(monsters_);
    names->addWidget(charactersLabel);
    names->addWidget(characters_, 1);
    names->addWidget(monstersLabel);
    names->addWidget(monsters_, 2);
    names->addWidget(merge_, 0, Qt::AlignRight);

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(Grouped(QStringLiteral("Likely duplicates"), likely_, right));
    right->addWidget(Grouped(QStringLiteral("Aliases"), aliases_, right));
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(namesPart);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    // These are the starting widths; the stretch factors 1 and 3 govern how later changes of width
    // are shared.
    split->setSizes({220, 740});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    for (KillList* list : {characters_, monsters_}) {
        // The names take the room there is, the kills what they need.
        list->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
        list->header()->setSectionResizeMode(kKillsColumn, QHeaderView::ResizeToContents);
        KillList* other = list == characters_ ? monsters_ : characters_;
        // One list's names are merged at a time: choosing in one lets go of the other.
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list, other] {
                    // Clearing the other list runs this same handler for it. That run finds no
                    // selection and clears nothing; without the check it would come back and drop
                    // the choice just made.
                    if (list->selectionModel()->hasSelection()) {
                        other->clearSelection();
                    }
                    ShowMergeable();
                });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            // The position of the request is relative to the viewport, not to the list with its
            // header, so the viewport has to map it to the screen.
            listMenu_->popup(list->viewport()->mapToGlobal(at));
        });
    }
    const auto requestMerge = [this] {
        const MergeSlots merge = ChosenMerge();
        if (!merge.others.empty()) {
            emit mergeRequested(merge);
        }
    };
    connect(merge_, &QPushButton::clicked, this, requestMerge);
    connect(mergeItem, &QAction::triggered, this, requestMerge);
    // The menu item's state is worked out just as the menu opens, while the button's follows each
    // change of selection.
    connect(listMenu_, &QMenu::aboutToShow, this,
            [this, mergeItem] { mergeItem->setEnabled(!ChosenMerge().others.empty()); });
    ShowMergeable();
}

HistoryNamesPage::~HistoryNamesPage() = default;

// The models are refilled before ShowMergeable runs, because ChosenMerge looks up the slots of the
// chosen rows in them.
void HistoryNamesPage::ShowNames(const Ledger& history) {
    characterRows_->Refill();
    monsterRows_->Refill();
    likely_->ShowPairs(history);
    aliases_->ShowAliases(history);
    ShowMergeable();
}

MergeSlots HistoryNamesPage::ChosenMerge() const {
    std::vector<int> chosen;
    NameKind kind = NameKind::Character;
    for (const QModelIndex& row : characters_->SelectedRows()) {
        chosen.push_back(characterRows_->CharacterSlotAt(row).value());
    }
    // Monster types are read only when no character is chosen, so slots of the two kinds never mix
    // in one merge.
    if (chosen.empty()) {
        kind = NameKind::Monster;
        for (const QModelIndex& row : monsters_->SelectedRows()) {
            chosen.push_back(monsterRows_->MonsterSlotAt(row).value());
        }
    }
    // An empty `others` stands for nothing to merge: with one row chosen the result is {kind, 0,
    // {}}, which keeps the button disabled and the handler from emitting. From two rows on,
    // MergeOfSlots works out the merge from the store.
    return chosen.size() < 2 ? MergeSlots{kind, 0, {}} : MergeOfSlots(store_, kind, chosen);
}

void HistoryNamesPage::ShowMergeable() {
    merge_->setEnabled(!ChosenMerge().others.empty());
}

}  // namespace brennock::ui
