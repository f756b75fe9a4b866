// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "main_window.h"
#include "merge_window.h"
#include "temp_folder.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace brennock::ui {

// Answers the window's dialogs from a script and records what they showed.
class ScriptedModalDialogs : public ModalDialogs {
  public:
    struct Shared {
        std::vector<QString> shown;
        std::vector<QString> titles;  // of the notices
        std::deque<bool> answers;
        std::deque<QString> files;
        std::vector<QString> folders;  // where each file dialog started
        // Each preview shown: its rows' outcomes; the pages to leave out of it, and the answer.
        std::vector<std::vector<std::string>> previews;
        std::vector<std::size_t> leaveOut;
        bool importPreviewed = true;
        // Each merge window shown: the name it offered to keep. The script acts on the window,
        // clicking Merge or not; without one the window is cancelled.
        std::vector<QString> mergesKeeping;
        std::function<void(MergeWindow&)> inMergeWindow;
    };
    explicit ScriptedModalDialogs(Shared& shared) : shared_(shared) {}

    void Message(const QString& text, const QString& title) override {
        shared_.shown.push_back(text);
        shared_.titles.push_back(title);
    }
    bool AskYesNo(const QString& text, const QString&, MessageIcon, bool) override {
        shared_.shown.push_back(text);
        if (shared_.answers.empty()) {
            return false;
        }
        const bool answer = shared_.answers.front();
        shared_.answers.pop_front();
        return answer;
    }
    QString OpenFile(const QString&, const QString&, const QString& folder) override {
        return Next(folder);
    }
    QString SaveFile(const QString&, const QString&, const QString&,
                     const QString& folder) override {
        return Next(folder);
    }

    bool ReviewImport(ImportPreview& preview) override {
        for (const std::size_t row : shared_.leaveOut) {
            preview.SetIncluded(row, false);
        }
        std::vector<std::string> outcomes;
        for (const PreviewRow& row : preview.rows()) {
            outcomes.push_back(PreviewOutcomeText(row));
        }
        shared_.previews.push_back(std::move(outcomes));
        return shared_.importPreviewed;
    }

    // The real window, acted on by the script instead of the user.
    std::optional<MergeSlots> ChooseMerge(const TallyStore& store,
                                          const MergeSlots& proposed) override {
        MergeWindow window(store, proposed, nullptr);
        shared_.mergesKeeping.push_back(
            window.findChild<QComboBox*>(QStringLiteral("cboMergeKeep"))->currentText());
        if (shared_.inMergeWindow) {
            shared_.inMergeWindow(window);
        }
        if (window.result() != QDialog::Accepted) {
            return std::nullopt;
        }
        return window.chosen();
    }

  private:
    QString Next(const QString& folder) {
        shared_.folders.push_back(folder);
        if (shared_.files.empty()) {
            return {};
        }
        QString file = shared_.files.front();
        shared_.files.pop_front();
        return file;
    }
    Shared& shared_;
};

// The main window with scripted dialogs, a program folder of its own and no settings kept from
// earlier tests.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QSettings().clear();
        OpenWindow();
    }
    // Whatever a test did through the window, the history still adds up to the tallies.
    void TearDown() override {
        if (window != nullptr) {
            const auto checked = window->session().history.CheckAgainst(window->store());
            EXPECT_TRUE(checked.ok()) << checked.reason;
        }
    }

    // A new window, as when the program starts again.
    void OpenWindow() {
        window.reset();
        window = std::make_unique<MainWindow>(std::make_unique<ScriptedModalDialogs>(dialogs),
                                              QString::fromStdString(folder.path().string()));
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T>
    T* Find(const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Trigger(const char* action) {
        auto* found = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(found, nullptr) << action;
        ASSERT_TRUE(found->isEnabled()) << action;
        found->trigger();
    }
    // File > Import of one page, and File > Save data As to a file, replacing it.
    void ImportPage(const std::filesystem::path& page) {
        dialogs.files = {QString::fromStdString(page.string())};
        Trigger("mnuFileImport");
    }
    void SaveAs(const std::filesystem::path& file) {
        dialogs.files = {QString::fromStdString(file.string())};
        dialogs.answers = {true};  // replacing it
        Trigger("mnuFileSaveAs");
        dialogs.answers.clear();
    }
    // The cell of a row as the list shows it, counted from the top.
    static QModelIndex Cell(QTreeView* list, int row, int column = 0) {
        return list->model()->index(row, column);
    }
    QStringList Rows(QTreeView* list, int column = 0) {
        QStringList rows;
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            rows << Cell(list, i, column).data().toString();
        }
        return rows;
    }
    QString Selected(QTreeView* list) {
        const auto rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.constFirst().data().toString();
    }
    void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Three characters: Ariel 12 kills (3 Goblins, 9 Orcs), Borin 5, Cara 100.
    void Tally() {
        TallyStore& store = window->store();
        store.SetCharacterName(CharacterSlot(1), "Ariel");
        store.SetCharacterName(CharacterSlot(2), "Borin");
        store.SetCharacterName(CharacterSlot(4), "Cara");
        store.SetMonsterName(MonsterSlot(1), "Goblin");
        store.SetMonsterName(MonsterSlot(2), "Orc");
        ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(1), 3));
        ASSERT_TRUE(store.AddKills(CharacterSlot(1), MonsterSlot(2), 9));
        ASSERT_TRUE(store.AddKills(CharacterSlot(2), MonsterSlot(2), 5));
        ASSERT_TRUE(store.AddKills(CharacterSlot(4), MonsterSlot(1), 100));
        TakeTalliesAsTheyAre();
        window->RefreshCharacterList();
    }
    // Tallies put in without the commands: the history takes them as it would from a data file.
    void TakeTalliesAsTheyAre() {
        window->session().history = Ledger();
        window->session().history.RecordBaseline(window->store());
    }
    void ReleaseKey(QTreeView* list, Qt::Key key) {
        list->setFocus();
        QTest::keyPress(list, key);
        QTest::keyRelease(list, key);
    }

    testing::TempFolder folder;
    ScriptedModalDialogs::Shared dialogs;
    std::unique_ptr<MainWindow> window;
};

}  // namespace brennock::ui
