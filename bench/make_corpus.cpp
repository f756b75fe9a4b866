// SPDX-License-Identifier: MIT
// Writes a folder of made-up turn pages for the import benchmark.
//   make_corpus FOLDER PAGES realistic|stress|campaign [SEED]
// realistic: pages of 20 to 60 KB of prose with a few dozen kill lines among a few dozen
// monster kinds and six characters. stress: 99 characters and 5,000 distinct monster types.
// campaign: 99 characters and 1,000 monster types, a few common and most of them rare, as a
// long campaign of a large party meets them: the chance of a type falls as 1 over its rank.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Singular names for realistic pages, picked by index; the size of this list sets the number of
// types there. A new name must come out right from Plural.
const std::vector<std::string> kMonsters = {
    "Orc",    "Wolf",   "Troll",  "Goblin",      "Harpy",  "Swordsman", "Hill Giant", "Giant wolf",
    "Rat",    "Bat",    "Ogre",   "Skeleton",    "Zombie", "Witch",     "Thief",      "Dwarf",
    "Spider", "Kobold", "Wraith", "Man at arms", "Bandit", "Wyvern",    "Imp",        "Gnoll"};

std::string Plural(const std::string& name) {
    // The irregular names come first, since the rules by ending would give "Swordsmans" and "Man
    // at armss". The rest go by their ending: "Giant wolf" to "Giant wolves", "Harpy" to
    // "Harpies", "Witch" to "Witches".
    if (name == "Swordsman")
        return "Swordsmen";
    if (name == "Man at arms")
        return "Men at arms";
    if (name.ends_with("f"))
        return name.substr(0, name.size() - 1) + "ves";
    if (name.ends_with("y"))
        return name.substr(0, name.size() - 1) + "ies";
    if (name.ends_with("ch"))
        return name + "es";
    return name + "s";
}

const char* kProse[] = {
    "<p>The party pressed on through the mist, the road winding between low hills and dark "
    "stands of pine where nothing moved but the wind.</p>",
    "<p>Supplies were counted and found wanting; the quartermaster muttered about the price of "
    "bread in the last town and the cost of new boots.</p>",
    "<table><tr><td>Food</td><td>12</td><td>Water</td><td>9</td><td>Gold</td><td>341</td></tr>"
    "</table>",
    "<p>Scouts reported tracks leading north, old and half washed away by the rain of the "
    "night before.</p>",
    "<font face=\"Arial, Helvetica\" size=\"2\">Weather: overcast, light rain in the evening."
    "</font><br>",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_corpus FOLDER PAGES realistic|stress|campaign [SEED]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int pages = std::stoi(argv[2]);
    const bool campaign = std::string(argv[3]) == "campaign";
    // A campaign also counts as stress, so it shares the 99 characters and the made-up "Beast"
    // names; only the number of types and the way they are picked differ. Any other word gives
    // realistic pages.
    const bool stress = campaign || std::string(argv[3]) == "stress";
    // Every draw comes from this one generator, so adding or moving a draw changes everything
    // written after it for the same seed.
    std::mt19937 random(argc > 4 ? static_cast<unsigned>(std::stoul(argv[4])) : 1u);
    const auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::filesystem::create_directories(folder);

    const int characters = stress ? 99 : 6;
    const int types = campaign ? 1000 : stress ? 5000 : static_cast<int>(kMonsters.size());
    const auto pickType = [&] {
        if (!campaign) {
            return uniform(0, types - 1);
        }
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        // The exponential of an even draw between 0 and log(1001) lies between 1 and 1001, and
        // cutting it to a whole number gives rank r with a chance of log((r + 1) / r) / log(1001),
        // about 1 in 10 for the first. Taking 1 off makes it an index from 0; the min guards
        // against rounding at the top end.
        return std::min(types - 1, static_cast<int>(std::exp(u * std::log(types + 1.0))) - 1);
    };
    const auto monster = [&](int kind, bool plural) {
        if (stress) {
            std::string name = "Beast ";
            // Writes the kind in base 18, lowest digit first, as four letters after the six
            // characters of "Beast ": kind 0 is "Beast bbbb", kind 20 is "Beast dcbb". Four digits
            // give 104,976 names, well over the 5,000 needed. No letter is an s, so a plural never
            // equals another singular.
            for (int k = kind; name.size() < 10; k /= 18) {
                name += "bcdghjklmopqrtuwxz"[k % 18];
            }
            return plural ? name + "s" : name;
        }
        const std::string& base = kMonsters[static_cast<std::size_t>(kind)];
        return plural ? Plural(base) : base;
    };

    for (int page = 1; page <= pages; ++page) {
        std::string text = "<html><head><title>Turn results</title></head><body>\r\n";
        text += "Party# 1234 of game # 56<br>\r\n";
        text += "Turn# :" + std::to_string(page) + "<br>\r\n";
        const std::size_t target = static_cast<std::size_t>(uniform(20, 60)) * 1024;
        // The size is tested before each piece is added, so a page ends a little over its target.
        while (text.size() < target) {
            // Of a hundred pieces about 8 are kill lines, 1 a line of other narration, 1 a line
            // about moving through, and 90 prose.
            const int what = uniform(0, 99);
            if (what < 8) {
                text += "Character" + std::to_string(uniform(1, characters)) +
                        ": fought hard, killing ";
                const int items = uniform(1, 4);
                for (int i = 0; i < items; ++i) {
                    const int count = uniform(1, 5);
                    text += std::to_string(count) + " " + monster(pickType(), count > 1);
                    // Joins the items as a sentence would: four become "a, b, c and d", two become
                    // "a and b".
                    text += i + 2 < items ? ", " : i + 1 < items ? " and " : "";
                    if (i == 1 && uniform(0, 3) == 0) {
                        text += "\r\n";  // the list goes on on the next line
                    }
                }
                text += "\r\n\r\n";
            } else if (what < 9) {
                text += uniform(0, 1) ? "The crowd roared.\r\n"
                                      : "As we drew closer, all was still.\r\n";
            } else if (what < 10) {
                text += "While moving through here we saw nothing of note.\r\n";
            } else {
                // The upper bound is the last index of kProse and must follow its length.
                text += kProse[uniform(0, 4)];
                text += "\r\n";
            }
        }
        text += "</body></html>\r\n";
        // Binary mode keeps each "\r\n" as written on every platform. A page of the same name is
        // overwritten, but pages with higher numbers from an earlier, longer run stay in the
        // folder.
        std::ofstream(folder / ("turn" + std::to_string(page) + ".htm"), std::ios::binary) << text;
    }
    return 0;
}
