// SPDX-License-Identifier: MIT
#include "tally_undo_command.h"

#include "engine_text.h"

namespace brennock::ui {

TallyUndoCommand::TallyUndoCommand(TallyChange change, TallyStore& store, Ledger& history,
                                   std::function<void()> shown)
    : change_(std::move(change)), store_(store), history_(history), shown_(std::move(shown)) {
    // The menu items show the part before the line break, where "&" would mark a shortcut key.
    const QString text = FromUtf8(change_.description());
    QString menuText = text;
    menuText.replace(QLatin1Char('&'), QStringLiteral("&&"));
    setText(menuText + QLatin1Char('\n') + text);
}

void TallyUndoCommand::undo() {
    change_.Undo(store_, &history_);
    made_ = false;
    shown_();
}

void TallyUndoCommand::redo() {
    if (made_) {
        return;
    }
    change_.Redo(store_, &history_);
    made_ = true;
    shown_();
}

}  // namespace brennock::ui
