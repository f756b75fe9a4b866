#include "kill_line_parser.h"

#include "monster_types.h"
#include "text_rules.h"
#include "windows1252.h"

namespace brennock {
namespace {

constexpr std::string_view kAnd = " and ";
constexpr std::string_view kComma = ", ";

struct KillItem {
    double count = 0;
    std::string_view typeText;
    bool last = false;
};

// Cuts the next item off the front of `rest`.
KillItem CutItem(std::string_view& rest, std::string_view numberOnlyType) {
    KillItem item;
    if (!Contains(rest, kAnd) && !Contains(rest, kComma)) {
        item.last = true;
        const auto space = rest.find(' ');
        if (space != std::string_view::npos) {
            item.count = LeadingNumber(Trim(rest.substr(0, space + 1)));
            item.typeText = Trim(rest.substr(space));
        } else {
            item.count = LeadingNumber(Trim(rest));
            item.typeText = numberOnlyType;
        }
        return item;
    }

    const auto space = rest.find(' ');  // there is one: both separators hold a space
    item.count = LeadingNumber(Trim(rest.substr(0, space + 1)));
    rest = rest.substr(space);  // keeps the space in front
    if (const auto comma = rest.find(kComma); comma != std::string_view::npos) {
        item.typeText = Trim(rest.substr(0, comma));
        rest = rest.substr(comma + kComma.size());
        return item;
    }

    // No ", " left: the item runs to the next " and ", or to the end of the line when there is
    // none. A digit inside it starts the next item, whose separator is missing ("2 X 1 Y").
    const auto andAt = rest.find(kAnd);
    const std::string_view text = Trim(rest.substr(0, andAt));
    if (const auto digit = FirstDigitPosition(text); digit > 0) {
        item.typeText = text.substr(0, digit - 1);
        rest = rest.substr(digit);
    } else if (andAt != std::string_view::npos) {
        item.typeText = text;
        rest = rest.substr(andAt + kAnd.size());
    } else {
        item.typeText = text;
        item.last = true;
    }
    return item;
}

}  // namespace

std::string KillCountTooLargeMessage(double count, std::string_view monster) {
    return "There was an error with processing - " + ShortestDecimal(count) + " kills of " +
           Windows1252ToUtf8(monster) + " do not fit in the tallies, so they were not counted?";
}

BookedItems BookKillLine(TallyStore& store, UserDialogs& dialogs, std::string_view line, bool arena,
                         double turnNumber) {
    const auto colon = line.find(':');
    const auto killing = line.find("killing");
    if (colon == std::string_view::npos || killing == std::string_view::npos) {
        return {};
    }
    const std::string_view killer = Trim(line.substr(0, colon));
    if (killer.empty()) {
        return {};  // an empty name would leave its kills in a free slot for the next character
    }
    const CharacterSlot character = store.FindOrAddCharacter(killer, dialogs);

    // Skip "killing" and the one character after it, normally a space.
    const std::size_t itemsAt = killing + 8;
    std::string_view rest = Trim(itemsAt < line.size() ? line.substr(itemsAt) : std::string_view{});
    const std::string_view numberOnlyType = arena ? "PC Arena" : "PC";

    BookedItems items;
    for (int iteration = 1;; ++iteration) {
        const KillItem item = CutItem(rest, numberOnlyType);
        std::string_view type = Trim(item.typeText);
        if (type.empty()) {
            type = numberOnlyType;  // "2 and 3 X": the 2 is a count without a name
        }
        const MonsterSlot monster = FindOrAddMonster(store, type, dialogs);
        if (store.AddKills(character, monster, item.count)) {
            ++items.booked;
        } else {
            ++items.refused;
            dialogs.NotifyLimit(Limit::KillCount, KillCountTooLargeMessage(item.count, type));
        }
        if (iteration >= kMaxItemsPerKillLine) {
            dialogs.NotifyLimit(Limit::ItemsPerKillLine,
                                std::string(kTooManyItemsMessage) + ShortestDecimal(turnNumber));
            break;
        }
        if (item.last) {
            break;
        }
    }
    return items;
}

}  // namespace brennock
