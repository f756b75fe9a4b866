// SPDX-License-Identifier: MIT
#include "merge_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "engine_text.h"
#include "merges.h"

namespace brennock::ui {
namespace {

// Builds the dialog that lets the user pick which of several names survives a merge and see the
// resulting counts beforehand. The constructor cleans the proposed slots, offers them in the keep
// box and draws the first preview; each later change of the box draws it anew from chosen(), which
// combines the stored slots with the box's current entry. The store is held by const reference and
// only read, so it must outlive the window. Whether the sums fit decides if Merge can be clicked.
QString Name(const TallyStore& store, NameKind kind, int slot) {
    return FromWindows1252(NameOfSlot(store, kind, slot));
}

// "aldric", "aldric and ALDRIC", "aldric, ALDRIC and Aldric."
QString Listed(const QStringList& names) {
    // No names give an empty text and one name gives itself. From two on the last is set apart:
    // for A, B and C, mid(0, 2) joins to "A, B" and " and C" follows.
    if (names.size() < 2) {
        return names.join(QString());
    }
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.back();
}

// Expects at least one name, the kept one in front and those merged into it after. With one other
// name the wording is singular ("its slot is"), otherwise plural.
QString Summary(const MergePreview& preview) {
    QStringList others;
    for (std::size_t i = 1; i < preview.names.size(); ++i) {
        others << FromWindows1252(preview.names[i]);
    }
    const QString kept = FromWindows1252(preview.names.front());
    const bool one = others.size() == 1;
    const QString everyCharacter =
        preview.kind == NameKind::Monster ? QStringLiteral(", for every character") : QString();
    // One arg() call takes all the texts together, so a "%1" that is part of a name is left as it
    // is and not filled in by a later argument.
    return QStringLiteral(
               "%1 %2 merged into %3%4: %5 freed, and later pages that name %6 count "
               "for %3. Edit > Undo takes the merge back.")
        .arg(Listed(others), one ? QStringLiteral("is") : QStringLiteral("are"), kept,
             everyCharacter,
             one ? QStringLiteral("its slot is") : QStringLiteral("their slots are"),
             one ? others.front() : QStringLiteral("them"));
}

// The name goes in column 0, the counts from column 1 and the sum right after them: two counts
// fill columns 1 and 2, and the sum goes in 3. The headings in ShowPreview must keep the same
// order. The tree owns the item, so its clear() deletes it.
QTreeWidgetItem* RowItem(QTreeWidget* tree, const QString& name,
                         const std::vector<std::int64_t>& counts, std::int64_t sum, bool fits) {
    auto* item = new QTreeWidgetItem(tree);
    item->setText(0, name);
    int column = 1;
    for (const std::int64_t count : counts) {
        item->setText(column++, QString::number(count));
    }
    item->setText(column, QString::number(sum));
    for (int c = 1; c <= column; ++c) {
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!fits) {
        item->setIcon(column, tree->style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setToolTip(column, QStringLiteral("More than a tally can hold"));
    }
    return item;
}

}  // namespace

MergeWindow::MergeWindow(const TallyStore& store, const MergeSlots& proposed, QWidget* parent)
    : QDialog(parent),
      store_(store),
      kind_(proposed.kind),
      keep_(new QComboBox(this)),
      preview_(new QTreeWidget(this)),
      warning_(new QLabel(this)),
      summary_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmMerge"));
    setWindowTitle(QStringLiteral("Merge"));

    const MergeSlots clean = CleanMergeSlots(store_, proposed);
    slots_.push_back(clean.kept);
    slots_.insert(slots_.end(), clean.others.begin(), clean.others.end());
    // Slot order keeps the entries of the box the same whichever name was proposed as the kept
    // one.
    std::sort(slots_.begin(), slots_.end());
    keep_->setObjectName(QStringLiteral("cboMergeKeep"));
    for (const int slot : slots_) {
        // The slot travels as the entry's data, so chosen() reads it directly and does not depend
        // on the entry's position or text.
        keep_->addItem(QStringLiteral("%1 (%2 kills)")
                           .arg(Name(store_, kind_, slot))
                           .arg(KillsOfSlot(store_, kind_, slot)),
                       slot);
    }
    // findData gives -1 for a slot it does not find, which would leave the box without a choice;
    // max turns that into the first entry.
    keep_->setCurrentIndex(std::max(0, keep_->findData(clean.kept)));

    preview_->setObjectName(QStringLiteral("lstMergePreview"));
    preview_->setAccessibleName(QStringLiteral("The tallies after the merge"));
    preview_->setRootIsDecorated(false);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->header()->setStretchLastSection(false);
    preview_->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    warning_->setObjectName(QStringLiteral("lblMergeWarning"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    warning_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize));
    warning_->setAlignment(Qt::AlignTop);
    summary_->setObjectName(QStringLiteral("lblMergeSummary"));
    summary_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    merge_ = buttons->addButton(QStringLiteral("&Merge"), QDialogButtonBox::AcceptRole);
    merge_->setObjectName(QStringLiteral("btnMerge"));
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the box is filled and merge_ is set: adding entries changes the current
    // index too, and ShowPreview uses merge_.
    connect(keep_, &QComboBox::currentIndexChanged, this, [this] { ShowPreview(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Keep:"), keep_);
    auto* told = new QHBoxLayout;
    told->addWidget(warning_);
    told->addWidget(summary_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(preview_);
    layout->addLayout(told);
    layout->addWidget(buttons);

    // Drawn by hand, since the box got its first choice before the signal was connected. The
    // measuring below needs the rows and headings in place.
    ShowPreview();
    // Room for every column and row, within reason; a long preview scrolls.
    const QAbstractItemView* view = preview_;  // where the size hints are public
    int columns = 2 * preview_->frameWidth();
    for (int c = 0; c < preview_->columnCount(); ++c) {
        // The wider of contents and heading counts, so neither a long name nor a large number is
        // cut off.
        columns += std::max(view->sizeHintForColumn(c), preview_->header()->sectionSizeHint(c));
    }
    // The Total row is there even when no other is, so row 0 can be measured. Every row is taken
    // to be as high as that one.
    const int rows = preview_->header()->sizeHint().height() + 2 * preview_->frameWidth() +
                     preview_->topLevelItemCount() * preview_->sizeHintForRow(0) + 4;
    preview_->setMinimumHeight(std::min(rows, 420));
    const QMargins margins = layout->contentsMargins();
    // Columns of 700 with margins of 11 on each side ask for 700 + 22 + 40 = 762 pixels; narrower
    // results are raised to 480 and wider ones cut to 1000.
    resize(std::clamp(columns + margins.left() + margins.right() + 40, 480, 1000),
           sizeHint().height());
}

MergeWindow::~MergeWindow() = default;

// Rebuilds the merge from the box each time. With slots 3, 5 and 9 and 5 chosen, it gives 5 as
// kept and 3 and 9 as the others, still in slot order.
MergeSlots MergeWindow::chosen() const {
    MergeSlots merge{kind_, keep_->currentData().toInt(), {}};
    for (const int slot : slots_) {
        if (slot != merge.kept) {
            merge.others.push_back(slot);
        }
    }
    return merge;
}

// Draws everything from scratch for the current choice: headings, rows, Total, message and button.
// It reads the box through chosen(), so it can be called at any time once the constructor has made
// the widgets.
void MergeWindow::ShowPreview() {
    const MergePreview preview = PreviewMerge(store_, CleanMergeSlots(store_, chosen()));
    preview_->clear();
    // The rows are of the other kind than the names merged: merging characters lists monster
    // types, merging monster types lists characters.
    QStringList headings = {kind_ == NameKind::Character ? QStringLiteral("Monster type")
                                                         : QStringLiteral("Character")};
    for (std::size_t i = 0; i < preview.names.size(); ++i) {
        const QString name = FromWindows1252(preview.names[i]);
        headings << (i == 0 ? QStringLiteral("%1 (kept)").arg(name) : name);
    }
    headings << QStringLiteral("After merge");
    preview_->setHeaderLabels(headings);
    preview_->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    preview_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise set the name column back to its
    // contents' width.
    preview_->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    for (const MergePreview::Row& row : preview.rows) {
        RowItem(preview_, FromWindows1252(row.name), row.counts, row.sum, row.Fits());
    }
    // A merge of characters sums their totals, kills of no monster type too; one of monster
    // types changes no character's total, and its Total row sums the rows.
    MergePreview::Row total = preview.totals;
    if (kind_ == NameKind::Monster) {
        // Starts with a zero for each merged name and adds column by column: rows of 4 and 1 (sum
        // 5) and 2 and 3 (sum 5) give 6, 4 and 10.
        total = {"", std::vector<std::int64_t>(preview.names.size()), 0};
        for (const MergePreview::Row& row : preview.rows) {
            for (std::size_t i = 0; i < row.counts.size(); ++i) {
                total.counts[i] += row.counts[i];
            }
            total.sum += row.sum;
        }
    }
    // For monster types this sum across characters is made only for show, so it gets no warning
    // icon; a single row that does not fit still gets one.
    QTreeWidgetItem* totalItem = RowItem(preview_, QStringLiteral("Total"), total.counts, total.sum,
                                         kind_ == NameKind::Monster || total.Fits());
    QFont bold = totalItem->font(0);
    bold.setBold(true);
    for (int c = 0; c < preview_->columnCount(); ++c) {
        totalItem->setFont(c, bold);
    }

    // One answer drives the icon, the text and the button, and each is set both ways, so a redraw
    // leaves nothing behind from the choice before.
    const bool fits = preview.Fits();
    warning_->setVisible(!fits);
    summary_->setText(fits ? Summary(preview) : FromUtf8(MergeCannotBeMadeText(preview)));
    merge_->setEnabled(fits);
    merge_->setDefault(fits);
}

}  // namespace brennock::ui
