// SPDX-License-Identifier: MIT
#include "likely_duplicates_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "engine_text.h"
#include "merges.h"

namespace brennock::ui {
namespace {

// Lists pairs of similar names with the reason for each, and turns two buttons per row into
// signals. ShowPairs asks for the pairs anew on each call, builds a row and its buttons for each,
// and shows either the list or the label saying there are none. The window changes neither the
// tallies nor the history: whoever receives a signal does so and then calls ShowPairs again. The
// store is read by reference for the names and for the proposed merge, so it must outlive the
// window's use.
QString Name(const TallyStore& store, NameKind kind, int slot) {
    return FromWindows1252(NameOfSlot(store, kind, slot));
}

// The order must match the header labels set in the constructor, since the values serve as column
// numbers.
enum Column { kKind, kFirst, kSecond, kWhy, kActions };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a Likeness is added. A value outside the enumeration gives an empty text.
QString WhyText(Likeness why) {
    switch (why) {
        case Likeness::SameName:
            return QStringLiteral("the same name in two slots");
        case Likeness::CaseOrBlanks:
            return QStringLiteral("differ only in case or blanks");
        case Likeness::Markup:
            return QStringLiteral("differ only in markup tags");
        case Likeness::Punctuation:
            return QStringLiteral("differ only in trailing punctuation");
        case Likeness::SingularPlural:
            return QStringLiteral("singular and plural of one name");
        case Likeness::OneLetter:
            return QStringLiteral("one letter apart");
    }
    return {};
}

}  // namespace

LikelyDuplicatesWindow::LikelyDuplicatesWindow(const TallyStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      list_(new QTreeWidget(this)),
      none_(new QLabel(QStringLiteral("No likely duplicates."), this)) {
    setWindowTitle(QStringLiteral("Likely duplicates"));
    list_->setObjectName(QStringLiteral("lstLikelyDuplicates"));
    list_->setAccessibleName(QStringLiteral("Likely duplicates"));
    list_->setRootIsDecorated(false);
    // The buttons act, not the rows: Tab goes from button to button.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("First name"),
                            QStringLiteral("Second name"), QStringLiteral("Why"), QString()});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would otherwise overrule it. A fixed section is
    // still resized by code, as ShowPairs does.
    list_->header()->setSectionResizeMode(kActions, QHeaderView::Fixed);
    list_->header()->setStretchLastSection(false);
    none_->setObjectName(QStringLiteral("lblNoLikelyDuplicates"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(none_, 1, Qt::AlignTop | Qt::AlignLeft);
}

LikelyDuplicatesWindow::~LikelyDuplicatesWindow() = default;

QSize LikelyDuplicatesWindow::sizeHint() const {
    // Every column in sight, the buttons too.
    const QMargins margins = layout()->contentsMargins();
    // Sums what lies beside the columns: both frame edges, both layout margins and the scroll bar,
    // whether or not it is showing. With columns of 500, a frame of 1, margins of 9 and a bar of
    // 14, the width is 500 + 2 + 18 + 14 = 534. It depends on the rows, so ask for it after
    // ShowPairs.
    const int width = list_->header()->length() + 2 * list_->frameWidth() + margins.left() +
                      margins.right() + list_->verticalScrollBar()->sizeHint().width();
    return {std::max(QWidget::sizeHint().width(), width), QWidget::sizeHint().height()};
}

void LikelyDuplicatesWindow::ShowPairs(const Ledger& history) {
    const std::vector<LikelyDuplicate> pairs = LikelyDuplicatesOf(store_, &history);
    list_->clear();
    for (const LikelyDuplicate& pair : pairs) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(kKind, pair.kind == NameKind::Character ? QStringLiteral("Character")
                                                              : QStringLiteral("Monster type"));
        // A pair holds slot numbers, so the names shown are those the slots have at this moment.
        item->setText(kFirst, Name(store_, pair.kind, pair.first));
        item->setText(kSecond, Name(store_, pair.kind, pair.second));
        item->setText(kWhy, WhyText(pair.why));

        auto* actions = new QWidget(list_);
        auto* merge = new QPushButton(QStringLiteral("Merge"), actions);
        merge->setObjectName(QStringLiteral("btnMergePair"));
        auto* notSame = new QPushButton(QStringLiteral("Not the same"), actions);
        notSame->setObjectName(QStringLiteral("btnNotSame"));
        auto* buttons = new QHBoxLayout(actions);
        buttons->setContentsMargins(2, 1, 2, 1);
        buttons->setSpacing(4);
        buttons->addWidget(merge);
        buttons->addWidget(notSame);
        // The list takes ownership of the widget and ties it to the row, so the row has to be in
        // the list already.
        list_->setItemWidget(item, kActions, actions);
        // The column is as wide as its buttons: the header cannot see into them.
        list_->header()->resizeSection(kActions, actions->sizeHint().width());
        // Copies: the list is shown again once the request is done.
        connect(merge, &QPushButton::clicked, this,
                [this, pair] { emit mergeRequested(MergeOfPair(store_, pair)); });
        // Capturing by reference would leave the button with a dangling pair, as the vector is
        // gone once ShowPairs returns.
        connect(notSame, &QPushButton::clicked, this,
                [this, pair] { emit notSameRequested(pair); });
    }
    // Exactly one of the two is visible afterwards, and it gets the whole space.
    list_->setVisible(!pairs.empty());
    none_->setVisible(pairs.empty());
}

}  // namespace brennock::ui
