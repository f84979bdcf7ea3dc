/*
 * Checks what the link's panel shows and offers in its states: information, send and progress. The
 * helpers flatten the panel's rows into texts with their commands, so the tests compare what can
 * be read and pressed and not the item tree. The rows change only in a rebuild, so a test brings
 * the link into a state first, calls build() and then looks. Workstations come either from the
 * fake network or as a record passed straight to addServer, and the last test also lays the panel
 * out and measures it.
 */
#include "tests/ui-interface/ui_test_canvas.h"
#include "tests/ui/services/arrangio_link_fakes.h"
#include "ui-interface/ui_toolkit_preferences.h"

#include <gtest/gtest.h>

namespace Korvanta::Farcon::link_tests {
namespace {

// One area of a row as the tests read it: its first text and its command.
struct Shown {
    ustring text;
    std::int32_t command = kCommandNone;
    std::int32_t value = 0;
    // Lets whole vectors of these be compared in one expectation, order included.
    bool operator==(const Shown&) const = default;
};

// Gives one entry for each area that has a text, in the order of the row. Breaks and areas without
// text are left out, so an index in the result is not an index into m_areas.
std::vector<Shown> shownIn(const UI_interface_layout& row)
{
    std::vector<Shown> out;
    for (const auto& area : row.m_areas) {
        if (area->isBreak())
            continue;
        for (const auto& item : area->m_ui_items)
            if (item->isText()) {
                out.push_back({static_cast<const UI_item_text&>(*item).m_text, area->m_uicmd, area->m_uicmd_value});
                break;
            }
    }
    return out;
}

// The areas of the rows that carry a command other than a control's own.
std::vector<Shown> commandsOf(const UI_interface& panel)
{
    // Filled row by row from the top, so the expected lists in the tests also fix the order in
    // which the buttons stand.
    std::vector<Shown> out;
    for (const auto& row : panel.m_panes)
        for (const Shown& shown : shownIn(row))
            if (shown.command != kCommandNone && shown.command != kCommandControlClick &&
                shown.command != kCommandControlPopupClick)
                out.push_back(shown);
    return out;
}

// Compares the whole first text of an area. A description spread over several areas therefore has
// to be asked for piece by piece.
bool shows(const UI_interface& panel, const ustring& text)
{
    for (const auto& row : panel.m_panes)
        for (const Shown& shown : shownIn(row))
            if (shown.text == text)
                return true;
    return false;
}

ServerRecord record(std::int32_t id, std::int32_t location, const char* computer)
{
    ServerRecord server;
    server.id = id;
    server.location = location;
    // Copies at most size - 1 characters and leaves the last byte untouched, so a text that fills
    // the field relies on that byte being zero already.
    std::strncpy(server.computerName, computer, sizeof server.computerName - 1);
    std::strncpy(server.applicationName, "Arrangio", sizeof server.applicationName - 1);
    std::strncpy(server.cat, "DAW", sizeof server.cat - 1);
    // Makes the process text differ with the id: id 7 gives "ar7". The link lists the same text at
    // the same location only once.
    std::snprintf(server.pid, sizeof server.pid, "ar%d", id);
    return server;
}

class ArrangioPanelTest : public ArrangioLinkTest {
protected:
    void SetUp() override
    {
        ArrangioLinkTest::SetUp();
        // The second of these colours is the one the information panel's background is compared
        // with later.
        m_canvas.resources()->setThemeColors(75, {0, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 1});
    }
    UI_arrangio_link& openPanel(bool installed = false)
    {
        // On a second call the new link is made before the old one is destroyed, and a reference
        // returned by the first call is no longer valid afterwards.
        m_link = std::make_unique<UI_arrangio_link>(m_host, &m_view, &m_transfers);
        m_link->setTemporaryFolder(m_folder);
        m_link->setClock(songDay);
        // Answers in place of a search of the real machine, so that the result does not depend on
        // what is installed where the test runs.
        m_link->setInstalledCheck([installed] { return installed; });
        m_link->prepareExchange(u"Song");
        build();
        return *m_link;
    }
    void build() { m_link->rebuild(nullptr, &m_canvas); }
    Ui_test_canvas m_canvas;
};

TEST_F(ArrangioPanelTest, TheInformationPanelOffersLaunchOnlyWhenInstalled)
{
    struct Case {
        bool installed;
        std::vector<Shown> commands;
    };
    // The launch button takes the place of both the information and the purchase button; Cancel is
    // offered either way.
    const Case cases[] = {
        {false, {{u"More information", 925, 0}, {u"Buy Arrangio", 926, 0}, {u"Cancel", 868, 0}}},
        {true, {{u"Launch Arrangio", 927, 0}, {u"Cancel", 868, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        UI_arrangio_link& link = openPanel(c.installed);
        ASSERT_EQ(link.m_panes.size(), 3u);
        EXPECT_EQ(link.m_panes[0].m_max_height, 48);
        EXPECT_EQ(link.m_panes[1].m_min_height, 236);
        EXPECT_EQ(commandsOf(link), c.commands);
        // The description's pieces stand one under the other.
        EXPECT_TRUE(shows(link, u"Scrivo can send note data and audio files"));
        EXPECT_TRUE(shows(link, u"Arrangio is currently running."));
        EXPECT_FALSE(shows(link, u"||"));
        ASSERT_NE(link.m_background_area, nullptr);
        EXPECT_EQ(link.m_background_area->m_fill_color[0], (Canvas_color{0.1f, 0.2f, 0.3f, 1}));
        // Without a workstation there is nothing to choose from, so no list control is made.
        EXPECT_EQ(link.serverPulldown(), nullptr);
    }
}

TEST_F(ArrangioPanelTest, TheSendPanelListsEveryWorkstationAndSelectsTheLocalOne)
{
    UI_arrangio_link& link = openPanel();
    // Remote first, then the one on this computer: the local one is chosen.
    FakeWorkstation remote("Arrangio/Main", "DAW", "r1");
    m_view.remote.insert(remote.id);
    // Waits for the remote one before the local one is announced, which fixes their order in the
    // list. The local one can then be selected only for where it runs and not for coming first.
    discover(1);
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateReady);
    EXPECT_TRUE(link.m_want_host_relayout);
    FakeWorkstation local("Arrangio/Main", "DAW", "l1");
    discover(2);
    // The rows were built before either workstation was known; the list control exists only after
    // this.
    build();
    auto pulldown = link.serverPulldown();
    ASSERT_NE(pulldown, nullptr);
    ASSERT_EQ(pulldown->m_entries.size(), 2u);
    EXPECT_EQ(pulldown->m_entries[0].m_value, remote.id);
    EXPECT_NE(pulldown->m_entries[0].m_list_text, u"This computer");
    EXPECT_EQ(pulldown->m_entries[1].m_list_text, u"This computer");
    EXPECT_EQ(pulldown->selectedValue(), local.id);

    // Six rows in all, of which 1 to 3 are the sends with a common height limit.
    ASSERT_EQ(link.m_panes.size(), 6u);
    for (std::size_t row = 1; row <= 3; ++row)
        EXPECT_EQ(link.m_panes[row].m_max_height, 87) << row;
    // Audio, score, MIDI from top to bottom.
    const std::vector<Shown> sends = {{u"Send Audio", 875, 1}, {u"Send Score", 875, 3}, {u"Send MIDI", 875, 2}};
    std::vector<Shown> commands = commandsOf(link);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(std::vector<Shown>(commands.begin(), commands.begin() + 3), sends);
    EXPECT_EQ(commands[3], (Shown{u"Cancel", 868, 0}));
    EXPECT_TRUE(shows(link, u"new song with individual Audio Tracks."));
}

TEST_F(ArrangioPanelTest, TheMergeBoxStartsAsTheWindowLastLeftIt)
{
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        UI_arrangio_link& link = openPanel();
        // Set before the rebuild, because the box is made there and takes its first state from
        // this flag.
        link.setMerge(merge);
        link.addServer(record(7, 1, "here"));
        build();
        auto box = link.mergeCheckbox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), merge);
        EXPECT_EQ(box->m_label, u"Merge into open document");
        // A click on the box writes no preference of the window's state.
        link.m_focus_area = box.get();
        box->onClick();
        EXPECT_EQ(box->isChecked(), !merge);
        // The writer is shared by all panels, so the old one is kept and put back right after the
        // call; otherwise it would stay in force for the tests that follow.
        const UI_control_writer writer = UI_interface::s_control_writer;
        UI_interface::s_control_writer = writeControlToModel;
        UI_preferences preferences;
        link.applyToState(nullptr, &preferences);
        UI_interface::s_control_writer = writer;
        // Still equal to fresh preferences, although the box was clicked just before.
        EXPECT_EQ(preferences, UI_preferences());
    }
}

TEST_F(ArrangioPanelTest, AWorkstationFoundTurnsTheInformationPanelIntoTheSendPanel)
{
    UI_arrangio_link& link = openPanel();
    EXPECT_TRUE(shows(link, u"Buy Arrangio"));
    FakeWorkstation workstation;
    discover(1);
    // The link only asks for the new layout; build() then does the host's part.
    ASSERT_TRUE(link.m_want_host_relayout);
    build();
    EXPECT_FALSE(shows(link, u"Buy Arrangio"));
    ASSERT_NE(link.serverPulldown(), nullptr);
    EXPECT_EQ(link.serverPulldown()->selectedValue(), workstation.id);
}

TEST_F(ArrangioPanelTest, TheProgressPanelShowsTheStatusAndDropsTheSendControls)
{
    UI_arrangio_link& link = openPanel();
    FakeWorkstation workstation;
    discover(1);
    build();
    // Held weakly, because an owning pointer in the test would keep the control alive and hide
    // whether the panel has let go of it.
    std::weak_ptr<UI_control_pulldown> pulldown = link.serverPulldown();
    ASSERT_FALSE(pulldown.expired());
    link.setMode(UI_arrangio_link::kSendMidi);
    ASSERT_EQ(link.state(), UI_arrangio_link::kStateBouncing);
    build();
    EXPECT_TRUE(pulldown.expired());
    EXPECT_EQ(link.mergeCheckbox(), nullptr);
    // Everything is in a single row now, with the status as its first text and Cancel as the one
    // command left.
    ASSERT_EQ(link.m_panes.size(), 1u);
    EXPECT_EQ(shownIn(link.m_panes[0]).front().text, u"Bouncing");
    EXPECT_EQ(commandsOf(link), (std::vector<Shown>{{u"Cancel", 868, 0}}));
}

TEST_F(ArrangioPanelTest, CancelOnTheFirstTwoPanelsOnlyClosesTheWindow)
{
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        UI_arrangio_link& link = openPanel();
        if (found) {
            link.addServer(record(9, 1, "here"));
            build();
        }
        // Goes through the button's click handler and not through onCancel, which the link tests
        // call directly.
        link.onCancelClick(nullptr, 0, 0);
        EXPECT_EQ(link.m_requested_command, kCommandCloseWindow);
        EXPECT_EQ(m_host.cancels, 0);
        EXPECT_TRUE(m_host.bounces.empty());
        // Cancel leaves the state alone and only asks for the window to be closed.
        EXPECT_EQ(link.state(), found ? UI_arrangio_link::kStateReady : UI_arrangio_link::kStateNoWorkstation);
    }
}

TEST_F(ArrangioPanelTest, APanelClosedBeforeASendLeavesNoExchangeFolder)
{
    // No workstation, one found, a location asked of a local one.
    for (const std::int32_t state : {UI_arrangio_link::kStateNoWorkstation, UI_arrangio_link::kStateReady,
                                     UI_arrangio_link::kStateLocationQuery}) {
        SCOPED_TRACE(state);
        UI_arrangio_link& link = openPanel();
        std::unique_ptr<FakeWorkstation> local;
        // The workstation is not entered as remote, so an audio send to it stops at the location
        // query and the third state is reached without any reply.
        if (state != UI_arrangio_link::kStateNoWorkstation) {
            local = std::make_unique<FakeWorkstation>();
            discover(1);
            choose(local->id);
        }
        if (state == UI_arrangio_link::kStateLocationQuery)
            link.setMode(UI_arrangio_link::kSendAudio);
        ASSERT_EQ(link.state(), state);
        // Copied, as the link that knows the path is destroyed before the check.
        const std::filesystem::path folder = link.exchangeFolder();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        m_link.reset();
        EXPECT_FALSE(std::filesystem::exists(folder));
        // Only the link's own folder goes; the product's level above it stays for other links.
        EXPECT_TRUE(std::filesystem::is_directory(folder.parent_path()));
    }
    // A send under way keeps its folder: the render or the workstation may still use it.
    UI_arrangio_link& link = openPanel();
    FakeWorkstation workstation;
    // Remote and MIDI, so that the send goes straight to bouncing. That is the difference from the
    // loop above, where no render had begun and the folder was free to be removed.
    m_view.remote.insert(workstation.id);
    discover(1);
    choose(workstation.id);
    link.setMode(UI_arrangio_link::kSendMidi);
    requests();
    ASSERT_EQ(link.state(), UI_arrangio_link::kStateBouncing);
    const std::filesystem::path folder = link.exchangeFolder();
    m_link.reset();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace Korvanta::Farcon::link_tests

namespace Korvanta::Farcon::link_tests {
namespace {

// Laid out at its preferred size, as its panel window does.
void layOut(UI_arrangio_link& link, Canvas_output& canvas)
{
    // Areas have no usable positions until the frame is set and the layout has run, so this comes
    // before any measuring.
    link.setFrame(0, 0, float(link.preferredWidth()), float(link.preferredHeight()));
    link.layout(&canvas);
}

TEST_F(ArrangioPanelTest, CancelStandsCentredAndSendButtonsClearOfTheirDescriptions)
{
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found ? "send panel" : "information panel");
        UI_arrangio_link& link = openPanel();
        if (found) {
            link.addServer(record(9, 1, "here"));
            build();
        }
        layOut(link, m_canvas);
        const float width = float(link.preferredWidth());
        std::size_t buttons = 0, cancels = 0;
        for (const auto& row : link.m_panes) {
            // A row's text areas as drawn (their shift included), then its buttons.
            std::vector<UI_rect> texts;
            for (const auto& area : row.m_areas) {
                if (area->isBreak())
                    continue;
                UI_rect drawn;
                area->getBounds(drawn);
                if (area->m_uicmd == kCommandControlCancel) {
                    ++cancels;
                    // With the preferred width of 540 the middle of Cancel has to lie within one
                    // pixel of 270.
                    EXPECT_NEAR(drawn.x + drawn.width / 2, width / 2, 1.0f) << "Cancel stands centred";
                    EXPECT_GT(drawn.x, 0.0f);
                } else if (area->m_uicmd == kCommandFormClick) {
                    ++buttons;
                    // If a text ends at 220 and the button starts there, its bounds report 219
                    // because of the frame. Adding 1 gives 220, which passes the limit of 219.5;
                    // the half pixel allows for rounding.
                    ASSERT_FALSE(texts.empty()) << "a send button follows its description";
                    // getBounds widens the button by its item's one-pixel frame.
                    for (const UI_rect& text : texts)
                        EXPECT_GE(drawn.x + 1, text.x + text.width - 0.5f) << "the button starts past the text";
                } else if (area->m_uicmd == kCommandNone && area->firstTextItem() != nullptr) {
                    texts.push_back(area->outerBounds(false));
                }
            }
        }
        // The counts keep the checks in the loop from passing merely because no button was met:
        // one Cancel on both panels, and three send buttons only where a workstation is listed.
        EXPECT_EQ(cancels, 1u);
        EXPECT_EQ(buttons, found ? 3u : 0u);
    }
}

}  // namespace
}  // namespace Korvanta::Farcon::link_tests
