#pragma once

#include <string_view>

namespace brennock {

inline constexpr std::string_view kProgramTitle = "Morvantis - Brennock";
inline constexpr std::string_view kQuestionTitle = "Sure?";

enum class MessageIcon { None, Question, Stop };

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
};

}  // namespace brennock
