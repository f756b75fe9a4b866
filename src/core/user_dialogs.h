// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace brennock {

inline constexpr std::string_view kProgramTitle = "Morvantis - Brennock";
inline constexpr std::string_view kQuestionTitle = "Sure?";

enum class MessageIcon { None, Question, Stop };

// The limits that pages can meet over and over: the full tables, and kill lines too long for
// their tallies. An import command gathers their messages to show each once.
enum class Limit {
    Characters,         // all 99 character slots are taken
    MonsterTypes,       // all 9,999 monster type slots are taken
    Fingerprints,       // all 9,999 fingerprint slots are taken
    ContinuationLines,  // a kill line runs on over too many lines
    ItemsPerKillLine,   // a kill line holds too many items
    KillCount,          // an item's kills do not fit in the tallies
};

// The engine's only way to reach the user: a notice with an OK button, or a yes/no question.
// Texts are UTF-8. The desktop shows modal message boxes; the command-line tool prints; tests
// record and answer.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;

    virtual void ShowMessage(std::string_view text, std::string_view title) = 0;
    [[nodiscard]] virtual bool AskYesNo(std::string_view text, std::string_view title,
                                        MessageIcon icon, bool yesIsDefault) = 0;

    // A notice under the program's title, as the limit messages are shown.
    void Notify(std::string_view text) { ShowMessage(text, kProgramTitle); }

    // The message of a limit met; shown at once unless the dialogs gather such messages.
    virtual void NotifyLimit(Limit limit, std::string_view text) {
        (void)limit;
        Notify(text);
    }
};

}  // namespace brennock
