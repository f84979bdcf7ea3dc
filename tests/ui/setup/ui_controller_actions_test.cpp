// The binding store of the performance-commands panel over files written
// here: which commands it lists, which notes each gets, how it saves and
// what it logs when a file cannot be written.
#include "ui/setup/ui_performance_commands.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/ui/setup/ui_folder_services.h"
#include "tests/ui/setup/ui_performance_commands_test_access.h"

#include <gtest/gtest.h>

#include <utility>

namespace fs = std::filesystem;

namespace {

using Action = std::pair<std::int32_t, int>;
using Notes = std::set<std::uint8_t>;

// Gives each test a store that works on its own defaults file and user folder. The crash log is
// one object for the whole process, so it is cleared here; otherwise the tests that count its
// lines would also count those of earlier tests.
class Controller_actions : public setup_test::Folder_fixture {
protected:
    void SetUp() override
    {
        Folder_fixture::SetUp();
        UI_performance_commands_test_access::setFiles(m_store, defaults(), user());
        platform::CrashLog_test_access::clear();
    }

    fs::path defaults() const { return support() / "Lists" / "ControllerActions.tpk"; }
    // The store is told the defaults as a file but the user's side as a folder, in which it uses
    // this name itself.
    fs::path userFile() const { return user() / "ControllerActions.tpk"; }

    // Writes one packet for each pair, in the order given and with repeats kept, so a test can lay
    // out clashes between commands. A negative note leaves the note property out, which gives the
    // packet that loading calls invalid.
    static void writeActions(const fs::path& path, const std::vector<Action>& actions)
    {
        Core_packet_list list;
        for (const auto& [command, note] : actions) {
            Core_packet packet(PACKET_CONTROLLER_ACTION);
            EXPECT_EQ(packet.setEnumCode(PROP_UI_COMMAND, static_cast<std::uint16_t>(command)), kPacketOk);
            if (note >= 0) {
                EXPECT_EQ(packet.setUInt8(PROP_CONTROLLER_NOTE, static_cast<std::uint8_t>(note)), kPacketOk);
            }
            list.pushBack(packet);
        }
        Core_storage storage;
        // An ASSERT leaves only this function; the test that called it goes on.
        ASSERT_TRUE(storage.writePacketFile(wide(path), kStorageFormatXml, list));
    }

    // Returns the pairs in file order, so comparing them also checks how the store sorts what it
    // saves.
    static std::vector<Action> readActions(const fs::path& path)
    {
        Core_packet_list list;
        Core_storage storage;
        EXPECT_TRUE(storage.readPacketFile(wide(path), kStorageFormatXml, list));
        std::vector<Action> actions;
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            std::uint16_t command = 0;
            std::int32_t note = 0;
            node->m_packet.getEnumCode(PROP_UI_COMMAND, command);
            node->m_packet.getInt(PROP_CONTROLLER_NOTE, note);
            actions.emplace_back(command, note);
        }
        return actions;
    }

    static std::vector<std::string> logLines()
    {
        std::vector<std::string> lines;
        for (const auto& entry : platform::CrashLog::instance().entries())
            lines.push_back(toUtf8(entry.text));
        return lines;
    }

    // The list of commands gives rows without notes, and the bindings then fill them from the
    // user's file. With defaults of {169, 60} and no user file, command 169 is there but has no
    // note.
    void load()
    {
        m_store.loadCommandList();
        m_store.loadBindings();
    }

    UI_performance_commands m_store;
};

TEST_F(Controller_actions, FirstCommandInFileOrderKeepsASharedNote)
{
    // A note belongs to one command. 176 takes 60 and 62 first, so 169 finds 60 taken and ends
    // with an empty row.
    const std::vector<Action> file = {{176, 60}, {176, 62}, {169, 60}};
    writeActions(defaults(), file);
    writeActions(userFile(), file);
    load();
    ASSERT_EQ(m_store.m_commands.size(), 2u);
    // The rows are ordered by command number, not by their place in the file.
    EXPECT_EQ(m_store.m_commands.begin()->first, 169);
    EXPECT_EQ(m_store.m_commands.at(176), (Notes{60, 62}));
    EXPECT_TRUE(m_store.m_commands.at(169).empty());
    EXPECT_EQ(m_store.m_bound_notes, (Notes{60, 62}));
    m_store.saveBindings();
    // Saving writes one packet for each note, so 169 with its empty row does not appear in the
    // file.
    EXPECT_EQ(readActions(userFile()), (std::vector<Action>{{176, 60}, {176, 62}}));
}

TEST_F(Controller_actions, UserFileAddsRowsDropsRepeatsAndIsSavedSorted)
{
    writeActions(defaults(), {{199, 50}, {169, 48}});
    // Covers four things at once: 210 is not in the defaults and gets a new row, 169 collects 40
    // and 41 from two places, 199 loses 40 to it, and 185 has no note. The default notes 50 and 48
    // show up nowhere.
    writeActions(userFile(), {{199, 52}, {210, 64}, {169, 40}, {199, 40}, {169, 41}, {185, -1}});
    load();
    EXPECT_EQ(m_store.m_commands.at(210), (Notes{64}));  // not in the defaults
    EXPECT_EQ(m_store.m_commands.at(169), (Notes{40, 41}));
    EXPECT_EQ(m_store.m_commands.at(199), (Notes{52}));  // 40 went to the first
    // A packet without a note makes no row; it is skipped with one line in the log, and the
    // packets around it still count.
    EXPECT_EQ(m_store.m_commands.count(185), 0u);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Loading controller actions: invalid packet");
    m_store.saveBindings();
    // Sorted by command and then by note, whatever the order in the file that was loaded.
    EXPECT_EQ(readActions(userFile()), (std::vector<Action>{{169, 40}, {169, 41}, {199, 52}, {210, 64}}));
}

TEST_F(Controller_actions, DefaultNotesTakenByAnotherCommandStayThere)
{
    writeActions(defaults(), {{169, 60}, {169, 61}, {176, 62}});
    writeActions(userFile(), {{176, 60}});
    load();
    // A reference to the row itself, so the defaults go straight into the store.
    Notes& stop = m_store.m_commands.at(169);
    m_store.loadDefaultBindings(169, stop);
    // Of the defaults 60 and 61 only 61 is free, since the user gave 60 to 176. The default 62 is
    // for 176 and is not touched, because only 169 was asked for.
    EXPECT_EQ(stop, (Notes{61}));
    EXPECT_EQ(m_store.m_bound_notes, (Notes{60, 61}));
}

TEST_F(Controller_actions, MissingUserFileStartsFromTheDefaultsAndAReadOnlyOneIsWritten)
{
    writeActions(defaults(), {{169, 60}});
    load();
    EXPECT_TRUE(m_store.m_commands.at(169).empty());
    // Set directly in the row, as saving takes the notes from the rows.
    m_store.m_commands.at(169) = {70};
    m_store.saveBindings();
    EXPECT_EQ(readActions(userFile()), (std::vector<Action>{{169, 70}}));

    fs::permissions(userFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    m_store.m_commands.at(169) = {71};
    m_store.saveBindings();
    EXPECT_EQ(readActions(userFile()), (std::vector<Action>{{169, 71}}));
    // Saving over a file without write permission succeeds, and the owner may write the file
    // afterwards.
    EXPECT_NE(fs::status(userFile()).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(logLines().empty());

    // Puts the defaults in place of the user's file, so note 71 gives way to 60.
    m_store.restoreDefaultFile();
    EXPECT_EQ(readActions(userFile()), (std::vector<Action>{{169, 60}}));
}

TEST_F(Controller_actions, WritesThatCannotHappenAreLoggedAndKeepTheStore)
{
    writeActions(defaults(), {{169, 60}});
    load();
    m_store.m_commands.at(169) = {72};

    // The user's file cannot be replaced: a folder stands in its place.
    fs::create_directories(userFile() / "inside");
    m_store.saveBindings();
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    // The expected text ends at the bracket, as the error text after it comes from the system.
    const std::string expected = "Writing controller actions: error writing file '" + userFile().string() + "' (";
    EXPECT_EQ(lines[0].substr(0, expected.size()), expected);
    // More than one further character means that there is an error text and not just the closing
    // bracket.
    EXPECT_GT(lines[0].size(), expected.size() + 1);  // the writer's error text
    EXPECT_TRUE(fs::is_directory(userFile() / "inside"));
    // A failed save keeps the notes in memory, so the user's choice is not lost.
    EXPECT_EQ(m_store.m_commands.at(169), (Notes{72}));

    // The user folder lies below a file: the defaults cannot be copied.
    platform::CrashLog_test_access::clear();
    writeText(m_root / "plain", "a file");
    // No folder can be made below a plain file, so both saving and restoring have to fail.
    UI_performance_commands_test_access::setFiles(m_store, defaults(), m_root / "plain" / "User");
    m_store.saveBindings();
    lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Writing controller actions: error writing file '", 0), 0u);
    m_store.restoreDefaultFile();
    // Restoring logs under its own heading, which tells its failure from that of the save before
    // it.
    EXPECT_EQ(logLines().back().rfind("Restoring controller actions: error writing file '", 0), 0u);
}

TEST_F(Controller_actions, WithoutAUserFolderNothingIsWritten)
{
    writeActions(defaults(), {{169, 60}});
    // An empty path tells the store that there is no user folder; the fixture's own folder still
    // exists and must stay empty.
    UI_performance_commands_test_access::setFiles(m_store, defaults(), fs::path());
    load();
    m_store.m_commands.at(169) = {75};
    m_store.saveBindings();
    m_store.restoreDefaultFile();
    // The set of bound notes follows the rows even when no file is written.
    EXPECT_EQ(m_store.m_bound_notes, (Notes{75}));
    EXPECT_TRUE(fs::is_empty(user()));
    // Having no user folder is not an error, so nothing is logged.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Controller_actions, DamagedFilesGiveNothingAndAreLeftAsTheyWere)
{
    // The closing tags are missing, so no command can be read from the defaults.
    writeText(defaults(), "<packets><packet type=\"80\">");
    writeText(userFile(), "not a packet list");
    load();
    EXPECT_TRUE(m_store.m_commands.empty());
    EXPECT_TRUE(m_store.m_bound_notes.empty());
    // Loading must not repair or replace a file it cannot read, so the text is compared as a
    // whole.
    std::ifstream in(userFile());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a packet list");
}

TEST(PerformanceCommandNotes, NamesAreSpelledInCMajor)
{
    EXPECT_EQ(toUtf8(UI_performance_commands::noteName(60)), "C4");
    // The notes come out in rising order however they were given, and 61 is written as a flat,
    // Db4, not as a sharp.
    EXPECT_EQ(toUtf8(UI_performance_commands::noteListText({64, 62, 61})), "Db4, D4, E4");
    EXPECT_TRUE(UI_performance_commands::noteListText({}).empty());
}

}  // namespace
