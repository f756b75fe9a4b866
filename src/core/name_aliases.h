// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "monster_types.h"
#include "name_kind.h"

namespace brennock {

// A name the pages may use for a character or monster type that was merged into another: kills
// the pages book under `alias` go to `target`. Both as the store keeps names, in Windows-1252.
struct NameAlias {
    NameKind kind = NameKind::Character;
    std::string alias;
    std::string target;

    friend bool operator==(const NameAlias&, const NameAlias&) = default;
};

// The aliases in effect, and the name each name of a page books under. A character's alias is
// taken for exactly its name, as characters are found. A monster type's is taken for exactly its
// name, and, unless a stored type bears the name, for every name that folds onto it, as types
// are found, so that "Wolves" still goes where "Wolf" was merged. A target that is an alias in
// turn, or folds onto one, is followed on.
class NameAliases {
  public:
    NameAliases() = default;
    explicit NameAliases(std::vector<NameAlias> aliases);

    [[nodiscard]] bool empty() const { return aliases_.empty(); }
    [[nodiscard]] std::span<const NameAlias> all() const& { return aliases_; }
    // A loop over a ledger's Aliases().all() would outlive them.
    std::span<const NameAlias> all() && = delete;

    // The name to book `name` under: the target of its alias, or `name` itself.
    [[nodiscard]] std::string_view CharacterBookedAs(std::string_view name) const;
    [[nodiscard]] std::string_view MonsterBookedAs(std::string_view name,
                                                   const MonsterTypes& stored) const;

  private:
    // The alias that `name` folds onto, as an index into aliases_; npos for none.
    [[nodiscard]] std::size_t FoldedAlias(std::string_view name) const;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using Lookup = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;

    std::vector<NameAlias> aliases_;
    Lookup characters_;  // alias -> index into aliases_
    Lookup monsters_;
    // Monster names met before, each with its alias's index or npos: a page names the same
    // monsters over and over, and the folding tests are many.
    mutable Lookup monsterAnswers_;
};

}  // namespace brennock
