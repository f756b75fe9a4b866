// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace brennock::ui {

// frmAbout: the picture, the program's name, version and date, and the suite it belongs to.
// Modeless; a click anywhere on it closes it.
class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    // The picture comes from graphics/morvantis.gif in the program's folder (or, installed, in
    // ../share/brennock), or is the built-in one when that file is missing or no picture.
    AboutWindow(const QString& programFolder, QWidget* parent);
    ~AboutWindow() override;
    Q_DISABLE_COPY_MOVE(AboutWindow)

    [[nodiscard]] bool showsBuiltInPicture() const { return builtInPicture_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool builtInPicture_ = false;
};

}  // namespace brennock::ui
