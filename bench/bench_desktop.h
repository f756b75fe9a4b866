// SPDX-License-Identifier: MIT
#pragma once

#include <iostream>

#include "desktop.h"

// The desktop of a benchmark: messages go to standard error, every question is answered No,
// and nothing is shown.
class BenchDesktop : public brennock::Desktop {
  public:
    void ShowMessage(std::string_view text, std::string_view) override {
        std::cerr << text << '\n';
    }
    bool AskYesNo(std::string_view text, std::string_view, brennock::MessageIcon, bool) override {
        std::cerr << text << " (answered No)\n";
        return false;
    }
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const brennock::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseFileToSave(
        const brennock::FileDialogRequest&) override {
        return std::nullopt;
    }
    void SetStatus(std::string_view) override {}
    void SetBusy(bool) override {}
    void ShowGameAndParty(std::int16_t, std::int16_t) override {}
    std::string TurnStartText() override { return {}; }
    std::string TurnEndText() override { return {}; }
    void RefreshLists() override {}
};
