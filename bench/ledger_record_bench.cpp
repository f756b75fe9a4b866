// SPDX-License-Identifier: MIT
// How fast the ledger records booked kill items: pages of a few hundred items, spread over a
// party's characters and a thousand monster types, as a batch import records them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ledger.h"

namespace {

// Times RecordPage on pages of state.range(0) items, with the names stored beforehand; WriteLedger
// then times turning a recorded ledger into bytes. Item i goes to monster type 1 + (i * 37) %
// 1000. As 37 shares no factor with 1000, up to 1000 items of a page name different types: i = 27
// gives type 1000, i = 28 gives 37.
void RecordPages(benchmark::State& state) {
    const auto itemsPerPage = static_cast<std::size_t>(state.range(0));
    auto store = std::make_unique<brennock::TallyStore>();
    for (int c = 1; c <= 12; ++c) {
        store->SetCharacterName(brennock::CharacterSlot(c), "Character" + std::to_string(c));
    }
    for (int m = 1; m <= 1000; ++m) {
        store->SetMonsterName(brennock::MonsterSlot(m), "Monster" + std::to_string(m));
    }
    std::vector<brennock::BookedItem> items(itemsPerPage);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = {i + 10, brennock::CharacterSlot(static_cast<int>(1 + i % 12)),
                    brennock::MonsterSlot(static_cast<int>(1 + (i * 37) % 1000)),
                    static_cast<std::int64_t>(1 + i % 5)};
    }
    brennock::Ledger ledger;
    // Lives until the function returns, so whatever its end costs falls outside the timed loop. It
    // is declared after the ledger so that it is destroyed first.
    const brennock::Ledger::Batch batch(ledger);
    int page = 0;
    for (auto _ : state) {
        // The ledger is not emptied between iterations, so the page number goes into three fields
        // to keep every page different.
        ledger.RecordPage(*store,
                          {"turn" + std::to_string(page) + ".htm", 40000 + page,
                           "0123456789abcdef0123456789abcdef", 56, 1234, double(page)},
                          items);
        ++page;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}
BENCHMARK(RecordPages)->Arg(30)->Arg(300);

void WriteLedger(benchmark::State& state) {
    auto store = std::make_unique<brennock::TallyStore>();
    store->SetCharacterName(brennock::CharacterSlot(1), "Character1");
    store->SetMonsterName(brennock::MonsterSlot(1), "Monster1");
    std::vector<brennock::BookedItem> items(
        300, {1, brennock::CharacterSlot(1), brennock::MonsterSlot(1), 1});
    brennock::Ledger ledger;
    // Recorded before the timed loop, so that only ToBytes is measured: with 2000 pages, 600,000
    // items per iteration.
    for (int page = 0; page < state.range(0); ++page) {
        ledger.RecordPage(*store, {"turn.htm", page, "digest", 56, 1234, double(page)}, items);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledger.ToBytes());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 300);
}
BENCHMARK(WriteLedger)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
