// SPDX-License-Identifier: MIT
// Time to find the likely duplicates of full tables: 99 characters and 9,999 monster types of
// one to three words, one name in fifty of them a slip of another (a letter wrong or missing, a
// dot, a count in front, bold tags, a plural, other case).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "likely_duplicates.h"
#include "tally_store.h"
#include "windows1252.h"

namespace {

using brennock::CharacterSlot;
using brennock::MonsterSlot;
using brennock::TallyStore;

// These lists are multiplied to fill the monster table: 32 kinds alone, 24 * 32 = 768 pairs of
// word and kind, and 24 * 32 * 14 = 10,752 names with a role, 11,552 in all. FullTables refuses
// repeats, so shortening a list much would leave too few different names and its loop would not
// end.
constexpr std::array<std::string_view, 32> kKinds = {
    "Orc",    "Wolf",     "Troll",  "Goblin", "Harpy",   "Swordsman", "Giant",   "Spider",
    "Rat",    "Bat",      "Ogre",   "Wraith", "Zombie",  "Witch",     "Thief",   "Dwarf",
    "Kobold", "Skeleton", "Bandit", "Wyvern", "Imp",     "Gnoll",     "Serpent", "Basilisk",
    "Ghoul",  "Drake",    "Hound",  "Lizard", "Cultist", "Knight",    "Archer",  "Shaman"};
constexpr std::array<std::string_view, 24> kWords = {
    "cave",  "hill",  "swamp", "frost",  "fire",   "elder", "young", "grey",
    "black", "red",   "dire",  "giant",  "marsh",  "sand",  "stone", "iron",
    "night", "storm", "bone",  "plague", "forest", "sea",   "dusk",  "ember"};
constexpr std::array<std::string_view, 14> kRoles = {
    "guard", "chief",   "scout",   "rider",  "archer", "priest", "lord",
    "brute", "warrior", "captain", "hunter", "sentry", "mage",   "champion"};
constexpr std::array<std::string_view, 20> kSyllables = {
    "al",  "dric", "bren", "na", "cor", "vin", "el",  "ise", "tha", "mor",
    "gan", "ri",   "wen",  "do", "lur", "ka",  "sel", "fyn", "ro",  "ath"};

// Both bounds of the distribution are inclusive, hence N - 1; N is deduced from the array, so a
// list can grow without a change here.
template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& words, std::mt19937& random) {
    return words[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

// Needs a text that is not empty and starts with a letter from a to z, as all of kWords and
// kSyllables do. A capital would be shifted out of the letters, which is why MonsterName returns
// an entry of kKinds as it is.
std::string Capitalised(std::string text) {
    text.front() = static_cast<char>(text.front() - 'a' + 'A');
    return text;
}

// A monster name of the kinds the pages give: "Orc", "Cave troll", "Frost giant chief".
std::string MonsterName(std::mt19937& random) {
    switch (random() % 3) {
        case 0:
            return std::string(Pick(kKinds, random));
        case 1:
            return Capitalised(std::string(Pick(kWords, random)) + " " +
                               brennock::LowerCaseWindows1252(Pick(kKinds, random)));
        default:
            return Capitalised(std::string(Pick(kWords, random)) + " " +
                               brennock::LowerCaseWindows1252(Pick(kKinds, random)) + " " +
                               std::string(Pick(kRoles, random)));
    }
}

// The same name as a player's slip or an odd page would have it.
std::string Slip(std::string name, std::mt19937& random) {
    // The position is drawn for every kind of slip, though only the first two use it. The name
    // must not be empty, or the remainder would divide by zero.
    const std::size_t at = random() % name.size();
    switch (random() % 7) {
        case 0:
            name[at] = 'x';
            return name;
        case 1:
            return name.erase(at, 1);
        case 2:
            return name + ".";
        case 3:
            return "3 " + name;
        case 4:
            return "<b>" + name + "</b>";
        case 5:
            return name + "s";
        default:
            return brennock::LowerCaseWindows1252(name);
    }
}

// The fixed seed makes repeated runs of one build search the same tables, so their times can be
// compared.
std::unique_ptr<TallyStore> FullTables() {
    auto store = std::make_unique<TallyStore>();
    std::mt19937 random(7);
    for (int c = 1; c <= brennock::kCharacterSlots; ++c) {
        std::string name;
        // Two syllables for even slots, three for odd ones.
        for (int s = 0; s < 2 + c % 2; ++s) {
            name += Pick(kSyllables, random);
        }
        store->SetCharacterName(CharacterSlot(c), Capitalised(name));
    }
    std::vector<std::string> names;
    std::unordered_set<std::string> taken;
    while (names.size() < brennock::kMonsterSlots) {
        // Every fiftieth name, at index 49, 99 and so on, is a slip of one already in the list,
        // which may itself be a slip. A repeat leaves the size as it was, so the next try is again
        // of the same sort; this also covers a slip that changes nothing, such as lower case of a
        // lower-case name.
        std::string name = names.size() % 50 == 49 ? Slip(names[random() % names.size()], random)
                                                   : MonsterName(random);
        if (taken.insert(name).second) {
            names.push_back(std::move(name));
        }
    }
    for (int m = 1; m <= brennock::kMonsterSlots; ++m) {
        // Slots count from 1, the vector from 0.
        store->SetMonsterName(MonsterSlot(m), names[static_cast<std::size_t>(m - 1)]);
    }
    return store;
}

void BM_FindLikelyDuplicates(benchmark::State& state) {
    const auto store = FullTables();
    const brennock::NotSamePredicate noneSaidNotSame;
    std::size_t pairs = 0;
    for (auto _ : state) {
        const auto found = brennock::FindLikelyDuplicates(*store, noneSaidNotSame);
        // Reported beside the time, so that a faster search that finds fewer pairs shows as such.
        pairs = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}

}  // namespace

BENCHMARK(BM_FindLikelyDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
