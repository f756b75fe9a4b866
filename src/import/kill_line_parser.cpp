// SPDX-License-Identifier: MIT
#include "kill_line_parser.h"

#include "page_booking.h"
#include "page_words.h"
#include "text_rules.h"
#include "windows1252.h"

namespace brennock {
namespace {

using page_words::kItemAnd;
using page_words::kItemComma;

struct CutItem {
    KillLineItem item;
    bool last = false;
};

// Cuts the next item off the front of `rest`.
CutItem CutNextItem(std::string_view& rest, std::string_view numberOnlyType) {
    CutItem cut;
    KillLineItem& item = cut.item;
    if (!Contains(rest, kItemAnd) && !Contains(rest, kItemComma)) {
        cut.last = true;
        const auto space = rest.find(' ');
        if (space != std::string_view::npos) {
            item.count = LeadingNumber(Trim(rest.substr(0, space + 1)));
            item.monster = Trim(rest.substr(space));
        } else {
            item.count = LeadingNumber(Trim(rest));
            item.monster = numberOnlyType;
        }
        return cut;
    }

    const auto space = rest.find(' ');  // there is one: both separators hold a space
    item.count = LeadingNumber(Trim(rest.substr(0, space + 1)));
    rest = rest.substr(space);  // keeps the space in front
    if (const auto comma = rest.find(kItemComma); comma != std::string_view::npos) {
        item.monster = Trim(rest.substr(0, comma));
        rest = rest.substr(comma + kItemComma.size());
        return cut;
    }

    // No ", " left: the item runs to the next " and ", or to the end of the line when there is
    // none. A digit inside it starts the next item, whose separator is missing ("2 X 1 Y").
    const auto andAt = rest.find(kItemAnd);
    const std::string_view text = Trim(rest.substr(0, andAt));
    if (const auto digit = FirstDigitPosition(text); digit > 0) {
        item.monster = text.substr(0, digit - 1);
        rest = rest.substr(digit);
    } else if (andAt != std::string_view::npos) {
        item.monster = text;
        rest = rest.substr(andAt + kItemAnd.size());
    } else {
        item.monster = text;
        cut.last = true;
    }
    return cut;
}

}  // namespace

std::string KillCountTooLargeMessage(double count, std::string_view monster) {
    return "There was an error with processing - " + ShortestDecimal(count) + " kills of " +
           Windows1252ToUtf8(monster) + " do not fit in the tallies, so they were not counted?";
}

std::string_view CutKillLine(std::string_view line, bool arena, std::vector<KillLineItem>& items) {
    const auto colon = line.find(page_words::kKillerEnd);
    const auto killing = line.find(page_words::kKilling);
    if (colon == std::string_view::npos || killing == std::string_view::npos) {
        return {};
    }
    const std::string_view killer = Trim(line.substr(0, colon));
    if (killer.empty()) {
        return {};  // an empty name would leave its kills in a free slot for the next character
    }
    const std::size_t itemsAt = killing + page_words::kItemsAfterKilling;
    std::string_view rest = Trim(itemsAt < line.size() ? line.substr(itemsAt) : std::string_view{});
    const std::string_view numberOnlyType =
        arena ? page_words::kNumberOnlyArenaType : page_words::kNumberOnlyType;
    for (int cut = 1; cut <= kMaxItemsPerKillLine; ++cut) {
        CutItem next = CutNextItem(rest, numberOnlyType);
        next.item.monster = Trim(next.item.monster);
        if (next.item.monster.empty()) {
            next.item.monster = numberOnlyType;  // "2 and 3 X": the 2 is a count without a name
        }
        items.push_back(next.item);
        if (next.last) {
            break;
        }
    }
    return killer;
}

BookedItems BookKillLine(TallyStore& store, UserDialogs& dialogs, std::string_view line, bool arena,
                         double turnNumber) {
    std::vector<KillLineItem> items;
    const std::string_view killer = CutKillLine(line, arena, items);
    BookedPage booked;
    PageBooker(store, dialogs).BookKillItems(killer, items, turnNumber, 1, booked);
    return {booked.outcome.killItems, booked.outcome.refusedItems};
}

}  // namespace brennock
