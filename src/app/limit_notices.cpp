// SPDX-License-Identifier: MIT
#include "limit_notices.h"

#include <algorithm>

namespace brennock {
namespace {

// Holds back the limit messages of an import and shows one for each limit at the end. NotifyLimit
// keeps the first text and counts meetings and pages; ShowGathered builds the closing sentence
// from those counts and starts afresh. Three meetings of the monster type limit on two pages end
// as "3 kill items on 2 pages".
std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What one meeting of the limit stands for: the page refused, the kill line or the kill item.
std::string Affected(Limit limit, std::size_t times, std::size_t pages) {
    const std::string onPages = " on " + Counted(pages, "page", "pages");
    switch (limit) {
        case Limit::Fingerprints:
            return Counted(pages, "page", "pages");
        case Limit::Characters:
        case Limit::ContinuationLines:
        case Limit::ItemsPerKillLine:
            return Counted(times, "kill line", "kill lines") + onPages;
        case Limit::MonsterTypes:
        case Limit::KillCount:
            return Counted(times, "kill item", "kill items") + onPages;
    }
    return {};
}

}  // namespace

void LimitNotices::NotifyLimit(Limit limit, std::string_view text) {
    const auto known = std::find_if(gathered_.begin(), gathered_.end(),
                                    [&](const Gathered& g) { return g.limit == limit; });
    if (known == gathered_.end()) {
        gathered_.push_back({limit, std::string(text), 1, 1, page_});
        return;
    }
    ++known->times;
    // Page numbers only rise, so comparing with the last one seen is enough to count each page
    // once.
    if (known->lastPage != page_) {
        ++known->pages;
        known->lastPage = page_;
    }
}

void LimitNotices::ShowGathered() {
    for (const Gathered& g : gathered_) {
        // A single meeting needs no count, so its own words stand alone.
        if (g.times == 1) {
            shown_.Notify(g.firstText);
        } else {
            shown_.Notify(g.firstText + "\n\nIn this import it affected " +
                          Affected(g.limit, g.times, g.pages) + ".");
        }
    }
    gathered_.clear();
}

}  // namespace brennock
