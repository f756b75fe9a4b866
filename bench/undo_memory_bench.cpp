// SPDX-License-Identifier: MIT
// What undo keeps in memory, and how long taking a step back and making it again takes: imports
// a folder of turn pages in steps of a few pages each, keeps the last 50 steps as the window
// does, undoes them all and redoes them all; then imports the whole folder as one step and
// undoes and redoes that.
//
//     undo_memory_bench FOLDER [PAGES_PER_STEP]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench_desktop.h"
#include "import_commands.h"
#include "tally_change.h"
#include "turn_folder.h"

namespace {

// Once this many changes are held, each new one pushes out the oldest, so the memory printed is
// that of at most 50 steps.
constexpr std::size_t kSteps = 50;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Asked both before and after undoing, since what a change holds can differ between the two
// states.
std::size_t Held(const std::deque<brennock::TallyChange>& changes) {
    std::size_t bytes = 0;
    for (const auto& change : changes) {
        bytes += change.MemoryBytes();
    }
    return bytes;
}

}  // namespace

// Returns 2 for a missing folder argument, and 1 when no pages can be listed or the import as one
// step changes nothing.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: undo_memory_bench FOLDER [PAGES_PER_STEP]\n");
        return 2;
    }
    std::vector<std::filesystem::path> pages;
    if (!brennock::ListTurnPages(argv[1], pages).ok() || pages.empty()) {
        std::fprintf(stderr, "no turn pages in %s\n", argv[1]);
        return 1;
    }
    const std::size_t perStep = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    BenchDesktop desktop;

    {
        // Store, ledger and changes belong to this block, so they are freed before the second
        // measurement builds its own.
        auto store = std::make_unique<brennock::TallyStore>();
        brennock::Ledger history;
        std::deque<brennock::TallyChange> changes;
        std::size_t steps = 0;
        for (std::size_t first = 0; first < pages.size(); first += perStep) {
            // A view into pages, which must therefore stay unchanged during the loop. The last
            // step takes what is left: 10 pages in steps of 4 give 4, 4 and 2.
            const std::span<const std::filesystem::path> step(
                pages.data() + first, std::min(perStep, pages.size() - first));
            // Made before the import and finished after it, so that the change spans exactly this
            // step.
            brennock::ChangeRecorder recorder(*store, &history);
            const brennock::ImportReport report =
                brennock::ImportPathsCommand(*store, desktop, step, &history);
            // A step may yield no change; it is still counted in steps, but nothing is kept for
            // it.
            if (auto change = recorder.Finish(brennock::ImportChangeText(report))) {
                changes.push_back(std::move(*change));
                if (changes.size() > kSteps) {
                    changes.pop_front();  // older steps fall off
                }
            }
            ++steps;
        }
        std::printf("%zu pages in %zu steps of %zu; the last %zu steps kept\n", pages.size(), steps,
                    perStep, changes.size());
        std::printf("  held by the steps done:      %8.2f MB\n", Megabytes(Held(changes)));
        auto start = std::chrono::steady_clock::now();
        // Newest first, as each change has to be undone from the state it left behind. Steps that
        // fell off stay in the store: of 120 changes, the first 70 remain and the last 50 are
        // undone.
        for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
            change->Undo(*store, &history);
        }
        // Read before the next line adds up and prints the memory, which would otherwise count as
        // undo time.
        const double undone = Seconds(start);
        std::printf("  held once all are undone:    %8.2f MB\n", Megabytes(Held(changes)));
        start = std::chrono::steady_clock::now();
        // Oldest first, the reverse of the undo, so each change is made again on the state it was
        // first made on.
        for (auto& change : changes) {
            change.Redo(*store, &history);
        }
        std::printf("  undo of all: %.3f s, redo of all: %.3f s\n", undone, Seconds(start));
    }
    {
        auto store = std::make_unique<brennock::TallyStore>();
        brennock::Ledger history;
        // The same measurement over a fresh store and ledger, with one recorder around the import
        // of all pages, to compare one large change with many small ones.
        brennock::ChangeRecorder recorder(*store, &history);
        const brennock::ImportReport report =
            brennock::ImportPathsCommand(*store, desktop, pages, &history);
        auto change = recorder.Finish(brennock::ImportChangeText(report));
        if (!change) {
            return 1;
        }
        std::printf("all %zu pages as one step\n", pages.size());
        std::printf("  held by the step done:       %8.2f MB\n", Megabytes(change->MemoryBytes()));
        auto start = std::chrono::steady_clock::now();
        change->Undo(*store, &history);
        const double undone = Seconds(start);
        std::printf("  held once undone:            %8.2f MB\n", Megabytes(change->MemoryBytes()));
        start = std::chrono::steady_clock::now();
        change->Redo(*store, &history);
        std::printf("  undo: %.3f s, redo: %.3f s\n", undone, Seconds(start));
    }
    return 0;
}
