// SPDX-License-Identifier: MIT
#include "import_preview_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine_text.h"
#include "text_rules.h"

namespace brennock::ui {
namespace {

// Lets the user tick which pages to import and shows what each would bring. The dialog keeps no
// results of its own: a tick goes to the ImportPreview it was given, and ShowRows then reads all
// rows back from it and rewrites the cells, the button and the summary line. Row i of the list
// stands for row i of the preview throughout, so the list must not be sorted or reordered. The
// dialog only reports accept or reject and imports nothing itself.
enum Column { kPage, kTurn, kOutcome, kKillItems, kNewNames, kFlags };

QString Joined(const std::vector<std::string>& texts, const char* separator = ", ") {
    QStringList list;
    for (const std::string& text : texts) {
        list << FromUtf8(text);
    }
    return list.join(QString::fromLatin1(separator));
}

}  // namespace

// The preview is held by reference, so it must outlive the dialog, and ticks change the caller's
// object directly. The list is filled before itemChanged is connected; otherwise setting the first
// check marks would already call SetIncluded.
ImportPreviewWindow::ImportPreviewWindow(ImportPreview& preview, QWidget* parent)
    : QDialog(parent),
      preview_(preview),
      summary_(new QLabel(this)),
      pages_(new QTreeWidget(this)),
      import_(new QPushButton(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("frmImportPreview"));
    setWindowTitle(QStringLiteral("Import preview"));
    summary_->setObjectName(QStringLiteral("lblPreviewSummary"));
    summary_->setWordWrap(true);
    pages_->setObjectName(QStringLiteral("lstImportPreview"));
    pages_->setAccessibleName(QStringLiteral("Pages to import"));
    pages_->setRootIsDecorated(false);
    pages_->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Turn"),
                             QStringLiteral("Outcome"), QStringLiteral("Kill items"),
                             QStringLiteral("New names"), QStringLiteral("Flags")});
    pages_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    import_->setObjectName(QStringLiteral("btnImportPages"));
    import_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("btnCancel"));

    for (const PreviewRow& row : preview_.rows()) {
        // Giving the tree as parent appends the item at the top level, in the order of the
        // preview's rows.
        auto* item = new QTreeWidgetItem(pages_);
        item->setText(kPage, FromPath(row.page.filename()));
        item->setToolTip(kPage, FromPath(row.page));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kPage, Qt::Checked);
    }
    ShowRows();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(1080, 420);

    connect(pages_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // itemChanged fires for a change in any column, but only the page column carries the check
        // box.
        if (column == kPage) {
            preview_.SetIncluded(static_cast<std::size_t>(pages_->indexOfTopLevelItem(item)),
                                 item->checkState(kPage) == Qt::Checked);
            ShowRows();
        }
    });
    connect(import_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

ImportPreviewWindow::~ImportPreviewWindow() = default;

void ImportPreviewWindow::ShowRows() {
    // The setText calls below would emit itemChanged for each cell. Only the tree's own signals
    // are blocked; its model still tells the view what to repaint.
    const QSignalBlocker quiet(pages_);
    const auto& rows = preview_.rows();
    int flagged = 0;
    int counted = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PreviewRow& row = rows[i];
        QTreeWidgetItem* item = pages_->topLevelItem(static_cast<int>(i));
        item->setText(kTurn, row.turn ? FromUtf8(ShortestDecimal(*row.turn)) : QString());
        item->setText(kOutcome, FromUtf8(PreviewOutcomeText(row)));
        // A page left out shows an empty cell instead of a number that will not be imported.
        item->setText(kKillItems,
                      row.included ? QString::number(row.outcome.killItems) : QString());
        QStringList names;
        if (!row.newCharacters.empty()) {
            names << Joined(row.newCharacters);
        }
        if (!row.newMonsters.empty()) {
            names << Joined(row.newMonsters);
        }
        // Characters come first, then monster types: two characters A and B and one type C read
        // "A, B; C". Empty groups were skipped, so no stray separator appears.
        item->setText(kNewNames, names.join(QStringLiteral("; ")));
        item->setText(kFlags, Joined(row.flags, "; "));
        item->setIcon(kFlags, row.flags.empty()
                                  ? QIcon()
                                  : style()->standardIcon(QStyle::SP_MessageBoxWarning));
        // Flagged pages are counted whether ticked or not, while the count of counted pages takes
        // only ticked ones.
        flagged += row.flags.empty() ? 0 : 1;
        counted += row.included && row.outcome.status == PageStatus::Counted ? 1 : 0;
    }
    const std::size_t included = preview_.IncludedCount();
    import_->setText(included == 1 ? QStringLiteral("&Import 1 page")
                                   : QStringLiteral("&Import %1 pages").arg(included));
    // With nothing ticked the button reads 0 pages and cannot be pressed.
    import_->setEnabled(included > 0);
    summary_->setText(QStringLiteral("%1 of %2 pages will be read; %3 counted. %4")
                          .arg(included)
                          .arg(rows.size())
                          .arg(counted)
                          .arg(flagged == 0 ? QStringLiteral("Nothing is flagged.")
                               : flagged == 1
                                   ? QStringLiteral("1 page is flagged.")
                                   : QStringLiteral("%1 pages are flagged.").arg(flagged)));
}

}  // namespace brennock::ui
