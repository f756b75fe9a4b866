// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "user_dialogs.h"

namespace brennock {

// The dialogs of one import command: limit messages are gathered, so that each limit is told
// once however many pages and items meet it, and everything else passes straight through. A
// limit met once is told in its own words; one met more often is told in the words of its first
// message, followed by how many pages or items it affected.
class LimitNotices final : public UserDialogs {
  public:
    explicit LimitNotices(UserDialogs& shown) : shown_(shown) {}

    void ShowMessage(std::string_view text, std::string_view title) override {
        shown_.ShowMessage(text, title);
    }
    [[nodiscard]] bool AskYesNo(std::string_view text, std::string_view title, MessageIcon icon,
                                bool yesIsDefault) override {
        return shown_.AskYesNo(text, title, icon, yesIsDefault);
    }
    void NotifyLimit(Limit limit, std::string_view text) override;

    // The limits met from now on are met on another page.
    void StartPage() { ++page_; }

    // Shows each limit met so far once, in the order they were first met, and forgets them.
    void ShowGathered();

  private:
    struct Gathered {
        Limit limit;
        std::string firstText;
        std::size_t times = 0;
        std::size_t pages = 0;
        std::size_t lastPage = 0;
    };

    UserDialogs& shown_;
    std::vector<Gathered> gathered_;
    std::size_t page_ = 0;
};

}  // namespace brennock
