// SPDX-License-Identifier: MIT
#include "console_desktop.h"

#include <utility>

namespace brennock {

// Lets the window's commands run where nobody can be asked: what they say is written to err_, and
// what they ask is answered at once without reading any input. The two turn texts are stored here
// and handed back unchanged on each call. err_ is a reference, so the stream must outlive the
// desktop.
ConsoleDesktop::ConsoleDesktop(std::ostream& err, std::string turnStart, std::string turnEnd)
    : err_(err), turnStart_(std::move(turnStart)), turnEnd_(std::move(turnEnd)) {}

void ConsoleDesktop::ShowMessage(std::string_view text, std::string_view /*title*/) {
    err_ << text << '\n' << std::flush;
}

bool ConsoleDesktop::AskYesNo(std::string_view text, std::string_view /*title*/,
                              MessageIcon /*icon*/, bool /*yesIsDefault*/) {
    err_ << text << " (answered No)\n" << std::flush;
    // The default is ignored: a question whose default is Yes gets No as well.
    return false;
}

std::optional<std::filesystem::path> ConsoleDesktop::ChooseFileToOpen(
    const FileDialogRequest& /*request*/) {
    return std::nullopt;
}

std::optional<std::filesystem::path> ConsoleDesktop::ChooseFileToSave(
    const FileDialogRequest& /*request*/) {
    return std::nullopt;
}

void ConsoleDesktop::SetStatus(std::string_view /*text*/) {}

void ConsoleDesktop::SetBusy(bool /*busy*/) {}

void ConsoleDesktop::ShowGameAndParty(std::int16_t /*game*/, std::int16_t /*party*/) {}

std::string ConsoleDesktop::TurnStartText() {
    return turnStart_;
}

std::string ConsoleDesktop::TurnEndText() {
    return turnEnd_;
}

void ConsoleDesktop::RefreshLists() {}

void ConsoleDesktop::ShowImportErrors(std::string_view /*notice*/,
                                      std::span<const ImportError> errors) {
    for (const ImportError& error : errors) {
        err_ << "error: " << error.path.string() << ": " << error.reason << '\n';
    }
    // One flush after the loop serves all the lines.
    err_ << std::flush;
}

}  // namespace brennock
