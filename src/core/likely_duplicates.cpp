// SPDX-License-Identifier: MIT
#include "likely_duplicates.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "monster_name_index.h"
#include "monster_types.h"
#include "text_hash.h"
#include "windows1252.h"

namespace brennock {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\xA0';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsEndPunctuation(char c) {
    return std::string_view(".,;:!?").find(c) != std::string_view::npos;
}

// Without blanks at the ends, every run of blanks inside made one space.
std::string CollapseBlanks(std::string_view text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    bool blankBefore = false;
    for (const char c : text) {
        if (IsBlank(c)) {
            blankBefore = !collapsed.empty();
            continue;
        }
        if (blankBefore) {
            collapsed += ' ';
            blankBefore = false;
        }
        collapsed += c;
    }
    return collapsed;
}

// Without anything from a '<' to the next '>'; a '<' that no '>' follows is text.
std::string WithoutTags(std::string_view text) {
    std::string untagged;
    untagged.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto open = text.find('<', pos);
        const auto close = open == std::string_view::npos ? open : text.find('>', open);
        if (close == std::string_view::npos) {
            untagged.append(text.substr(pos));
            break;
        }
        untagged.append(text.substr(pos, open - pos));
        pos = close + 1;
    }
    return untagged;
}

// Without the punctuation at the end of a text that ends in no blank, nor the blanks between.
std::string_view WithoutEndPunctuation(std::string_view text) {
    while (!text.empty() && (IsEndPunctuation(text.back()) || IsBlank(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Without digits and a space in front, when a name follows them: a count that went into the
// name ("7 Wolf").
std::string_view WithoutLeadingCount(std::string_view text) {
    const auto afterDigits = text.find_first_not_of("0123456789");
    if (afterDigits == 0 || afterDigits == std::string_view::npos || text[afterDigits] != ' ' ||
        afterDigits + 1 == text.size()) {
        return text;
    }
    return text.substr(afterDigits + 1);
}

// One stored name and the forms of it that the reasons compare.
struct NameForms {
    int slot = 0;
    std::string_view stored;
    std::string folded;        // CaseOrBlanks: blanks collapsed, lower case
    std::string untagged;      // Markup: and no tags
    std::string unpunctuated;  // Punctuation: and no punctuation at the end
    std::string countless;     // SingularPlural: and no count in front
    std::string cleaned;       // OneLetter: as unpunctuated, with letter case kept
};

NameForms MakeForms(int slot, std::string_view stored) {
    NameForms forms;
    forms.slot = slot;
    forms.stored = stored;
    const std::string collapsed = CollapseBlanks(stored);
    const std::string untagged = CollapseBlanks(WithoutTags(collapsed));
    forms.folded = LowerCaseWindows1252(collapsed);
    forms.untagged = LowerCaseWindows1252(untagged);
    forms.cleaned = WithoutEndPunctuation(untagged);
    forms.unpunctuated = LowerCaseWindows1252(forms.cleaned);
    forms.countless = WithoutLeadingCount(forms.unpunctuated);
    return forms;
}

// What two names must share to be the same by one of the reasons that compare whole forms.
std::string_view SameByReason(const NameForms& name, Likeness why) {
    switch (why) {
        case Likeness::SameName:
            return name.stored;
        case Likeness::CaseOrBlanks:
            return name.folded;
        case Likeness::Markup:
            return name.untagged;
        case Likeness::Punctuation:
            return name.unpunctuated;
        case Likeness::SingularPlural:
            return name.countless;
        case Likeness::OneLetter:
            return name.cleaned;
    }
    return name.stored;
}

// The length of the word that a change at `at` falls in: the characters other than spaces just
// before `at`, the `changed` ones at `at` (none where a letter was taken away) and those just
// after.
std::size_t WordLengthAround(std::string_view text, std::size_t at, std::size_t changed) {
    std::size_t begin = at;
    while (begin > 0 && text[begin - 1] != ' ') {
        --begin;
    }
    std::size_t end = at + changed;
    while (end < text.size() && text[end] != ' ') {
        ++end;
    }
    return end - begin;
}

// One letter changed, added or taken away, in a word long enough that a slip is likelier than
// another word, and not a digit, which numbers one of several ("Guard 1", "Guard 2").
bool OneLetterApart(std::string_view a, std::string_view b) {
    if (a.size() < b.size()) {
        std::swap(a, b);
    }
    if (a.size() > b.size() + 1) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    if (at == a.size() || IsDigit(a[at])) {
        return false;  // the same text, or a number
    }
    // The texts agree but at `at`, so the word there is as long in both; where a letter was
    // taken away, the shorter text's word is the shorter one.
    if (a.size() > b.size()) {
        return a.substr(at + 1) == b.substr(at) && WordLengthAround(b, at, 0) >= kOneLetterMinimum;
    }
    return a.substr(at + 1) == b.substr(at + 1) && !IsDigit(b[at]) &&
           WordLengthAround(a, at, 1) >= kOneLetterMinimum;
}

// The pairs found for one kind of name, by every reason that holds for each.
class Offers {
  public:
    explicit Offers(NameKind kind) : kind_(kind) {}

    void Add(const NameForms& a, const NameForms& b, Likeness why) {
        offers_.push_back({.kind = kind_, .first = a.slot, .second = b.slot, .why = why});
        if (a.slot > b.slot) {
            std::swap(offers_.back().first, offers_.back().second);
        }
    }

    // Each pair once, by its strongest reason, ordered by slots; those the player has said are
    // not one left out.
    void MoveStrongestTo(std::vector<LikelyDuplicate>& out, std::span<const NameForms> names,
                         const NotSamePredicate& notSame) {
        std::sort(offers_.begin(), offers_.end(), [](const auto& x, const auto& y) {
            return std::tie(x.first, x.second, x.why) < std::tie(y.first, y.second, y.why);
        });
        const auto samePair = [](const auto& x, const auto& y) {
            return x.first == y.first && x.second == y.second;
        };
        offers_.erase(std::unique(offers_.begin(), offers_.end(), samePair), offers_.end());
        const auto stored = [&](int slot) {
            return std::lower_bound(names.begin(), names.end(), slot,
                                    [](const NameForms& n, int s) { return n.slot < s; })
                ->stored;
        };
        for (const LikelyDuplicate& offer : offers_) {
            if (!notSame || !notSame(kind_, stored(offer.first), stored(offer.second))) {
                out.push_back(offer);
            }
        }
    }

  private:
    NameKind kind_;
    std::vector<LikelyDuplicate> offers_;
};

// Pairs whose forms compared by `why` are the same text: neighbours once the names are sorted
// by that form.
void OfferSameForms(std::span<const NameForms> names, Likeness why, Offers& offers) {
    std::vector<std::pair<std::string_view, const NameForms*>> sorted;
    sorted.reserve(names.size());
    for (const NameForms& name : names) {
        if (const std::string_view form = SameByReason(name, why); !form.empty()) {
            sorted.emplace_back(form, &name);
        }
    }
    std::sort(sorted.begin(), sorted.end());
    for (auto run = sorted.begin(); run != sorted.end();) {
        const auto runEnd =
            std::find_if(run, sorted.end(), [&](const auto& n) { return n.first != run->first; });
        for (auto a = run; a != runEnd; ++a) {
            for (auto b = a + 1; b != runEnd; ++b) {
                offers.Add(*a->second, *b->second, why);
            }
        }
        run = runEnd;
    }
}

// Monster names that fold by the rules once cleaned up. The index that finds a new name's type
// among the stored ones finds, for each cleaned name, the few others it may fold with.
void OfferFoldingForms(std::span<const NameForms> names, Offers& offers) {
    MonsterNameIndex index;
    std::vector<const NameForms*> bySlot(kMonsterSlots + 1, nullptr);
    for (const NameForms& name : names) {
        if (!name.countless.empty()) {
            index.Add(MonsterSlot(name.slot), name.countless);
            bySlot[static_cast<std::size_t>(name.slot)] = &name;
        }
    }
    std::vector<MonsterSlot> candidates;
    for (const NameForms& name : names) {
        if (name.countless.empty()) {
            continue;
        }
        index.CollectCandidates(name.countless, candidates);
        for (const MonsterSlot slot : candidates) {
            const NameForms& other = *bySlot[static_cast<std::size_t>(slot.value())];
            if (slot.value() != name.slot && MatchMonsterName(name.countless, other.countless)) {
                offers.Add(name, other, Likeness::SingularPlural);
            }
        }
    }
}

// Names one letter apart. Each cleaned name is filed under its own hash and the hash of every
// text it makes with one letter taken away; two names one change apart share one of those, so
// only names that share a hash are compared. A filed hash keeps the name's place in its low
// bits, so that sorting plain numbers brings the names of one hash together.
void OfferOneLetterApart(std::span<const NameForms> names, Offers& offers) {
    constexpr int kPlaceBits = 14;
    static_assert(kMonsterSlots < (1 << kPlaceBits) && kCharacterSlots < (1 << kPlaceBits));
    constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;
    std::vector<std::uint64_t> filed;
    std::string shortened;
    for (std::size_t place = 0; place < names.size(); ++place) {
        const std::string_view text = names[place].cleaned;
        if (text.size() < kOneLetterMinimum) {
            continue;
        }
        filed.push_back((ShortTextHash(text) & ~kPlaceMask) | place);
        for (std::size_t at = 0; at < text.size(); ++at) {
            // Taking away any letter of a run of one letter makes the same text.
            if (at > 0 && text[at] == text[at - 1]) {
                continue;
            }
            shortened.assign(text.substr(0, at)).append(text.substr(at + 1));
            filed.push_back((ShortTextHash(shortened) & ~kPlaceMask) | place);
        }
    }
    std::sort(filed.begin(), filed.end());
    for (auto run = filed.begin(); run != filed.end();) {
        const std::uint64_t hash = *run & ~kPlaceMask;
        const auto runEnd = std::find_if(
            run, filed.end(), [&](std::uint64_t f) { return (f & ~kPlaceMask) != hash; });
        for (auto a = run; a != runEnd; ++a) {
            for (auto b = a + 1; b != runEnd; ++b) {
                const NameForms& x = names[*a & kPlaceMask];
                const NameForms& y = names[*b & kPlaceMask];
                if (&x != &y && OneLetterApart(x.cleaned, y.cleaned)) {
                    offers.Add(x, y, Likeness::OneLetter);
                }
            }
        }
        run = runEnd;
    }
}

std::vector<NameForms> NamesOfKind(const TallyStore& store, NameKind kind) {
    std::vector<NameForms> names;
    if (kind == NameKind::Character) {
        for (int c = 1; c <= store.CharacterHighWater(); ++c) {
            if (const std::string& name = store.CharacterName(CharacterSlot(c)); !name.empty()) {
                names.push_back(MakeForms(c, name));
            }
        }
    } else {
        for (int m = 1; m <= store.MonsterHighWater(); ++m) {
            if (const std::string& name = store.MonsterName(MonsterSlot(m)); !name.empty()) {
                names.push_back(MakeForms(m, name));
            }
        }
    }
    return names;
}

}  // namespace

std::vector<LikelyDuplicate> FindLikelyDuplicates(const TallyStore& store,
                                                  const NotSamePredicate& notSame) {
    std::vector<LikelyDuplicate> found;
    for (const NameKind kind : {NameKind::Character, NameKind::Monster}) {
        const std::vector<NameForms> names = NamesOfKind(store, kind);
        Offers offers(kind);
        for (const Likeness why : {Likeness::SameName, Likeness::CaseOrBlanks, Likeness::Markup,
                                   Likeness::Punctuation}) {
            OfferSameForms(names, why, offers);
        }
        // Character names are taken as they come and never folded.
        if (kind == NameKind::Monster) {
            OfferFoldingForms(names, offers);
        }
        OfferOneLetterApart(names, offers);
        offers.MoveStrongestTo(found, names, notSame);
    }
    return found;
}

}  // namespace brennock
