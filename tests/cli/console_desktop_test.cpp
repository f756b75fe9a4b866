// SPDX-License-Identifier: MIT
#include "console_desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "file_commands.h"
#include "import_commands.h"
#include "temp_folder.h"

namespace brennock {
namespace {

// The stream is declared before the desktop, which is given it on construction; members are built
// in the order of their declaration.
class ConsoleDesktopTest : public ::testing::Test {
  protected:
    std::ostringstream err;
    ConsoleDesktop desktop{err, "3", "9.5"};
    std::unique_ptr<TallyStore> store = std::make_unique<TallyStore>();
    FileSession session;
    testing::TempFolder folder;
};

TEST_F(ConsoleDesktopTest, TheWindowsCommandsFindNothingChosenAndEveryQuestionAnsweredNo) {
    store->SetCharacterName(CharacterSlot(1), "Brand");
    // Unsaved changes make opening and leaving ask first.
    store->SetDataDirty(1);
    EXPECT_FALSE(ImportTurnCommand(*store, desktop));
    EXPECT_FALSE(BatchImportCommand(*store, desktop));
    SaveAsCommand(*store, session, desktop);
    ExportCsvCommand(*store, desktop);
    // Adds no line to the text expected below: the first question comes from blanking, the second
    // from opening and the third from leaving.
    LoadData(*store, session, desktop);
    BlankAllDataCommand(*store, desktop);
    OpenCommand(*store, session, desktop);
    EXPECT_FALSE(ConfirmExit(*store, desktop));

    EXPECT_EQ(store->CharacterName(CharacterSlot(1)), "Brand");
    EXPECT_EQ(store->DataDirty(), 1);
    EXPECT_EQ(session.DataFilePath, "");
    EXPECT_EQ(err.str(),
              "Are you sure you wish to blank all data? (answered No)\n"
              "Are you sure you wish to load a new data file without saving? (answered No)\n"
              "Are you sure you wish to exit without saving? (answered No)\n");
}

TEST_F(ConsoleDesktopTest, TheTurnRangeIsTheOptionsAndErrorsAreToldOneToALine) {
    EXPECT_EQ(desktop.TurnStartText(), "3");
    EXPECT_EQ(desktop.TurnEndText(), "9.5");

    // Turn 2 lies before the start of 3, and turn 4 is inside. Brand's total is therefore 1 and
    // not 3.
    const auto early = folder.Write("early.htm", "Turn# :2\r\nBrand: killing 2 Orcs\r\n");
    const auto counted = folder.Write("counted.htm", "Turn# :4\r\nBrand: killing 1 Orc\r\n");
    const auto missing = folder.path() / "missing.htm";
    // The missing page stands in the middle, so the count of the last one shows that the import
    // went on after the error.
    const std::vector<std::filesystem::path> pages = {early, missing, counted};
    const ImportReport report = ImportPathsCommand(*store, desktop, pages);
    EXPECT_EQ(report.pages[0].outcome.status, PageStatus::OutsideTurnRange);
    EXPECT_EQ(store->CharacterTotal(CharacterSlot(1)), 1);
    EXPECT_EQ(err.str(), "error: " + missing.string() + ": No such file or directory\n");

    // Empties the text so that the next comparison sees the notice alone.
    err.str("");
    desktop.Notify("A notice");
    EXPECT_EQ(err.str(), "A notice\n");
}

}  // namespace
}  // namespace brennock
