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
    if (characters_.empty()) {
        return name;
    }
    const auto found = characters_.find(name);
    return found == characters_.end() ? name : std::string_view(aliases_[found->second].target);
}

std::string_view NameAliases::MonsterBookedAs(std::string_view name) const {
    if (monsters_.empty()) {
        return name;
    }
    if (const auto exact = monsters_.find(name); exact != monsters_.end()) {
        return aliases_[exact->second].target;
    }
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
    return answer->second == std::string_view::npos
               ? name
               : std::string_view(aliases_[answer->second].target);
}

}  // namespace brennock
