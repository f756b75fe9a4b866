// SPDX-License-Identifier: MIT
#include "name_aliases.h"

#include "monster_types.h"

namespace brennock {

NameAliases::NameAliases(std::vector<NameAlias> aliases) : aliases_(std::move(aliases)) {
    for (std::size_t i = 0; i < aliases_.size(); ++i) {
        auto& lookup = aliases_[i].kind == NameKind::Character ? characters_ : monsters_;
        lookup.try_emplace(aliases_[i].alias, i);
    }
}

std::string_view NameAliases::CharacterBookedAs(std::string_view name) const {
    // Every step goes to another alias's target, so as many steps as aliases reach the end of
    // any chain, and a circle ends too.
    for (std::size_t step = 0; step < aliases_.size() && !characters_.empty(); ++step) {
        const auto found = characters_.find(name);
        if (found == characters_.end() || aliases_[found->second].target == name) {
            break;
        }
        name = aliases_[found->second].target;
    }
    return name;
}

std::string_view NameAliases::MonsterBookedAs(std::string_view name,
                                              const MonsterTypes& stored) const {
    for (std::size_t step = 0; step < aliases_.size() && !monsters_.empty(); ++step) {
        std::size_t alias = std::string_view::npos;
        if (const auto exact = monsters_.find(name); exact != monsters_.end()) {
            alias = exact->second;
        } else {
            alias = FoldedAlias(name);
            // A stored type of the very name comes first; most names fold onto no alias, so
            // the types are asked only then.
            if (alias != std::string_view::npos && stored.Holds(name)) {
                alias = std::string_view::npos;
            }
        }
        if (alias == std::string_view::npos || aliases_[alias].target == name) {
            break;
        }
        name = aliases_[alias].target;
    }
    return name;
}

std::size_t NameAliases::FoldedAlias(std::string_view name) const {
    auto answer = monsterAnswers_.find(name);
    if (answer == monsterAnswers_.end()) {
        std::size_t folded = std::string_view::npos;
        for (std::size_t i = 0; i < aliases_.size(); ++i) {
            if (aliases_[i].kind == NameKind::Monster &&
                MatchMonsterName(name, aliases_[i].alias)) {
                folded = i;
                break;
            }
        }
        answer = monsterAnswers_.emplace(std::string(name), folded).first;
    }
    return answer->second;
}

}  // namespace brennock
