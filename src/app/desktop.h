// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "user_dialogs.h"

namespace brennock {

class ImportPreview;

// A standard open or save dialog: its title, one file-type filter, the name it starts with.
struct FileDialogRequest {
    std::string title;
    std::string filterDescription;  // shown, e.g. "HTML File (*.html)"
    std::string filterPattern;      // applied, e.g. "*.htm*"
    std::string startName;
};

// A folder that an import could not list, or a page that it could not read or refused, and why.
struct ImportError {
    std::filesystem::path path;
    std::string reason;

    bool operator==(const ImportError&) const = default;
};

// Everything the File and import commands need from the desktop: the modal dialogs, the status
// line, the busy pointer, the game and party boxes, the turn range boxes and the lists.
class Desktop : public UserDialogs {
  public:
    // The chosen file, or nothing when the user cancelled.
    [[nodiscard]] virtual std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) = 0;
    [[nodiscard]] virtual std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) = 0;

    // Sets the status line and paints it at once: the work that follows does not yield.
    virtual void SetStatus(std::string_view text) = 0;
    virtual void SetBusy(bool busy) = 0;

    // Writes the numbers into the game and party boxes as plain decimals, "0" included.
    virtual void ShowGameAndParty(std::int16_t game, std::int16_t party) = 0;
    // The texts of the turn range boxes, as typed.
    [[nodiscard]] virtual std::string TurnStartText() = 0;
    [[nodiscard]] virtual std::string TurnEndText() = 0;

    // Rebuilds both kill lists from the tables.
    virtual void RefreshLists() = 0;

    // Shows progress of a long import: pages done of pages listed; called with 0 of 0 at the end.
    virtual void ShowProgress(std::size_t done, std::size_t total) { (void)done, (void)total; }

    // Whether a batch import, and a drop of more than one page, first shows what it will do.
    [[nodiscard]] virtual bool PreviewsBatches() { return false; }
    // Shows what a batch will do, letting the user leave pages out; answers whether to import.
    [[nodiscard]] virtual bool ReviewImport(ImportPreview& preview) {
        (void)preview;
        return true;
    }

    // Tells, at the end of an import, what it could not list, read or take: the folders first,
    // then the pages in the order imported. `notice` says it all in one message, as the window
    // shows it.
    virtual void ShowImportErrors(std::string_view notice, std::span<const ImportError> errors) {
        (void)errors;
        Notify(notice);
    }
};

// The wait text and busy pointer for the span of a long command, reset on every way out.
class BusyStatus {
  public:
    BusyStatus(Desktop& desktop, std::string_view waitText) : desktop_(desktop) {
        desktop_.SetStatus(waitText);
        desktop_.SetBusy(true);
    }
    BusyStatus(const BusyStatus&) = delete;
    BusyStatus& operator=(const BusyStatus&) = delete;
    ~BusyStatus() {
        desktop_.SetBusy(false);
        desktop_.SetStatus("");
    }

  private:
    Desktop& desktop_;
};

}  // namespace brennock
