// SPDX-License-Identifier: MIT
// Imports turn pages and folders with their history, as brennock-tally does, and prints the
// size of the campaign page that File > Export as HTML writes of them, part by part, and of
// the Markdown table that Edit > Copy as Markdown copies. With --out FILE it also writes the
// page there, to look at.
//   html_report_size [--out FILE] PATH...
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_desktop.h"
#include "file_commands.h"
#include "file_io.h"
#include "html_report.h"
#include "import_commands.h"
#include "ledger.h"
#include "party_markdown.h"
#include "tally_store.h"

namespace {

void PrintSize(std::string_view what, std::size_t bytes) {
    std::printf("  %-34s %10zu bytes  %7.2f MiB\n", std::string(what).c_str(), bytes,
                static_cast<double>(bytes) / (1024.0 * 1024.0));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> paths;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            paths.emplace_back(arg);
        }
    }
    if (paths.empty()) {
        std::cerr << "usage: html_report_size [--out FILE] PATH...\n";
        return 2;
    }
    auto store = std::make_unique<brennock::TallyStore>();
    BenchDesktop desktop;
    brennock::Ledger ledger;
    const brennock::ImportReport report =
        brennock::ImportPathsCommand(*store, desktop, paths, &ledger);
    std::cerr << brennock::ImportSummary(report) << '\n';

    int characters = 0;
    for (int c = 1; c <= brennock::kCharacterSlots; ++c) {
        characters += store->CharacterName(brennock::CharacterSlot(c)).empty() ? 0 : 1;
    }
    int types = 0;
    for (int m = 1; m <= brennock::kMonsterSlots; ++m) {
        types += store->MonsterName(brennock::MonsterSlot(m)).empty() ? 0 : 1;
    }
    const std::string page = brennock::HtmlReport(*store, ledger, brennock::LocalDateToday());
    std::printf("%zu pages counted: %d characters, %d monster types, %lld kill items\n",
                ledger.CountedPages().size(), characters, types,
                static_cast<long long>(ledger.ItemCount()));
    std::printf("campaign page\n");
    PrintSize("whole", page.size());
    // The parts, from one landmark of the page to the next.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kParts = {{
        {"head: style and numbers", "<!DOCTYPE html>"},
        {"characters", "<section id=characters>"},
        {"kills per turn: chart", "<section id=turns>"},
        {"kills per turn: table", "<div class=w>"},
        {"monster types", "<section id=types>"},
        {"each character's kills", "<section id=each>"},
        {"footer and script", "<footer"},
    }};
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        const std::size_t from = page.find(kParts[i].second);
        const std::size_t to =
            i + 1 < kParts.size() ? page.find(kParts[i + 1].second, from) : page.size();
        if (from != std::string::npos && to != std::string::npos) {
            PrintSize(kParts[i].first, to - from);
        }
    }
    std::printf("Markdown table\n");
    PrintSize("whole", brennock::PartyMarkdown(*store).size());
    if (!out.empty()) {
        if (const brennock::FileResult written = brennock::WriteFileAtomically(out, page);
            !written.ok()) {
            std::cerr << "cannot write " << out << ": " << written.reason << '\n';
            return 1;
        }
    }
    return 0;
}
