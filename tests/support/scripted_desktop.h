// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop.h"
#include "recording_dialogs.h"

namespace brennock::testing {

// A desktop whose dialogs are answered from a script and which records everything shown.
class ScriptedDesktop : public Desktop {
  public:
    // The dialog recorder gets the text as well as the event list, so a test can check the
    // messages alone or their place among the other events.
    void ShowMessage(std::string_view text, std::string_view title) override {
        dialogs.ShowMessage(text, title);
        events.push_back("message: " + std::string(text));
    }
    bool AskYesNo(std::string_view text, std::string_view title, MessageIcon icon,
                  bool yesIsDefault) override {
        // The question enters the event list before the recorder answers it, so it stands ahead of
        // whatever the answer sets off.
        events.push_back("question: " + std::string(text));
        return dialogs.AskYesNo(text, title, icon, yesIsDefault);
    }
    std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialogRequest& r) override {
        return Choose("open", r);
    }
    std::optional<std::filesystem::path> ChooseFileToSave(const FileDialogRequest& r) override {
        return Choose("save", r);
    }
    void SetStatus(std::string_view text) override {
        status = text;
        events.push_back("status: " + std::string(text));
    }
    void SetBusy(bool on) override {
        busy = on;
        events.emplace_back(on ? "busy" : "normal");
    }
    void ShowGameAndParty(std::int16_t game, std::int16_t party) override {
        // Kept as text, as the two boxes show it, and without an event, so event sequences leave
        // these calls out.
        gameText = std::to_string(game);
        partyText = std::to_string(party);
    }
    std::string TurnStartText() override { return turnStart; }
    std::string TurnEndText() override { return turnEnd; }
    void RefreshLists() override {
        ++refreshes;
        events.emplace_back("refresh");
    }
    void ShowProgress(std::size_t done, std::size_t total) override {
        // Progress goes to its own list and not to events, so the number of steps does not disturb
        // an expected event sequence.
        progress.emplace_back(done, total);
    }
    // Recorded, and shown in one message as the window shows it.
    void ShowImportErrors(std::string_view notice, std::span<const ImportError> errors) override {
        // The span is only a view, so the errors are copied; assign drops those of an earlier
        // call.
        importErrors.assign(errors.begin(), errors.end());
        // Named with its class, the call runs the base version; an unqualified call would come
        // back here without end.
        Desktop::ShowImportErrors(notice, errors);
    }

    // Answers for the next file dialogs; nothing means cancel.
    std::deque<std::optional<std::filesystem::path>> files;
    RecordingDialogs dialogs;
    std::vector<FileDialogRequest> requests;
    std::vector<std::string> events;
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    std::vector<ImportError> importErrors;
    std::string status;
    bool busy = false;
    std::string gameText;
    std::string partyText;
    std::string turnStart;
    std::string turnEnd;
    int refreshes = 0;

  private:
    // Open and save dialogs take their answers from the same queue, so a test queues them in the
    // order the dialogs appear, whatever their kind. An empty queue and a queued nullopt both come
    // back as cancel, and the request is recorded in either case.
    std::optional<std::filesystem::path> Choose(std::string_view kind, const FileDialogRequest& r) {
        requests.push_back(r);
        events.push_back(std::string(kind) + " dialog: " + r.title);
        if (files.empty()) {
            return std::nullopt;
        }
        // Copied before pop_front, which destroys the element that front() refers to.
        auto answer = files.front();
        files.pop_front();
        return answer;
    }
};

}  // namespace brennock::testing
