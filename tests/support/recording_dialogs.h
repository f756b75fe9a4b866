// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "user_dialogs.h"

namespace brennock::testing {

// Records every notice and question, and answers questions from a script (No when it runs out).
class RecordingDialogs : public UserDialogs {
  public:
    // A notice sets only text and title; the defaults of the other fields mark it as no question.
    struct Shown {
        std::string text;
        std::string title;
        bool question = false;
        MessageIcon icon = MessageIcon::None;
        bool yesIsDefault = false;
    };

    void ShowMessage(std::string_view text, std::string_view title) override {
        shown.push_back({std::string(text), std::string(title)});
    }
    bool AskYesNo(std::string_view text, std::string_view title, MessageIcon icon,
                  bool yesIsDefault) override {
        // Recorded before the script is looked at, so a question without an answer shows up too.
        shown.push_back({std::string(text), std::string(title), true, icon, yesIsDefault});
        if (answers.empty()) {
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Texts alone, in the order shown, so that a test can compare the whole list at once.
    [[nodiscard]] std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto& s : shown) {
            result.push_back(s.text);
        }
        return result;
    }

    // Open to tests, which clear it between steps.
    std::vector<Shown> shown;
    // Used from the front, one for each question, so fill it in the order of asking.
    std::deque<bool> answers;
};

}  // namespace brennock::testing
