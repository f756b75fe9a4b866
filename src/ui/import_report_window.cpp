// SPDX-License-Identifier: MIT
#include "import_report_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine_text.h"
#include "text_rules.h"

namespace brennock::ui {
namespace {

// Where a row keeps its page's fingerprint, for a counted page.
constexpr int kSizeRole = Qt::UserRole;
// Both roles live on column 0, beside the page's name. A row that was given neither reads back an
// empty digest, and that is how pages without a fingerprint and the line rows beneath a page are
// told apart.
constexpr int kDigestRole = Qt::UserRole + 1;

}  // namespace

ImportReportWindow::ImportReportWindow(QWidget* parent)
    : QWidget(parent),
      summary_(new QLabel(this)),
      pages_(new QTreeWidget(this)),
      removePage_(new QPushButton(QStringLiteral("&Remove this page's kills"), this)) {
    setObjectName(QStringLiteral("frmImportReport"));
    setWindowTitle(QStringLiteral("Last import report"));
    setWindowFlags(Qt::Window);
    summary_->setObjectName(QStringLiteral("lblImportSummary"));
    pages_->setObjectName(QStringLiteral("lstImportReport"));
    pages_->setAccessibleName(QStringLiteral("Imported pages"));
    pages_->setRootIsDecorated(false);
    pages_->setColumnCount(5);
    pages_->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Outcome"),
                             QStringLiteral("Turn"), QStringLiteral("Kill items"),
                             QStringLiteral("Why")});
    pages_->setSortingEnabled(true);
    pages_->sortByColumn(-1, Qt::AscendingOrder);  // listing order until a heading is clicked
    pages_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    removePage_->setObjectName(QStringLiteral("btnRemovePage"));
    removePage_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(removePage_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(640, 360);
    // The button follows the current row. It goes off when there is no current row, and for a row
    // without a digest, such as an uncounted page or one of its unused lines. The click handler
    // below relies on this, as it tests for a row but not for a digest.
    connect(pages_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        removePage_->setEnabled(row != nullptr && !row->data(0, kDigestRole).toString().isEmpty());
    });
    connect(removePage_, &QPushButton::clicked, this, [this] {
        if (const QTreeWidgetItem* row = pages_->currentItem()) {
            // Both arguments are values made for this call, so a receiver may refill the list
            // while it handles the signal.
            emit pageRemovalRequested(row->data(0, kSizeRole).toLongLong(),
                                      row->data(0, kDigestRole).toString().toStdString());
        }
    });
}

ImportReportWindow::~ImportReportWindow() = default;

// Replaces all rows. The widgets take copies of the texts, so the report need not outlive the
// call.
void ImportReportWindow::ShowReport(const ImportReport* report) {
    pages_->clear();
    if (report == nullptr) {
        summary_->setText(QStringLiteral("No turn pages were imported yet."));
        return;
    }
    summary_->setText(FromUtf8(ImportSummary(*report)));
    bool anyLines = false;
    for (const ImportedPage& page : report->pages) {
        auto* row = new QTreeWidgetItem(pages_);
        row->setText(0, FromPath(page.page.filename()));
        row->setToolTip(0, FromPath(page.page));
        row->setText(1, FromUtf8(OutcomeText(page.outcome)));
        if (page.outcome.turn) {
            row->setData(2, Qt::DisplayRole, *page.outcome.turn);
        }
        // Stored as a number under the display role rather than as text, so that sorting puts 9
        // before 10.
        row->setData(3, Qt::DisplayRole, page.outcome.killItems);
        row->setText(4, FromUtf8(OutcomeReason(page.outcome)));
        // Both conditions must hold before a row can offer removal: a counted page with an empty
        // digest could not be found again.
        if (page.outcome.status == PageStatus::Counted && !page.digest.empty()) {
            row->setData(0, kSizeRole, static_cast<qlonglong>(page.size));
            row->setData(0, kDigestRole, QString::fromStdString(page.digest));
        }
        // Where a change of the page's format or a line the reader cannot take shows.
        for (const UnusedLine& unused : page.outcome.unusedLines) {
            auto* line = new QTreeWidgetItem(row);
            line->setText(0, QStringLiteral("line %1").arg(unused.line));
            line->setText(1, QStringLiteral("booked nothing"));
            line->setText(4, FromUtf8(unused.text));
        }
        anyLines = anyLines || !page.outcome.unusedLines.empty();
    }
    // Arrows appear only if some page has line rows. Expanding comes after the loop, since it
    // opens the rows that exist at that moment.
    pages_->setRootIsDecorated(anyLines);
    pages_->expandAll();
    removePage_->setEnabled(false);
}

}  // namespace brennock::ui
