// SPDX-License-Identifier: MIT
#include "aliases_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "engine_text.h"

namespace brennock::ui {
namespace {

// Shows the aliases in a list and offers a row of inputs for adding one. The buttons change
// nothing themselves: they emit requests, and the list changes only when ShowAliases is called
// with a history. Rows of the list and entries of aliases_ are built in the same order, so a row's
// number finds its alias. A change of kind refills the targets through ShowTargets, which ends in
// ShowAddable to set the Add button. Names travel as Windows-1252 bytes and become Qt text only
// for display.
QString KindText(NameKind kind) {
    return kind == NameKind::Character ? QStringLiteral("Character")
                                       : QStringLiteral("Monster type");
}

// The stored bytes of a name ride along in the item, exactly.
QByteArray StoredBytes(const std::string& name) {
    return {name.data(), static_cast<qsizetype>(name.size())};
}

}  // namespace

// The store is kept by reference and read at each refill of the targets, so it must outlive the
// window.
AliasesWindow::AliasesWindow(const TallyStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      list_(new QTreeWidget(this)),
      remove_(new QPushButton(QStringLiteral("&Remove alias"), this)),
      kind_(new QComboBox(this)),
      alias_(new QLineEdit(this)),
      target_(new QComboBox(this)),
      add_(new QPushButton(QStringLiteral("&Add alias"), this)) {
    setWindowTitle(QStringLiteral("Aliases"));
    list_->setObjectName(QStringLiteral("lstAliases"));
    list_->setAccessibleName(QStringLiteral("Aliases"));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels(
        {QStringLiteral("Kind"), QStringLiteral("Alias"), QStringLiteral("Books as")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    remove_->setObjectName(QStringLiteral("btnRemoveAlias"));
    remove_->setEnabled(false);
    auto* note = new QLabel(QStringLiteral("Aliases apply to later imports only."), this);
    note->setObjectName(QStringLiteral("lblAliasesNote"));

    kind_->setObjectName(QStringLiteral("cboAliasKind"));
    kind_->setAccessibleName(QStringLiteral("Kind of alias"));
    // The kind rides along as the item's data, and ChosenKind reads it from there, so the wording
    // and order of the items can change freely.
    kind_->addItem(KindText(NameKind::Character), static_cast<int>(NameKind::Character));
    kind_->addItem(KindText(NameKind::Monster), static_cast<int>(NameKind::Monster));
    alias_->setObjectName(QStringLiteral("txtAlias"));
    alias_->setAccessibleName(QStringLiteral("Alias"));
    alias_->setPlaceholderText(QStringLiteral("Alias"));
    alias_->setToolTip(QStringLiteral("The name as the pages spell it"));
    target_->setObjectName(QStringLiteral("cboAliasTarget"));
    target_->setAccessibleName(QStringLiteral("Books as"));
    target_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    add_->setObjectName(QStringLiteral("btnAddAlias"));

    auto* underList = new QHBoxLayout;
    underList->addWidget(note, 1);
    underList->addWidget(remove_);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(kind_);
    addRow->addWidget(alias_, 1);
    auto* booksAs = new QLabel(QStringLiteral("books as"), this);
    booksAs->setBuddy(target_);
    addRow->addWidget(booksAs);
    addRow->addWidget(target_, 1);
    addRow->addWidget(add_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(underList);
    layout->addLayout(addRow);

    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this] { remove_->setEnabled(list_->currentItem() != nullptr); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        // With no current item the index is -1, which the check below turns away before the row is
        // used as an index.
        const int row = list_->indexOfTopLevelItem(list_->currentItem());
        if (row >= 0 && static_cast<std::size_t>(row) < aliases_.size()) {
            // A copy: the list may be shown again meanwhile.
            const NameAlias alias = aliases_[static_cast<std::size_t>(row)];
            emit aliasRemovalRequested(alias.kind, alias.alias);
        }
    });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { ShowTargets(); });
    connect(alias_, &QLineEdit::textChanged, this, [this] { ShowAddable(); });
    // Enter in the alias box acts as a press of the button; click() does nothing while the button
    // is disabled, so an incomplete alias is not requested this way.
    connect(alias_, &QLineEdit::returnPressed, add_, &QPushButton::click);
    connect(add_, &QPushButton::clicked, this, [this] {
        const std::string alias = TypedAlias();
        const QByteArray target = target_->currentData().toByteArray();
        if (!alias.empty() && !target.isEmpty()) {
            emit aliasAdditionRequested(ChosenKind(), alias, target.toStdString());
        }
    });
    // The kinds were added before their signal was connected, so nothing has filled the targets
    // yet; this first call does.
    ShowTargets();
}

AliasesWindow::~AliasesWindow() = default;

// Whatever is not the monster kind counts as a character, even a box with no current item.
NameKind AliasesWindow::ChosenKind() const {
    return kind_->currentData().toInt() == static_cast<int>(NameKind::Monster)
               ? NameKind::Monster
               : NameKind::Character;
}

std::string AliasesWindow::TypedAlias() const {
    // As the pages' names are taken: without the blanks around them.
    return ToWindows1252(alias_->text().trimmed());
}

void AliasesWindow::ShowAliases(const Ledger& history) {
    // Held in a local so that both iterators below belong to one object that lives through the
    // copying.
    const NameAliases aliases = history.Aliases();
    aliases_.assign(aliases.all().begin(), aliases.all().end());
    list_->clear();
    for (const NameAlias& alias : aliases_) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, KindText(alias.kind));
        item->setText(1, FromWindows1252(alias.alias));
        item->setText(2, FromWindows1252(alias.target));
    }
    remove_->setEnabled(false);
    // An alias just added shows in the list: its box is emptied for the next.
    const std::string typed = TypedAlias();
    const NameKind kind = ChosenKind();
    // The kind has to match too: a typed "Bob" for a character stays in the box when only a
    // monster alias "Bob" is listed.
    if (std::any_of(aliases_.begin(), aliases_.end(), [&](const NameAlias& alias) {
            return alias.kind == kind && alias.alias == typed;
        })) {
        alias_->clear();
    }
    ShowTargets();
}

void AliasesWindow::ShowTargets() {
    // The choice is remembered by its stored bytes, since its index may point to another name
    // after the refill.
    const QByteArray chosen = target_->currentData().toByteArray();
    std::vector<std::string> names;
    if (ChosenKind() == NameKind::Character) {
        // Slots count from 1, and the high-water mark is itself a slot to read, hence <=.
        for (int c = 1; c <= store_.CharacterHighWater(); ++c) {
            names.push_back(store_.CharacterName(CharacterSlot(c)));
        }
    } else {
        for (int m = 1; m <= store_.MonsterHighWater(); ++m) {
            names.push_back(store_.MonsterName(MonsterSlot(m)));
        }
    }
    // Slots without a name are dropped; an empty target would be refused when Add is pressed.
    std::erase(names, std::string());
    // Sorting brings equal names together, as unique removes only neighbours. It also settles
    // names that differ only in case: "orc", "Orc", "orc" becomes "Orc", "orc", and the stable
    // sort below keeps that order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<std::pair<QString, QByteArray>> shown;
    shown.reserve(names.size());
    for (const std::string& name : names) {
        shown.emplace_back(FromWindows1252(name), StoredBytes(name));
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    // Clearing and refilling move the current index along the way; the box's signals stay blocked
    // until the function returns, and ShowAddable is called directly instead.
    const QSignalBlocker quiet(target_);
    target_->clear();
    for (const auto& [text, bytes] : shown) {
        target_->addItem(text, bytes);
    }
    // When the former target is gone, findData gives -1 and the first name is chosen. In an empty
    // box index 0 does not exist, so the current index stays -1 and ShowAddable disables the
    // button.
    target_->setCurrentIndex(std::max(0, target_->findData(chosen)));
    ShowAddable();
}

void AliasesWindow::ShowAddable() {
    // The typed text is judged after trimming, so a box holding only blanks does not enable the
    // button.
    add_->setEnabled(!TypedAlias().empty() && target_->currentIndex() >= 0);
}

}  // namespace brennock::ui
