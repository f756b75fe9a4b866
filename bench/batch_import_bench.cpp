// SPDX-License-Identifier: MIT
// Imports turn pages and folders through the batch import command that the window and the
// command-line tool share, as a drop on the window does, on a desktop that prints its messages
// to standard error. For timing the command against the files it reads; with --time, runs it RUNS
// times on fresh tallies and prints the median time of the command alone, in seconds. With
// --history, the command records into a ledger as the programs do, and the ledger's kill items
// and file size are told on standard error. With --aliases N, the ledger holds N aliases of
// monster types and of characters beforehand, of names the pages do not use, so that every name
// booked is tested against them.
//   batch_import_bench [--history] [--aliases N] [--save FILE] [--report] [--time RUNS] PATH...
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_desktop.h"
#include "data_file.h"
#include "import_commands.h"
#include "import_preview.h"
#include "kill_report.h"
#include "ledger.h"
#include "tally_store.h"

namespace {

// The import of the paths, first previewed as the window previews a batch when asked to.
brennock::ImportReport Import(brennock::TallyStore& store, brennock::Desktop& desktop,
                              const std::vector<std::filesystem::path>& paths,
                              brennock::Ledger* history, bool preview) {
    if (!preview) {
        return brennock::ImportPathsCommand(store, desktop, paths, history);
    }
    std::vector<brennock::ImportError> folderErrors;
    const std::vector<std::filesystem::path> pages = brennock::ListImportPages(paths, folderErrors);
    brennock::ImportPreview previewed(store, history, pages, "", "", std::move(folderErrors));
    return previewed.Apply(desktop);
}

void AddAliases(brennock::Ledger& ledger, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        ledger.AddAlias(brennock::NameKind::Monster, "Unseen beast " + number, "Orc");
        ledger.AddAlias(brennock::NameKind::Character, "Unseen hero " + number, "Aldric");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> paths;
    std::string save;
    bool report = false;
    bool history = false;
    bool preview = false;
    int timedRuns = 0;
    int aliases = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--save" && i + 1 < argc) {
            save = argv[++i];
        } else if (arg == "--time" && i + 1 < argc) {
            timedRuns = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--report") {
            report = true;
        } else if (arg == "--aliases" && i + 1 < argc) {
            aliases = std::max(0, std::atoi(argv[++i]));
            history = true;
        } else if (arg == "--history") {
            history = true;
        } else if (arg == "--preview") {
            preview = true;
        } else {
            paths.emplace_back(arg);
        }
    }
    if (paths.empty()) {
        std::cerr
            << "usage: batch_import_bench [--history] [--aliases N] [--preview] [--save FILE] "
               "[--report] "
               "[--time RUNS] "
               "PATH...\n";
        return 2;
    }
    if (timedRuns > 0) {
        std::vector<double> seconds;
        for (int run = 0; run < timedRuns; ++run) {
            auto store = std::make_unique<brennock::TallyStore>();
            BenchDesktop desktop;
            brennock::Ledger ledger;
            AddAliases(ledger, aliases);
            const auto start = std::chrono::steady_clock::now();
            (void)Import(*store, desktop, paths, history ? &ledger : nullptr, preview);
            const auto end = std::chrono::steady_clock::now();
            seconds.push_back(std::chrono::duration<double>(end - start).count());
        }
        std::sort(seconds.begin(), seconds.end());
        std::cout << seconds[seconds.size() / 2] << '\n';
        return 0;
    }
    auto store = std::make_unique<brennock::TallyStore>();
    BenchDesktop desktop;
    brennock::Ledger ledger;
    AddAliases(ledger, aliases);
    const brennock::ImportReport imported =
        Import(*store, desktop, paths, history ? &ledger : nullptr, preview);
    std::cerr << brennock::ImportSummary(imported) << '\n';
    if (history) {
        std::cerr << "history: " << ledger.ItemCount() << " kill items, " << ledger.ToBytes().size()
                  << " bytes\n";
    }
    if (!save.empty()) {
        if (const auto written = brennock::WriteDataFile(*store, save); !written.ok()) {
            std::cerr << "cannot save " << save << ": " << written.reason << '\n';
            return 1;
        }
    }
    if (report) {
        std::cout << brennock::KillReport(*store);
    }
    return 0;
}
