// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "desktop.h"

namespace brennock {

// brennock-tally's desktop. The turn range boxes hold the texts of the options; a file dialog
// answers that nothing was chosen; there is no status line, pointer, number box, list or
// progress bar to update. Messages are printed to standard error as they come, a question with
// " (answered No)", and the errors of an import one to a line, "error: PATH: reason".
class ConsoleDesktop final : public Desktop {
  public:
    ConsoleDesktop(std::ostream& err, std::string turnStart, std::string turnEnd);

    void ShowMessage(std::string_view text, std::string_view title) override;
    [[nodiscard]] bool AskYesNo(std::string_view text, std::string_view title, MessageIcon icon,
                                bool yesIsDefault) override;

    [[nodiscard]] std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    [[nodiscard]] std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;

    void SetStatus(std::string_view text) override;
    void SetBusy(bool busy) override;
    void ShowGameAndParty(std::int16_t game, std::int16_t party) override;
    [[nodiscard]] std::string TurnStartText() override;
    [[nodiscard]] std::string TurnEndText() override;
    void RefreshLists() override;

    void ShowImportErrors(std::string_view notice, std::span<const ImportError> errors) override;

  private:
    std::ostream& err_;
    std::string turnStart_;
    std::string turnEnd_;
};

}  // namespace brennock
