// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "import_commands.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace brennock::ui {

// What became of each page of the last import: a modeless window with a sortable list and a
// one-line total at the top.
class ImportReportWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ImportReportWindow(QWidget* parent);
    ~ImportReportWindow() override;
    Q_DISABLE_COPY_MOVE(ImportReportWindow)

    // Shows this report; nothing means no import has run yet.
    void ShowReport(const ImportReport* report);

  signals:
    // "Remove this page's kills" was chosen for the counted page of this fingerprint.
    void pageRemovalRequested(std::int64_t size, const std::string& digest);

  private:
    QLabel* summary_;
    QTreeWidget* pages_;
    QPushButton* removePage_;
};

}  // namespace brennock::ui
