// SPDX-License-Identifier: MIT
// Times File > Batch Import in the desktop window over a folder of turn pages, each run in a
// fresh window, and prints the median in seconds. Runs on Qt's offscreen platform unless another
// is set.
//   window_import_bench FOLDER [RUNS]
#include <QAction>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main_window.h"

namespace {

// Answers the open dialog with one page of the folder and keeps every message quiet.
class ChosenPage : public brennock::ui::ModalDialogs {
  public:
    explicit ChosenPage(QString page) : page_(std::move(page)) {}
    void Message(const QString&, const QString&) override {}
    bool AskYesNo(const QString&, const QString&, brennock::MessageIcon, bool) override {
        return false;
    }
    QString OpenFile(const QString&, const QString&, const QString&) override { return page_; }
    QString SaveFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    // Every page previewed is imported.
    bool ReviewImport(brennock::ImportPreview&) override { return true; }
    std::optional<brennock::MergeSlots> ChooseMerge(const brennock::TallyStore&,
                                                    const brennock::MergeSlots&) override {
        return std::nullopt;
    }

  private:
    QString page_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_import_bench FOLDER [RUNS]\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const std::filesystem::path folder = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::filesystem::path page;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            page = entry.path();
            break;
        }
    }
    if (page.empty()) {
        std::fprintf(stderr, "window_import_bench: no page in %s\n", argv[1]);
        return 1;
    }

    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        brennock::ui::MainWindow window(
            std::make_unique<ChosenPage>(QString::fromStdString(page.string())));
        window.show();
        QApplication::processEvents();
        auto* batch = window.findChild<QAction*>(QStringLiteral("mnuFileBatch"));
        const auto start = std::chrono::steady_clock::now();
        batch->trigger();
        const auto end = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(end - start).count());
        QApplication::processEvents();
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.4f\n", seconds[seconds.size() / 2]);
    return 0;
}
