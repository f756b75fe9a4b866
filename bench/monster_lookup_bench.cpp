// SPDX-License-Identifier: MIT
// Lookups per second of the monster-type index against the plain scan over every slot, with
// 10, 1,000 and 9,999 stored types. Half of the lookups name a stored type, half its plural.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "monster_scan.h"
#include "monster_types.h"
#include "tally_store.h"

namespace {

using brennock::MonsterSlot;
using brennock::TallyStore;

class SilentDialogs : public brennock::UserDialogs {
  public:
    void ShowMessage(std::string_view, std::string_view) override {}
    bool AskYesNo(std::string_view, std::string_view, brennock::MessageIcon, bool) override {
        return false;
    }
};

// Distinct names of one length, from letters that make no plural or -en ending between them.
std::string TypeName(int i) {
    constexpr std::string_view kLetters = "bcdghjklmopqrtuwxz";
    std::string name = "Beast ";
    for (int k = 0; k < 4; ++k) {
        name += kLetters[static_cast<std::size_t>(i) % kLetters.size()];
        i /= static_cast<int>(kLetters.size());
    }
    return name;
}

struct Fixture {
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    std::vector<std::string> queries;

    explicit Fixture(int types) {
        for (int i = 1; i <= types; ++i) {
            store->SetMonsterName(MonsterSlot(i), TypeName(i));
            queries.push_back(TypeName(i));
            queries.push_back(TypeName(i) + "s");
        }
    }
};

template <typename Lookup>
void RunLookups(benchmark::State& state, Lookup lookup) {
    Fixture fixture(static_cast<int>(state.range(0)));
    SilentDialogs dialogs;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& name = fixture.queries[next];
        benchmark::DoNotOptimize(lookup(*fixture.store, name, dialogs));
        next = next + 7919 < fixture.queries.size() ? next + 7919
                                                    : (next + 7919) % fixture.queries.size();
    }
    state.counters["lookups/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_IndexedLookup(benchmark::State& state) {
    RunLookups(state, [](TallyStore& s, const std::string& n, SilentDialogs& d) {
        return brennock::FindOrAddMonster(s, n, d);
    });
}

void BM_ScanLookup(benchmark::State& state) {
    RunLookups(state, [](TallyStore& s, const std::string& n, SilentDialogs& d) {
        return brennock::testing::FindOrAddMonsterByScan(s, n, d);
    });
}

}  // namespace

BENCHMARK(BM_IndexedLookup)->Arg(10)->Arg(1000)->Arg(9999);
BENCHMARK(BM_ScanLookup)->Arg(10)->Arg(1000)->Arg(9999);
BENCHMARK_MAIN();
