// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "import_preview.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace brennock::ui {

// What a batch import will do, page by page, before anything is booked: each page's outcome, its
// kill items, the characters and monster types it adds, and what may be amiss. A page unticked
// is left out; "Import N pages" imports the pages ticked, Cancel nothing at all.
class ImportPreviewWindow : public QDialog {
    Q_OBJECT
  public:
    ImportPreviewWindow(ImportPreview& preview, QWidget* parent);
    ~ImportPreviewWindow() override;
    Q_DISABLE_COPY_MOVE(ImportPreviewWindow)

  private:
    void ShowRows();

    ImportPreview& preview_;
    QLabel* summary_;
    QTreeWidget* pages_;
    QPushButton* import_;
    QPushButton* cancel_;
};

}  // namespace brennock::ui
