// SPDX-License-Identifier: MIT
#include "turn_folder.h"

#include <algorithm>

namespace brennock {
namespace {

// Finds the turn pages of a folder and puts them in an order where turn9 comes before turn10.
// ListTurnPages picks directory entries by name and type, then sorts them by file name through
// NaturalNameLess, which asks NaturalCompare first and settles its ties byte by byte. Letter case
// is ignored for the extension alone; in the sorting, capitals come before small letters.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is lowered, so `end` has to be given in lower case, or its capitals would match
// nothing.
bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - end.size());
    return std::equal(tail.begin(), tail.end(), end.begin(),
                      [](char a, char b) { return Lower(a) == b; });
}

bool IsTurnPageName(std::string_view name) {
    return !name.starts_with('.') &&
           (EndsWithIgnoringCase(name, ".htm") || EndsWithIgnoringCase(name, ".html"));
}

// -1, 0 or 1 by natural order, digit runs by value.
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t runA = i;
            const std::size_t runB = j;
            while (i < a.size() && IsDigit(a[i])) {
                ++i;
            }
            while (j < b.size() && IsDigit(b[j])) {
                ++j;
            }
            std::string_view numberA = a.substr(runA, i - runA);
            std::string_view numberB = b.substr(runB, j - runB);
            // For a run of zeros alone, find_first_not_of gives npos, which min cuts to the run's
            // length: "000" becomes empty and equals "0".
            numberA.remove_prefix(std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.remove_prefix(std::min(numberB.find_first_not_of('0'), numberB.size()));
            // Without leading zeros the longer run is the larger number, so 9 comes before 10 by
            // length alone. No run is converted to an integer, so a long one cannot overflow.
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size() ? -1 : 1;
            }
            if (const int order = numberA.compare(numberB); order != 0) {
                return order < 0 ? -1 : 1;
            }
            continue;
        }
        // Compared as unsigned, bytes above 127 come after ASCII whether or not the platform's
        // char is signed.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    return 0;
}

}  // namespace

bool NaturalNameLess(std::string_view a, std::string_view b) {
    if (const int order = NaturalCompare(a, b); order != 0) {
        return order < 0;
    }
    // "turn07" and "turn7" tie by value; by bytes "turn07" comes first, so the order of differing
    // names never depends on how the folder listed them.
    return a < b;
}

FileResult ListTurnPages(const std::filesystem::path& folder,
                         std::vector<std::filesystem::path>& pages) {
    pages.clear();
    FileResult listed;
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec) {
        return {FileOutcome::Failed, ec.message()};
    }
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(ec)) {
        if (ec) {
            listed = {FileOutcome::Failed, ec.message()};
            break;
        }
        const std::string name = entries->path().filename().string();
        // An entry whose type cannot be read counts as no regular file and is passed over; its
        // error stays apart from the listing's own.
        std::error_code typeError;
        if (IsTurnPageName(name) && entries->is_regular_file(typeError)) {
            pages.push_back(entries->path());
        }
    }
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
        return NaturalNameLess(a.filename().string(), b.filename().string());
    });
    return listed;
}

}  // namespace brennock
