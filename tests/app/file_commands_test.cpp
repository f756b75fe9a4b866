// SPDX-License-Identifier: MIT
#include "file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "data_file.h"
#include "html_report.h"
#include "result_reason.h"
#include "scripted_desktop.h"
#include "temp_folder.h"

namespace brennock {
namespace {

// Runs the save, load, export, blank and exit commands on real files in a temporary folder, with a
// scripted desktop in place of the user. A test queues the paths the file dialogs return and the
// answers to questions; each dialog or question takes the next one, and a question with none left
// is answered No. Afterwards the tests look at the tallies and their unsaved mark, the session's
// path, the bytes on disk and what the desktop showed. The recurring rule is that a cancelled,
// declined or failed command leaves the tallies, the mark and the path as they were.
class FileCommandsTest : public ::testing::Test {
  protected:
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    FileSession session;
    testing::ScriptedDesktop desktop;
    testing::TempFolder folder;

    void Tally(std::string_view name, int kills) {
        // A new name takes the next free slot, so Brand is found in slot 1 and Cara, added after
        // him, in slot 2. The monster stays the same for all of them.
        const CharacterSlot c = store->FindOrAddCharacter(name, desktop);
        store->SetMonsterName(MonsterSlot(1), "Orc");
        ASSERT_TRUE(store->AddKills(c, MonsterSlot(1), kills));
        // Sets the unsaved mark by hand, so the commands that ask about unsaved changes have a
        // reason to.
        store->SetDataDirty(1);
    }
    std::filesystem::path SavedFile(std::string_view name, std::string_view character) {
        // A store of its own keeps the fixture's tallies out of the file, so a test can tell from
        // the name in slot 1 which of the two it is looking at.
        TallyStore other;
        other.SetCharacterName(CharacterSlot(1), std::string(character));
        // Both numbers differ from the zeros of an empty store, so they show whether a load
        // reached the desktop's game and party fields.
        other.SetGameNumber(7);
        other.SetPartyNumber(8);
        auto path = folder.path() / name;
        // An ASSERT would not compile here, as it returns nothing from a function that has to
        // return the path.
        EXPECT_EQ(testing::ReasonOf(WriteDataFile(other, path)), "");
        return path;
    }
};

TEST_F(FileCommandsTest, BlankAllDataAsksAndOnYesEmptiesEverythingButDataDirty) {
    Tally("Brand", 3);
    // Gives the blanking a number to clear; an untouched store already has 0.
    store->SetGameNumber(5);
    BlankAllDataCommand(*store, desktop);  // No
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
    ASSERT_EQ(desktop.dialogs.shown.size(), 1u);
    EXPECT_EQ(desktop.dialogs.shown[0].text, "Are you sure you wish to blank all data?");
    EXPECT_EQ(desktop.dialogs.shown[0].title, "Sure?");
    EXPECT_EQ(desktop.dialogs.shown[0].icon, MessageIcon::Question);
    EXPECT_TRUE(desktop.dialogs.shown[0].yesIsDefault);
    // After No not even the display is redrawn.
    EXPECT_EQ(desktop.refreshes, 0);

    desktop.dialogs.answers = {true};
    BlankAllDataCommand(*store, desktop);
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "");
    EXPECT_EQ(store->GameNumber(), 0);
    EXPECT_EQ(desktop.gameText, "0");
    EXPECT_EQ(desktop.partyText, "0");
    EXPECT_EQ(desktop.refreshes, 1);
    // Blanking does not count as saving: the mark stays, and a later exit still asks.
    EXPECT_EQ(store->DataDirty(), 1);
}

TEST_F(FileCommandsTest, SaveBeforeAnySaveShowsTheDialogThenSavesWithoutAsking) {
    Tally("Brand", 3);
    const auto target = folder.path() / "tally.mvk";
    // Only one path is queued. The second save has to get by without a dialog, and a request for
    // one would show in the count.
    desktop.files = {target};
    SaveCommand(*store, session, desktop);
    ASSERT_EQ(desktop.requests.size(), 1u);
    EXPECT_EQ(desktop.requests[0].title, "Save Data File As...");
    EXPECT_EQ(desktop.requests[0].filterDescription, "Morvantis Kill Files (*.mvk)");
    EXPECT_EQ(desktop.requests[0].filterPattern, "*.mvk");
    EXPECT_EQ(desktop.requests[0].startName, "");
    EXPECT_EQ(session.DataFilePath, target);
    EXPECT_EQ(store->DataDirty(), 0);
    EXPECT_TRUE(desktop.dialogs.shown.empty());
    // The status and the busy sign are set during the save and must both be cleared when it ends.
    EXPECT_EQ(desktop.status, "");
    EXPECT_FALSE(desktop.busy);

    Tally("Cara", 1);
    SaveCommand(*store, session, desktop);
    EXPECT_EQ(desktop.requests.size(), 1u);  // no dialog, no question
    EXPECT_TRUE(desktop.dialogs.shown.empty());
    // Read back into a fresh store, so Cara can only have come from the file.
    TallyStore reread;
    ASSERT_EQ(ReadDataFile(reread, target).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(reread.CharacterName(CharacterSlot(2)), "Cara");
}

TEST_F(FileCommandsTest, SaveAsOntoAnExistingFileAsksAndNoChangesNothing) {
    Tally("Brand", 3);
    const auto existing = SavedFile("old.mvk", "Old");
    const std::string before = testing::TempFolder::Read(existing);
    desktop.files = {existing};
    // No answer is queued, so the question about the existing file ends in No.
    SaveAsCommand(*store, session, desktop);
    EXPECT_EQ(desktop.dialogs.texts(),
              std::vector<std::string>{"Are you sure you wish to over-write this file?"});
    // The declined file must not become the session's, or the next plain save would write to it
    // without asking.
    EXPECT_EQ(session.DataFilePath, "");
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_EQ(testing::TempFolder::Read(existing), before);

    // The first attempt used up the path, so it is queued again together with a Yes.
    desktop.files = {existing};
    desktop.dialogs.answers = {true};
    SaveAsCommand(*store, session, desktop);
    EXPECT_EQ(session.DataFilePath, existing);
    EXPECT_EQ(store->DataDirty(), 0);
    // Comparing with the old bytes shows that the file was really written and not just recorded in
    // the session.
    EXPECT_NE(testing::TempFolder::Read(existing), before);
}

TEST_F(FileCommandsTest, ANameTypedWithoutExtensionIsSavedAsADataFile) {
    Tally("Brand", 3);
    desktop.files = {folder.path() / "one"};
    SaveCommand(*store, session, desktop);
    // The session has to hold the completed name, since later saves go to exactly that path.
    EXPECT_EQ(session.DataFilePath, folder.path() / "one.mvk");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "one.mvk"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "one"));
    EXPECT_TRUE(desktop.dialogs.shown.empty());

    // Another extension is the user's choice and stays.
    desktop.files = {folder.path() / "two.tally"};
    SaveAsCommand(*store, session, desktop);
    EXPECT_EQ(session.DataFilePath, folder.path() / "two.tally");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "two.tally"));
}

TEST_F(FileCommandsTest, TheOverwriteQuestionConcernsTheNameWithItsExtension) {
    Tally("Brand", 3);
    // A file with the bare name exists, but the save goes to plain.mvk. Asking about the wrong one
    // would bring up a needless question here.
    folder.Write("plain", "not a data file");
    desktop.files = {folder.path() / "plain"};
    SaveAsCommand(*store, session, desktop);  // plain.mvk does not exist: nothing to ask
    EXPECT_TRUE(desktop.dialogs.shown.empty());
    EXPECT_EQ(testing::TempFolder::Read(folder.path() / "plain"), "not a data file");

    const auto existing = SavedFile("old.mvk", "Old");
    const std::string before = testing::TempFolder::Read(existing);
    // The reverse case: nothing is called old, yet old.mvk exists, so the question has to come
    // after the extension is added.
    desktop.files = {folder.path() / "old"};
    SaveAsCommand(*store, session, desktop);  // answered No
    // One text in all, so the first save of this test asked nothing.
    EXPECT_EQ(desktop.dialogs.texts(),
              std::vector<std::string>{"Are you sure you wish to over-write this file?"});
    EXPECT_EQ(testing::TempFolder::Read(existing), before);
    // The declined save leaves the path of the first one in place.
    EXPECT_EQ(session.DataFilePath, folder.path() / "plain.mvk");
}

TEST_F(FileCommandsTest, ACancelledSaveDialogChangesNothing) {
    Tally("Brand", 3);
    // An empty optional stands for a dialog that was cancelled.
    desktop.files = {std::nullopt};
    SaveAsCommand(*store, session, desktop);
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_EQ(session.DataFilePath, "");
    // The list of events is compared whole, so a status text or a question after the cancel would
    // fail the test.
    EXPECT_EQ(desktop.events, std::vector<std::string>{"save dialog: Save Data File As..."});
}

TEST_F(FileCommandsTest, AFailedSaveSaysWhyAndKeepsTheTalliesUnsaved) {
    Tally("Brand", 3);
    const auto good = SavedFile("good.mvk", "Old");
    session.DataFilePath = good;
    // A folder under the chosen name makes the write fail even when the tests run with full
    // rights, which a read-only file would not.
    std::filesystem::create_directory(folder.path() / "dir.mvk");
    desktop.files = {folder.path() / "dir.mvk"};
    SaveAsCommand(*store, session, desktop);
    // One message only: a folder is no existing file to FileExists, so there is no question about
    // overwriting before the failure.
    ASSERT_EQ(desktop.dialogs.shown.size(), 1u);
    EXPECT_NE(desktop.dialogs.shown[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(store->DataDirty(), 1);
    // The earlier data file stays the session's, so a later plain save does not try the folder
    // again.
    EXPECT_EQ(session.DataFilePath, good);
    EXPECT_EQ(desktop.status, "");
    EXPECT_FALSE(desktop.busy);
}

TEST_F(FileCommandsTest, SaveDataAnswersHowItEnded) {
    Tally("Brand", 3);
    desktop.files = {std::nullopt};
    session.AskForFileName = true;
    // A cancelled dialog and a declined overwrite give the same outcome, apart from Failed, so a
    // caller can tell a change of mind from an error.
    EXPECT_EQ(SaveData(*store, session, desktop).outcome, SaveOutcome::NotChosen);

    const auto existing = SavedFile("old.mvk", "Old");
    desktop.files = {existing};  // replacing it answered No
    EXPECT_EQ(SaveData(*store, session, desktop).outcome, SaveOutcome::NotChosen);

    std::filesystem::create_directory(folder.path() / "dir.mvk");
    desktop.files = {folder.path() / "dir.mvk"};
    const Result<SaveOutcome> failed = SaveData(*store, session, desktop);
    EXPECT_EQ(failed.outcome, SaveOutcome::Failed);
    // The reason is the system's own text for the error, without the sentence the commands put
    // around it in their messages.
    EXPECT_EQ(failed.reason, "Is a directory");

    desktop.files = {folder.path() / "new.mvk"};
    // ReasonOf gives an empty text for a success, so a failure here prints its reason.
    EXPECT_EQ(testing::ReasonOf(SaveData(*store, session, desktop)), "");
    EXPECT_EQ(session.DataFilePath, folder.path() / "new.mvk");
}

// The commands that a front end without dialogs runs: no dialog, no question, no message.
TEST_F(FileCommandsTest, SavingAndLoadingAGivenPathAskAndTellNothing) {
    Tally("Brand", 3);
    const auto target = folder.path() / "plain";
    // The overwrite question and the added extension belong to the dialog path; this call takes
    // the name as it stands.
    EXPECT_EQ(testing::ReasonOf(SaveDataFileTo(*store, session, desktop, target)), "");
    EXPECT_TRUE(std::filesystem::exists(target));  // exactly the name given
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "plain.mvk"));
    EXPECT_EQ(session.DataFilePath, target);
    EXPECT_EQ(store->DataDirty(), 0);

    Tally("Cara", 1);
    const FileResult failed =
        SaveDataFileTo(*store, session, desktop, folder.path() / "missing" / "x.mvk");
    EXPECT_EQ(failed.outcome, FileOutcome::Failed);
    EXPECT_EQ(failed.reason, "No such file or directory");
    EXPECT_EQ(session.DataFilePath, target);
    EXPECT_EQ(store->DataDirty(), 1);

    const auto beta = folder.Write("beta.mvk", "12\r\n34\r\n");
    // Two outcomes for two causes: this file opens but is not in a form that can be read, while
    // the folder below cannot be opened as a file at all.
    EXPECT_EQ(LoadDataFileFrom(*store, session, desktop, beta).outcome, ReadOutcome::Refused);
    EXPECT_EQ(LoadDataFileFrom(*store, session, desktop, folder.path()).outcome,
              ReadOutcome::NotOpened);
    // Cara was added after the last good save, so she would be gone had either load touched the
    // store.
    EXPECT_EQ(store->CharacterName(CharacterSlot(2)), "Cara");
    EXPECT_EQ(session.DataFilePath, target);
    EXPECT_EQ(store->DataDirty(), 1);

    const auto other = SavedFile("other.mvk", "Other");
    EXPECT_EQ(testing::ReasonOf(LoadDataFileFrom(*store, session, desktop, other)), "");
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Other");
    EXPECT_EQ(session.DataFilePath, other);
    // After a load the tallies match the file, so the mark is cleared even though it was set
    // before.
    EXPECT_EQ(store->DataDirty(), 0);

    // Checked once at the end for the whole run, failures included: these calls report through
    // their results alone.
    EXPECT_TRUE(desktop.requests.empty());
    EXPECT_TRUE(desktop.dialogs.shown.empty());
    EXPECT_EQ(desktop.status, "");
    EXPECT_FALSE(desktop.busy);
    // Progress is still shown on the status line, and the last event clears it.
    EXPECT_EQ(desktop.events[0], "status: Please wait, saving data...");
    EXPECT_EQ(desktop.events.back(), "status: ");
}

TEST_F(FileCommandsTest, OpenWithUnsavedChangesAsksFirst) {
    Tally("Brand", 3);
    const auto file = SavedFile("saved.mvk", "Other");
    OpenCommand(*store, session, desktop);  // No: no dialog at all
    // The only event is the question: No ends the command before the file dialog opens.
    EXPECT_EQ(desktop.events,
              std::vector<std::string>{
                  "question: Are you sure you wish to load a new data file without saving?"});
    EXPECT_EQ(desktop.dialogs.shown[0].icon, MessageIcon::Stop);

    // Yes, then cancel: the tallies stay and the guard too.
    desktop.dialogs.answers = {true};
    desktop.files = {std::nullopt};
    OpenCommand(*store, session, desktop);
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_EQ(desktop.gameText, "0");
    // The display is refreshed even after the cancel, here with the unchanged tallies, whose game
    // number is still 0.
    EXPECT_EQ(desktop.refreshes, 1);

    desktop.dialogs.answers = {true};
    // The unsaved mark survived the cancel, so the question comes again and needs another Yes.
    desktop.files = {file};
    OpenCommand(*store, session, desktop);
    EXPECT_EQ(desktop.requests.back().title, "Load Data File...");
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Other");
    EXPECT_EQ(store->DataDirty(), 0);
    EXPECT_EQ(session.DataFilePath, file);
    EXPECT_EQ(desktop.gameText, "7");
    EXPECT_EQ(desktop.partyText, "8");

    // Clean tallies: straight to the dialog.
    desktop.events.clear();
    desktop.files = {std::nullopt};
    OpenCommand(*store, session, desktop);
    EXPECT_EQ(desktop.events.front(), "open dialog: Load Data File...");
}

TEST_F(FileCommandsTest, RefusedAndDamagedFilesChangeNothing) {
    Tally("Brand", 3);
    const auto good = SavedFile("good.mvk", "Other");
    session.DataFilePath = good;
    const auto beta = folder.Write("beta.mvk", "12\r\n34\r\n");
    // Cut off in the middle, so the file begins properly and ends too soon.
    const auto cut = folder.Write("cut.mvk", testing::TempFolder::Read(good).substr(0, 5000));
    // A line inserted after the game number shifts every item after it.
    std::string shifted = testing::TempFolder::Read(good);
    // Adds 3 to step over the digit and its line end, so the extra line stands right behind the
    // first one ending in 7.
    shifted.insert(shifted.find("7\r\n") + 3, "7\r\n");
    const auto damaged = folder.Write("damaged.mvk", shifted);
    // Four ways to fail: an old form, a file cut short, one with an item too many and one that is
    // not there.
    for (const auto& file : {beta, cut, damaged, folder.path() / "missing.mvk"}) {
        desktop.dialogs.shown.clear();
        desktop.files = {file};
        // LoadData is the step after the question about unsaved changes. It does not ask, so the
        // single dialog counted below is the error message.
        LoadData(*store, session, desktop);
        EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand") << file;
        EXPECT_EQ(store->DataDirty(), 1) << file;
        EXPECT_EQ(session.DataFilePath, good) << file;
        ASSERT_EQ(desktop.dialogs.shown.size(), 1u) << file;
    }
    desktop.dialogs.shown.clear();
    desktop.files = {beta};
    LoadData(*store, session, desktop);
    EXPECT_EQ(desktop.dialogs.shown[0].text,
              "Sorry, this data file is from early beta versions, and is no longer supported.");
    EXPECT_EQ(desktop.dialogs.shown[0].title, "Morvantis - Brennock");
    desktop.dialogs.shown.clear();
    desktop.files = {damaged};
    LoadData(*store, session, desktop);
    // One inserted line makes one item more than the format holds, and the message gives both
    // counts.
    EXPECT_EQ(desktop.dialogs.shown[0].text,
              "The data file " + damaged.string() +
                  " could not be read: the file is damaged: it holds " +
                  std::to_string(kDataFileItems + 1) + " items where " +
                  std::to_string(kDataFileItems) + " belong\nNothing was changed.");

    // A later save goes to the previous data file, not to the refused one.
    SaveCommand(*store, session, desktop);
    // Finding Brand in the earlier file proves where the save went.
    TallyStore reread;
    ASSERT_EQ(ReadDataFile(reread, good).outcome, ReadOutcome::ReadCompletely);
    EXPECT_EQ(reread.CharacterName(CharacterSlot(1)), "Brand");
}

TEST_F(FileCommandsTest, ExitAsksOnlyWithUnsavedChanges) {
    // A new store has nothing unsaved, so leaving needs no question.
    EXPECT_TRUE(ConfirmExit(*store, desktop));
    EXPECT_TRUE(desktop.dialogs.shown.empty());
    store->SetDataDirty(1);
    // Unanswered, which counts as No, so the program stays open.
    EXPECT_FALSE(ConfirmExit(*store, desktop));
    EXPECT_EQ(desktop.dialogs.shown[0].text, "Are you sure you wish to exit without saving?");
    EXPECT_EQ(desktop.dialogs.shown[0].icon, MessageIcon::Stop);
    desktop.dialogs.answers = {true};
    EXPECT_TRUE(ConfirmExit(*store, desktop));
}

// Saving, exporting and opening aimed at a FIFO neither wait on it nor replace it.
TEST_F(FileCommandsTest, AFifoIsNeitherWaitedOnNorReplaced) {
    const auto fifo = folder.path() / "fifo.mvk";
    // Opening a FIFO for reading or writing normally waits until the other end is opened, and no
    // one opens it here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::alarm(30);  // a command that waits on the FIFO ends the test program
    // The FIFO counts as an existing file, which is why the save and the export below both ask
    // before overwriting.
    EXPECT_TRUE(FileExists(fifo));
    Tally("Brand", 3);
    // One path for each of the three commands, but only two answers: the load asks nothing.
    desktop.files = {fifo, fifo, fifo};
    desktop.dialogs.answers = {true, true};
    SaveAsCommand(*store, session, desktop);
    ExportCsvCommand(*store, desktop);
    LoadData(*store, session, desktop);
    ::alarm(0);
    // The whole list in order shows that a Yes to overwriting is followed by a refusal each time,
    // and that the load adds just its own message.
    EXPECT_EQ(desktop.dialogs.texts(),
              (std::vector<std::string>{
                  "Are you sure you wish to over-write this file?",
                  "The data file " + fifo.string() +
                      " could not be saved: Is not a regular file\nThe file as it was before is "
                      "unchanged.",
                  "Are you sure you wish to over-write this file?",
                  "The table " + fifo.string() + " could not be written: Is not a regular file",
                  "The data file " + fifo.string() +
                      " could not be read: Is not a regular file\nNothing was changed."}));
    // Saves put a new file in place by renaming, which would have turned the FIFO into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
}

TEST_F(FileCommandsTest, ExportsTheCampaignPageAsksBeforeReplacingAndTellsAFailure) {
    Tally("Brand", 3);
    session.history.RecordBaseline(*store);
    // A fixed day lets the test build the same page again for the comparison; with today's date it
    // could differ around midnight.
    const std::chrono::year_month_day day{std::chrono::year(2026), std::chrono::month(12),
                                          std::chrono::day(19)};
    const auto page = folder.path() / "campaign.html";
    const auto nowhere = folder.path() / "no such folder" / "campaign.html";
    // The three exports go to a new file, to the same file again and into a folder that does not
    // exist. Only the second meets an existing file, so the one queued answer is meant for it.
    desktop.files = {page, page, nowhere};
    desktop.dialogs.answers = {false};
    ExportHtmlCommand(*store, session.history, desktop, day);
    // The file has to hold exactly what HtmlReport returns for the same tallies, history and day.
    EXPECT_EQ(testing::TempFolder::Read(page), HtmlReport(*store, session.history, day));
    ASSERT_EQ(desktop.requests.size(), 1u);
    EXPECT_EQ(desktop.requests[0].title, "Export as HTML...");
    EXPECT_EQ(desktop.requests[0].filterPattern, "*.html");
    EXPECT_EQ(desktop.requests[0].startName, "campaign.html");

    folder.Write("campaign.html", "kept");
    ExportHtmlCommand(*store, session.history, desktop, day);  // replacing is declined
    // The marker text shows that the declined export did not touch the file.
    EXPECT_EQ(testing::TempFolder::Read(page), "kept");
    ExportHtmlCommand(*store, session.history, desktop, day);
    EXPECT_EQ(desktop.dialogs.texts(),
              (std::vector<std::string>{"Are you sure you wish to over-write this file?",
                                        "The report " + nowhere.string() +
                                            " could not be written: No such file or directory"}));
    EXPECT_EQ(desktop.status, "");
    EXPECT_FALSE(desktop.busy);
}

TEST_F(FileCommandsTest, FileExistsOnlyForReadableFiles) {
    EXPECT_TRUE(FileExists(folder.Write("a.mvk", "x")));
    EXPECT_FALSE(FileExists(folder.path() / "none.mvk"));
    // A folder is not a file to replace, so choosing one for a save leads to an error and not to a
    // question.
    EXPECT_FALSE(FileExists(folder.path()));
}

}  // namespace
}  // namespace brennock
