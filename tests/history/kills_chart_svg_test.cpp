// SPDX-License-Identifier: MIT
#include "kills_chart_svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>

namespace brennock {
namespace {

// One bar of the plot: its turn (counted from 0), where it starts and how high it is.
struct Bar {
    std::int64_t turn = 0;
    std::int64_t from = 0;
    std::int64_t height = 0;
    friend bool operator==(const Bar&, const Bar&) = default;
};

void PrintTo(const Bar& bar, std::ostream* os) {
    *os << "turn " << bar.turn << " from " << bar.from << " up " << bar.height;
}

// The bars that one path draws: "M x y" or "m dx dy" to the foot of a bar, "v h" up it.
std::vector<Bar> BarsOf(const std::string& path) {
    std::vector<Bar> bars;
    std::int64_t x = 0;
    std::int64_t y = 0;
    const char* at = path.c_str();
    while (*at != '\0') {
        const char command = *at++;
        char* end = nullptr;
        const std::int64_t a = std::strtoll(at, &end, 10);
        at = end;
        if (command == 'v') {
            bars.push_back({x, y, a});
            y += a;
            continue;
        }
        const std::int64_t b = std::strtoll(at, &end, 10);
        at = end;
        x = command == 'M' ? a : x + a;
        y = command == 'M' ? b : y + b;
    }
    return bars;
}

class KillsChartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store->SetCharacterName(CharacterSlot(1), "Ariel");
        store->SetCharacterName(CharacterSlot(2), "Borin");
        store->SetCharacterName(CharacterSlot(5), "Cara");
        store->SetMonsterName(MonsterSlot(1), "Orc");
        store->SetMonsterName(MonsterSlot(2), "Wolf");
    }
    void Page(std::optional<double> turn, std::vector<BookedItem> items) {
        for (const BookedItem& item : items) {
            ASSERT_TRUE(
                store->AddKills(item.character, item.monster, static_cast<double>(item.kills)));
        }
        history.RecordPage(*store, {"t.htm", 1, "d", 56, 1234, turn}, items);
    }
    // The bars of each path, in the order drawn.
    [[nodiscard]] std::vector<std::vector<Bar>> Paths() const {
        const HistorySummary summary = SummarizeHistory(history, *store);
        const std::string svg = KillsChartSvg(summary, ChartSeriesOf(summary), "below");
        static const std::regex bars("<path stroke=\"[^\"]*\" d=\"([^\"]*)\"/>");
        std::vector<std::vector<Bar>> paths;
        for (auto p = std::sregex_iterator(svg.begin(), svg.end(), bars);
             p != std::sregex_iterator(); ++p) {
            paths.push_back(BarsOf((*p)[1]));
        }
        return paths;
    }

    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    Ledger history;
};

TEST_F(KillsChartTest, EachNumberedTurnIsOneStackOfTheCharactersKillsInSlotOrder) {
    store->SetCharacterName(CharacterSlot(9), "Dara");  // kills only before the history began
    ASSERT_TRUE(store->AddKills(CharacterSlot(9), MonsterSlot(1), 50));
    history.RecordBaseline(*store);
    Page(10, {{1, CharacterSlot(1), MonsterSlot(1), 3}, {2, CharacterSlot(5), MonsterSlot(2), 2}});
    Page(2.5, {{1, CharacterSlot(2), MonsterSlot(1), 4}, {1, CharacterSlot(2), MonsterSlot(2), 1}});
    Page(1, {{1, CharacterSlot(1), MonsterSlot(2), 1},
             {1, CharacterSlot(2), MonsterSlot(1), 7},
             {1, CharacterSlot(5), MonsterSlot(1), 12}});
    Page(std::nullopt, {{1, CharacterSlot(5), MonsterSlot(1), 40}});
    Page(11, {{1, CharacterSlot(5), MonsterSlot(2), 1}});
    // Turns 1, 2.5, 10 and 11 stand side by side, one unit apart; before and none are not drawn.
    EXPECT_EQ(Paths(), (std::vector<std::vector<Bar>>{
                           {{0, 0, 1}, {2, 0, 3}},              // Ariel
                           {{0, 1, 7}, {1, 0, 5}},              // Borin on top of her
                           {{0, 8, 12}, {2, 3, 2}, {3, 0, 1}},  // Cara on top of both
                       }));
    const HistorySummary summary = SummarizeHistory(history, *store);
    const std::string svg = KillsChartSvg(summary, ChartSeriesOf(summary), "below");
    EXPECT_NE(svg.find("viewBox=\"-.5 0 4 20\""), std::string::npos);
    EXPECT_NE(svg.find("The most in one turn: 20, in turn 1. The table below holds"),
              std::string::npos);
}

TEST_F(KillsChartTest, NothingIsDrawnWithoutKillsInANumberedTurn) {
    Page(std::nullopt, {{1, CharacterSlot(1), MonsterSlot(1), 3}});
    Page(4, {});
    const HistorySummary summary = SummarizeHistory(history, *store);
    EXPECT_EQ(KillsChartSvg(summary, ChartSeriesOf(summary), "below"), "");
}

// Twelve colours at most: a larger party's characters with the fewest kills share the grey.
TEST_F(KillsChartTest, BeyondTwelveCharactersTheFewestKillsAreDrawnTogether) {
    std::vector<BookedItem> items;
    for (int c = 1; c <= 14; ++c) {
        store->SetCharacterName(CharacterSlot(c), "C" + std::to_string(c));
        // Character 13 kills the least, then 1 and 2; the rest more.
        const int kills = c == 13 ? 1 : c <= 2 ? c + 1 : c + 10;
        items.push_back({1, CharacterSlot(c), MonsterSlot(1), kills});
    }
    Page(1, items);
    const HistorySummary summary = SummarizeHistory(history, *store);
    const std::vector<ChartSeries> series = ChartSeriesOf(summary);
    ASSERT_EQ(series.size(), kChartColours);
    EXPECT_EQ(series[0].characters, std::vector<std::size_t>{2});  // C3, in slot order
    EXPECT_EQ(series.back().characters, (std::vector<std::size_t>{0, 1, 12}));
    const std::vector<std::vector<Bar>> paths = Paths();
    ASSERT_EQ(paths.size(), kChartColours);
    EXPECT_EQ(paths.back(), (std::vector<Bar>{{0, 199, 6}}));  // on top of the eleven
    EXPECT_NE(KillsChartSvg(summary, series, "below")
                  .find("split by character, the 3 characters with the fewest kills together"),
              std::string::npos);
}

}  // namespace
}  // namespace brennock
