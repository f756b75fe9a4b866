// SPDX-License-Identifier: MIT
#pragma once

namespace brennock {

// The two kinds of name the tallies keep: characters' and monster types'.
enum class NameKind { Character, Monster };

}  // namespace brennock
