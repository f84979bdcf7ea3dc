/*
 * Runs a UI_arrangio_link against fake workstations, a fake host and fake transfers, from
 * discovery to the clean-up of its exchange folder. A workstation is listed and chosen first;
 * setMode then starts a send, which renders through m_host and announces its files with a
 * PushFiles message once the render has ended. Local audio first asks the workstation for a
 * folder, while a remote workstation fetches the files through the link's request handler. The
 * tests share the fixture's m_host, m_view, m_transfers and m_folder. Clearing m_host.rendering
 * lets a send leave the bouncing state, so what must hold during the render is checked before
 * that.
 */
#include "tests/platform/crash_log_test_access.h"
#include "tests/ui/services/arrangio_link_fakes.h"

#include <gtest/gtest.h>

namespace Korvanta::Farcon::link_tests {
namespace {

TEST_F(ArrangioLinkTest, ListsOnlyOtherWorkstationsOnceEach)
{
    UI_arrangio_link& link = open();
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateNoWorkstation);
    EXPECT_EQ(link.title(), u"Send to Arrangio");
    EXPECT_EQ(link.preferredWidth(), 540);
    EXPECT_EQ(link.preferredHeight(), 400);
    // Neither of these two is listed: one announces the application name the link itself sends
    // under, the other gives its category in lower case.
    FakeWorkstation otherScrivo("Scrivo/Main", "DAW", "s1");
    FakeWorkstation lowerCase("Mixer/Main", "daw", "m1");
    settle();
    EXPECT_TRUE(link.servers().empty());
    // An ignored announcement with nothing listed leaves state 0.
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateNoWorkstation);

    // Cleared so that the flag seen below can only have been set by the discovery that follows.
    link.m_want_host_relayout = false;
    // Held by pointer, as are two of the later ones, so that the test can end each of them at a
    // chosen moment while the others stay announced.
    auto first = std::make_unique<FakeWorkstation>();
    discover(1);
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateReady);
    EXPECT_TRUE(link.m_want_host_relayout);
    EXPECT_STREQ(link.servers()[0].applicationName, "Arrangio");

    // The same pid at the same location: still one.
    FakeWorkstation again("Arrangio/Second", "DAW", "ar5");
    // The count is expected to stay at one, so there is no change to wait for; the network gets
    // its passes first and the list is checked afterwards.
    settle();
    EXPECT_EQ(link.servers().size(), 1u);

    // The same pid on another computer is another workstation; with two
    // listed an announcement only asks for an overlay redraw.
    link.m_want_host_relayout = false;
    link.m_requests = {};
    // The view knows the id before the announcement is replayed.
    auto far = std::make_unique<FakeWorkstation>("Arrangio/Far", "DAW", "ar5");
    m_view.remote.insert(far->id);
    discover(2);
    // The panel already shows its list once the first workstation is there, so a further one needs
    // no new layout from the host.
    EXPECT_FALSE(link.m_want_host_relayout);
    EXPECT_TRUE(link.m_requests.m_overlay_dirty);
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateReady);
    auto third = std::make_unique<FakeWorkstation>("Arrangio/Third", "DAW", "ar4");
    discover(3);
    EXPECT_FALSE(link.m_want_host_relayout);

    // Leaving: state 0 only when the last one goes.
    first.reset();
    // Three were listed and one has left, so the state has to stay ready with the two that remain.
    discover(2);
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateReady);
    far.reset();
    third.reset();
    discover(0);
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateNoWorkstation);
    EXPECT_TRUE(logged(u"Farcon::addServer"));
    EXPECT_TRUE(logged(u"Farcon::removeServer"));
}

// Each link registers under an id of its own and keeps its own list and folder, so one
// announcement has to reach both of them.
TEST_F(ArrangioLinkTest, TwoOpenLinksListTheWorkstationsEachForItself)
{
    UI_arrangio_link& first = open();
    UI_arrangio_link second(m_host, &m_view, &m_transfers);
    second.setTemporaryFolder(m_folder);
    second.prepareExchange(u"Other");
    second.buildContents(nullptr, nullptr);
    // An id of 0 means that the link is not registered with the network.
    EXPECT_NE(first.handlerId(), 0);
    EXPECT_NE(second.handlerId(), 0);
    EXPECT_NE(first.handlerId(), second.handlerId());
    EXPECT_NE(first.exchangeFolder(), second.exchangeFolder());
    FakeWorkstation workstation;
    ASSERT_TRUE(passUntil([&] {
        // The second link belongs to this test and not to the fixture, so it is refreshed here
        // each time the condition is checked.
        second.refresh();
        return first.servers().size() == 1 && second.servers().size() == 1;
    }));
    EXPECT_EQ(second.state(), UI_arrangio_link::kStateReady);
}

TEST_F(ArrangioLinkTest, ALinkMadeBeforeTheNetworkRanRegistersWhenItStarts)
{
    // Nothing else keeps the network running (no remote control).
    ASSERT_EQ(net().shutdown(), kResultOk);
    // Made by hand and not through open(), because the construction has to happen while the
    // network is down.
    m_link = std::make_unique<UI_arrangio_link>(m_host, &m_view, &m_transfers);
    EXPECT_EQ(m_link->handlerId(), 0);
    m_link->setTemporaryFolder(m_folder);
    m_link->prepareExchange(u"Song");
    m_link->buildContents(nullptr, nullptr);
    // Building the contents has registered the link, before the test itself calls startup below.
    EXPECT_NE(m_link->handlerId(), 0);
    ASSERT_EQ(net().startup(0), kResultOk);
    FakeWorkstation workstation;
    m_view.remote.insert(workstation.id);
    discover(1);
    choose(workstation.id);
    m_link->setMode(UI_arrangio_link::kSendMidi);
    settle();
    m_host.rendering = false;
    ASSERT_TRUE(passUntil([&] { return workstation.last("PushFiles") != nullptr; }));
    // The sender of the push has to be the id given late, since a workstation addresses its
    // fetches to that id.
    EXPECT_EQ(workstation.received.back().sender, m_link->handlerId());
}

TEST_F(ArrangioLinkTest, OnlyLocalAudioAsksForALocation)
{
    // Two places and three kinds make six combinations. The one left out, local audio, is the one
    // that asks for a location and has a test of its own.
    const struct {
        bool remote;
        std::int32_t kind;
    } rows[] = {{true, UI_arrangio_link::kSendAudio},
                {true, UI_arrangio_link::kSendMidi},
                {true, UI_arrangio_link::kSendScore},
                {false, UI_arrangio_link::kSendMidi},
                {false, UI_arrangio_link::kSendScore}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "remote " << row.remote << " kind " << row.kind);
        // A fresh host forgets the bounces of the row before, so the list below holds this row's
        // single render. The previous link is already gone at this point.
        m_host = FakeHost();
        FakeWorkstation workstation;
        UI_arrangio_link& link = openWith(workstation, row.remote);
        link.setMode(row.kind);
        EXPECT_EQ(link.state(), UI_arrangio_link::kStateBouncing);
        EXPECT_EQ(link.statusText(), u"Bouncing");
        settle();
        EXPECT_EQ(m_host.bounces, std::vector<std::int32_t>{row.kind});
        m_host.rendering = false;
        ASSERT_TRUE(passUntil([&] { return workstation.last("PushFiles") != nullptr; }));
        // PushFiles as the sole message shows that no FileLocationQuery went out before it.
        EXPECT_EQ(workstation.ids(), std::vector<std::string>{"PushFiles"});
        const MessageAttributes& push = *workstation.last("PushFiles");
        // Audio is described by a .tapelog file, MIDI and score both by a .scrivex file. The path
        // begins with the dated folder name and not with a place on disk.
        const std::string main =
            row.kind == UI_arrangio_link::kSendAudio ? "2026-12-14 Song/Song.tapelog" : "2026-12-14 Song/Song.scrivex";
        EXPECT_STREQ(push.getString("primaryFile"), main.c_str());
        // The attribute is absent, not present with the value 0.
        EXPECT_EQ(push.find("localExchange"), nullptr);
        EXPECT_STREQ(push.getString("senderName"), "Scrivo");
        ASSERT_NE(push.getQueue("assetList"), nullptr);
        // A score without plug-in instruments: an empty list.
        EXPECT_EQ(push.getQueue("assetList")->count(), row.kind == UI_arrangio_link::kSendAudio ? 1 : 0);
        EXPECT_EQ(link.state(), UI_arrangio_link::kStateContacting);
        EXPECT_EQ(link.statusText(), u"Contacting Arrangio...");
        // The link goes before the workstation it has chosen, which ends with this pass. The
        // remote ids are cleared as well, so that none left over can mark the local workstation of
        // a later row as remote.
        m_link.reset();
        m_view.remote.clear();
    }
}

TEST_F(ArrangioLinkTest, ARemoteSendIsFetchedThenItsFolderRemoved)
{
    FakeWorkstation workstation;
    UI_arrangio_link& link = openWith(workstation, true);
    // The merge wish is taken from the attached checkbox here, not from setMerge: checked becomes
    // a mergeRequest of 1 in the push.
    auto checkbox = std::make_shared<UI_control_checkbox>(nullptr, 0, u"Merge");
    checkbox->setChecked(true);
    link.setMergeCheckbox(checkbox);
    // Copied before the send, because the check for the removed folder needs the path after the
    // link has finished with it.
    const std::filesystem::path folder = link.exchangeFolder();
    link.setMode(UI_arrangio_link::kSendAudio);
    settle();
    m_host.rendering = false;
    ASSERT_TRUE(passUntil([&] { return workstation.last("PushFiles") != nullptr; }));
    const MessageAttributes& push = *workstation.last("PushFiles");
    EXPECT_EQ(push.getInt("mergeRequest"), 1);
    const auto* assets = push.getQueue("assetList");
    ASSERT_NE(assets, nullptr);
    ASSERT_EQ(assets->count(), 1);
    EXPECT_STREQ(assets->at(0)->stringValue(), "2026-12-14 Song/Media/Flute.wav");
    // Nothing fetched yet: the link waits at "Contacting".
    settle();
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateContacting);
    // The host learns the merge choice only when the send is complete, so it has no value while
    // the link waits.
    EXPECT_FALSE(m_host.merge.has_value());

    // Both fetches are under way before the first wait. They use the names from the push
    // unchanged, as the link has to recognise its own names.
    auto main = workstation.fetch(link.handlerId(), push.getString("primaryFile"));
    auto flute = workstation.fetch(link.handlerId(), assets->at(0)->stringValue());
    // The transferring state may already be over when the condition is checked, so a finished main
    // file is accepted in its place.
    ASSERT_TRUE(passUntil([&] { return link.state() == UI_arrangio_link::kStateTransferring || main->done; }));
    ASSERT_TRUE(passUntil([&] { return main->done && flute->done; }));
    EXPECT_EQ(main->bytes, "session");
    EXPECT_EQ(flute->bytes, "RIFF flute");
    // The link asks for its window to be closed by itself once the files are served; nobody
    // presses a button.
    ASSERT_TRUE(passUntil([&] { return link.m_requested_command == kCommandCloseWindow; }));
    EXPECT_EQ(link.statusText(), u"Transfer complete");
    EXPECT_EQ(m_host.merge, std::optional<bool>(true));
    EXPECT_FALSE(std::filesystem::exists(folder));
    // The product's level stays.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / UI_arrangio_link::kApplicationId));
}

// The order matters here: query, reply, render, push. The render writes straight into the folder
// that the workstation named, so it must not begin before the reply.
TEST_F(ArrangioLinkTest, ALocalAudioSendRendersIntoTheWorkstationsFolder)
{
    FakeWorkstation workstation;
    UI_arrangio_link& link = openWith(workstation, false);
    // Taken now, because the reply makes exchangeFolder() return the workstation's folder instead.
    const std::filesystem::path temporary = link.exchangeFolder();
    link.setMode(UI_arrangio_link::kSendAudio);
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateLocationQuery);
    EXPECT_EQ(link.statusText(), u"Location query...");
    ASSERT_TRUE(passUntil([&] { return workstation.last("FileLocationQuery") != nullptr; }));
    const MessageAttributes& query = *workstation.last("FileLocationQuery");
    EXPECT_STREQ(query.getString("primaryFile"), "2026-12-14 Song/Song.tapelog");
    EXPECT_EQ(query.getInt("mergeRequest"), 0);
    EXPECT_STREQ(query.getString("senderName"), "Scrivo");
    // No reply: it waits, with no time-out.
    settle();
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateLocationQuery);
    // Nothing may be rendered while the target folder is still unknown.
    EXPECT_TRUE(m_host.bounces.empty());

    const std::filesystem::path exchange = m_folder / "Exchange";
    // The folder itself has to exist before the reply is sent, or the link ignores the reply. The
    // Media and Presets folders below it are made by the link.
    std::filesystem::create_directory(exchange);
    workstation.replyLocation(link.handlerId(), exchange.string());
    ASSERT_TRUE(passUntil([&] { return link.state() == UI_arrangio_link::kStateBouncing; }));
    EXPECT_TRUE(link.locationKnown());
    EXPECT_EQ(link.exchangeFolder(), exchange);
    EXPECT_EQ(link.mediaFolder(), exchange / "Media");
    EXPECT_TRUE(std::filesystem::is_directory(exchange / "Presets"));
    settle();
    EXPECT_TRUE(std::filesystem::exists(exchange / "Media/Flute.wav"));
    m_host.rendering = false;
    ASSERT_TRUE(passUntil([&] { return workstation.last("PushFiles") != nullptr; }));
    const MessageAttributes& push = *workstation.last("PushFiles");
    // For a local exchange the main file is named by its full path on disk, without the dated
    // folder name a remote push carries.
    EXPECT_EQ(push.getString("primaryFile"), (exchange / "Song.tapelog").string());
    EXPECT_EQ(push.getInt("localExchange"), 1);
    // There is no list at all here, in contrast to the empty list of a remote send without audio.
    EXPECT_EQ(push.getQueue("assetList"), nullptr);
    EXPECT_TRUE(link.transferStarted());
    // In contrast to a remote send, no file has to be fetched through the link for the send to
    // finish.
    ASSERT_TRUE(passUntil([&] { return link.m_requested_command == kCommandCloseWindow; }));
    EXPECT_EQ(link.statusText(), u"Transfer complete");
    EXPECT_EQ(m_host.merge, std::optional<bool>(false));
    // The workstation's folder is kept; the unused temporary one stays too.
    EXPECT_TRUE(std::filesystem::exists(exchange / "Media/Flute.wav"));
    EXPECT_TRUE(std::filesystem::exists(exchange / "Song.tapelog"));
    EXPECT_TRUE(std::filesystem::is_directory(temporary));
}

// A reply is judged first by its sender and then by the folder it names. Only one that passes both
// moves the exchange folder; after any other, the link keeps its temporary one.
TEST_F(ArrangioLinkTest, OnlyTheChosenWorkstationMovesTheFolder)
{
    FakeWorkstation chosen;
    FakeWorkstation other("Arrangio/Other", "DAW", "ar4");
    UI_arrangio_link& link = open();
    discover(2);
    choose(chosen.id);
    const std::filesystem::path temporary = link.exchangeFolder();
    // A MIDI send to the chosen one, bouncing (state 3).
    link.setMode(UI_arrangio_link::kSendMidi);
    settle();
    ASSERT_EQ(link.state(), UI_arrangio_link::kStateBouncing);
    // Both folders exist before any reply, so the first one is turned down for its sender alone
    // and not for its path.
    std::filesystem::create_directory(m_folder / "Theirs");
    std::filesystem::create_directory(m_folder / "Mine");
    other.replyLocation(link.handlerId(), (m_folder / "Theirs").string());
    settle();
    EXPECT_FALSE(link.locationKnown());
    EXPECT_EQ(link.exchangeFolder(), temporary);
    EXPECT_TRUE(logged(u"Ignored a FileLocationReply from another sender"));

    // The chosen one's replies: only an existing absolute folder without "..".
    platform::CrashLog_test_access::clear();
    // The second path would lead to the existing folder "Theirs", so it is the ".." in the text
    // that rules it out. The third is absolute and plain but names nothing on disk.
    for (const std::string& bad :
         {std::string("relative/folder"), (m_folder / "Mine/../Theirs").string(), (m_folder / "Missing").string()}) {
        chosen.replyLocation(link.handlerId(), bad);
        settle();
        EXPECT_FALSE(link.locationKnown()) << bad;
        EXPECT_EQ(link.exchangeFolder(), temporary) << bad;
    }
    EXPECT_TRUE(logged(u"Ignored a FileLocationReply naming no existing absolute folder"));
    chosen.replyLocation(link.handlerId(), "");
    settle();
    EXPECT_FALSE(link.locationKnown());
    // The link has not created the missing folder in order to accept it.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Missing"));

    // Outside state 2 it still moves the folder.
    EXPECT_NE(link.state(), UI_arrangio_link::kStateLocationQuery);
    // The same sender is accepted after its earlier bad replies: a refused reply leaves nothing
    // behind that would block a later one.
    chosen.replyLocation(link.handlerId(), (m_folder / "Mine").string());
    ASSERT_TRUE(passUntil([&] { return link.locationKnown(); }));
    EXPECT_EQ(link.exchangeFolder(), m_folder / "Mine");
    EXPECT_EQ(link.presetsFolder(), m_folder / "Mine/Presets");
    // A local exchange is not removed.
    link.removeExchangeFolder();
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "Mine/Media"));
}

TEST_F(ArrangioLinkTest, CancelWhileBouncingStopsTheRenderAndSendsNothing)
{
    FakeWorkstation workstation;
    UI_arrangio_link& link = openWith(workstation, true);
    // Set to true so that the missing value at the end shows the host was never told, even though
    // there was a choice to hand over.
    link.setMerge(true);
    link.setMode(UI_arrangio_link::kSendScore);
    settle();
    ASSERT_EQ(m_host.bounces, std::vector<std::int32_t>{UI_arrangio_link::kSendScore});
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateBouncing);
    link.onCancel();
    EXPECT_EQ(m_host.cancels, 1);
    EXPECT_EQ(link.m_requested_command, kCommandCloseWindow);
    // The render ends only after the cancel. If the link still held on to the send, this would be
    // the moment at which it pushed the files.
    m_host.rendering = false;
    m_link.reset();
    // The link no longer exists, so the network is run directly for a few passes, to let a message
    // still in its queues arrive.
    for (int k = 0; k < 6; ++k)
        net().process();
    EXPECT_TRUE(workstation.received.empty());
    // A cancelled send leaves the window's merge flag as it was.
    EXPECT_FALSE(m_host.merge.has_value());
}

TEST_F(ArrangioLinkTest, CancelWhileTransferringStopsTheWorkstationsTransfers)
{
    FakeWorkstation workstation;
    UI_arrangio_link& link = openWith(workstation, false);
    link.setMerge(true);
    const std::filesystem::path exchange = m_folder / "Exchange";
    std::filesystem::create_directory(exchange);
    link.setMode(UI_arrangio_link::kSendAudio);
    // The reply is sent without waiting for the query, because only the bouncing state that
    // follows matters to this test.
    workstation.replyLocation(link.handlerId(), exchange.string());
    ASSERT_TRUE(passUntil([&] { return link.state() == UI_arrangio_link::kStateBouncing; }));
    // Set before the render ends. With no busy transfer the send could pass through the
    // transferring state to its end, leaving nothing to cancel.
    m_transfers.busy = true;
    m_host.rendering = false;
    ASSERT_TRUE(passUntil([&] { return link.state() == UI_arrangio_link::kStateTransferring; }));
    EXPECT_EQ(link.statusText(), u"Transferring files...");
    settle();
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateTransferring);
    link.onCancel();
    // One cancel, addressed by the id of the chosen workstation.
    EXPECT_EQ(m_transfers.cancels, (std::vector<std::pair<std::int32_t, std::int32_t>>{{workstation.id, 1}}));
    EXPECT_EQ(link.m_requested_command, kCommandCloseWindow);
    // The render is over by now, so the host has nothing to stop.
    EXPECT_EQ(m_host.cancels, 0);
    EXPECT_FALSE(m_host.merge.has_value());
    // Cancel before a send only closes the panel.
    m_transfers.cancels.clear();
    // A separate link that has never begun a send; with the recorded cancels cleared above, any
    // new entry would come from it.
    UI_arrangio_link idle(m_host, &m_view, &m_transfers);
    idle.onCancel();
    EXPECT_EQ(idle.m_requested_command, kCommandCloseWindow);
    EXPECT_TRUE(m_transfers.cancels.empty());
    EXPECT_EQ(m_host.cancels, 0);
}

TEST_F(ArrangioLinkTest, AnotherBounceRunningShowsTheWarningAndSendsNothing)
{
    FakeWorkstation workstation;
    UI_arrangio_link& link = openWith(workstation, false);
    // The host is already busy before the link asks for anything, so this render cannot be its
    // own. The send is refused at once with an alert and the state does not move.
    m_host.rendering = true;
    link.setMode(UI_arrangio_link::kSendAudio);
    EXPECT_EQ(link.m_requested_command, kCommandAlertPopup);
    EXPECT_EQ(link.m_alert_caption, u"Please wait...");
    EXPECT_EQ(link.m_alert_text, u"Another score is bouncing, try again after the other bounce to disk is complete.");
    EXPECT_EQ(link.m_alert_extra, u"OK");
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateReady);
    settle();
    EXPECT_TRUE(workstation.received.empty());
    EXPECT_TRUE(m_host.bounces.empty());
    // Other values are no send.
    m_host.rendering = false;
    // The kinds run from 1 to 3, so 4 and 0 lie just outside on either side. The host was made
    // idle first, as otherwise the busy check could hide how these values are treated.
    link.setMode(4);
    link.setMode(0);
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateReady);
}

TEST_F(ArrangioLinkTest, AnAnnouncementDuringASendResetsTheState)
{
    FakeWorkstation workstation;
    UI_arrangio_link& link = openWith(workstation, true);
    link.setMode(UI_arrangio_link::kSendMidi);
    settle();
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateBouncing);
    // This workstation is not listed, as it carries the link's own application name, and yet its
    // announcement puts the state back. With one workstation listed the state becomes ready and
    // not 0.
    FakeWorkstation ignored("Scrivo/Main", "DAW", "s2");
    ASSERT_TRUE(passUntil([&] { return link.state() == UI_arrangio_link::kStateReady; }));
    // The running bounce is not stopped by it.
    EXPECT_EQ(m_host.cancels, 0);
}

TEST_F(ArrangioLinkTest, AFailedExchangeFolderRefusesTheSend)
{
    // The temporary folder is a file: nothing can be made under it.
    writeFile(m_folder / "file", "x");
    // Made by hand, because the temporary folder has to be a path under which no directory can be
    // created.
    m_link = std::make_unique<UI_arrangio_link>(m_host, &m_view);
    m_link->setTemporaryFolder(m_folder / "file");
    m_link->prepareExchange(u"Song");
    EXPECT_TRUE(logged(u"Error creating bounce directories: "));
    EXPECT_TRUE(m_link->exchangeFolder().empty());
    // The base name is left empty together with the folder, so a failed preparation leaves no
    // half-filled exchange.
    EXPECT_TRUE(m_link->baseName().empty());
    m_link->buildContents(nullptr, nullptr);
    FakeWorkstation workstation;
    discover(1);
    // A workstation is found and chosen, which leaves the missing folder as the one reason for the
    // refusal.
    choose(workstation.id);
    m_link->setMode(UI_arrangio_link::kSendMidi);
    EXPECT_EQ(m_link->state(), UI_arrangio_link::kStateReady);
    EXPECT_TRUE(logged(u"The send was refused: there is no exchange folder"));
    settle();
    EXPECT_TRUE(m_host.bounces.empty());
    EXPECT_TRUE(workstation.received.empty());
}

TEST_F(ArrangioLinkTest, PreparesAFreshFolderUnderTheProductsLevel)
{
    UI_arrangio_link& link = open();
    const std::filesystem::path folder = link.exchangeFolder();
    // The folder lies two levels down: the temporary folder, then the product's level, then a
    // folder for this one link. Removing the last leaves the other two in place.
    EXPECT_EQ(folder.parent_path(), m_folder / UI_arrangio_link::kApplicationId);
    EXPECT_EQ(folder.filename().string().size(), 19u);
    EXPECT_EQ(link.mediaFolder(), folder / "Media");
    EXPECT_EQ(link.presetsFolder(), folder / "Presets");
    EXPECT_TRUE(std::filesystem::is_directory(link.mediaFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(link.presetsFolder()));
    EXPECT_EQ(link.baseName(), u"Song");
    EXPECT_EQ(link.audioExtension(), u".wav");
    // This name serves in requests and messages and is not the one on disk: it has 10 + 1 + 4 = 15
    // characters, the folder's own name 19.
    EXPECT_EQ(link.datedFolderName(), "2026-12-14 Song");
    const struct {
        std::int32_t kind;
        const char* name;
    } rows[] = {
        {1, "2026-12-14 Song/Song.tapelog"}, {2, "2026-12-14 Song/Song.scrivex"}, {3, "2026-12-14 Song/Song.scrivex"}};
    FakeWorkstation workstation;
    // Remote, so that kind 1 starts like the other two and does not ask for a location first.
    m_view.remote.insert(workstation.id);
    discover(1);
    choose(workstation.id);
    for (const auto& row : rows) {
        link.setMode(row.kind);
        EXPECT_EQ(link.exchangeFileName(), row.name) << row.kind;
        // Ends the send just begun, so that the next kind does not start on top of a running one.
        link.onCancel();
    }
    // A second link makes another folder.
    UI_arrangio_link second(m_host, &m_view);
    second.setTemporaryFolder(m_folder);
    second.prepareExchange(u"Song");
    EXPECT_NE(second.exchangeFolder(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(second.exchangeFolder()));
}

// The bytes a handler reads, all blocks.
std::string readAll(IFileRequestHandler* handler)
{
    std::string bytes;
    FileDataRecord block;
    // The bytes are added before the status is looked at, so the last block counts too. A failed
    // read ends the loop and keeps what was read up to then.
    do {
        if (!handler->readBlock(block))
            break;
        bytes.append(reinterpret_cast<const char*>(block.data), block.length);
    } while (block.status == kBlockMore);
    // Called after a failed read as well, and as the last use of the handler.
    handler->finished();
    return bytes;
}

// A request is matched by its last name against the files directly inside the exchange, Media and
// Presets folders. The directories in front of that name are not followed.
TEST_F(ArrangioLinkTest, ServesOnlyFilesDirectlyInsideTheThreeFolders)
{
    UI_arrangio_link& link = open();
    writeFile(link.exchangeFolder() / "Song.tapelog", "session");
    writeFile(link.exchangeFolder() / "notes.txt", "notes");
    writeFile(link.mediaFolder() / "Piano.wav", "piano");
    writeFile(link.presetsFolder() / "300.fxb", "bank");
    writeFile(link.exchangeFolder() / "empty.wav", "");
    writeFile(m_folder / "secret.txt", "secret");
    // The link lies inside Media but points to a file outside the three folders, so its name is
    // found and opening it is still refused.
    std::filesystem::create_symlink(m_folder / "secret.txt", link.mediaFolder() / "link.wav");
    // "../../notes.txt" is served because "notes.txt" lies in the exchange folder.
    // "../../secret.txt" finds nothing: that file exists in the temporary folder, where no lookup
    // goes.
    const struct {
        const char* request;
        const char* bytes;  // null: refused
        const char16_t* log;  // null: refused silently, or served
    } rows[] = {
        {"2026-12-14 Song/Song.tapelog", "session", nullptr},
        {"2026-12-14 Song/Media/Piano.wav", "piano", nullptr},
        {"2026-12-14 Song/./Presets/300.fxb", "bank", nullptr},
        {"../../notes.txt", "notes", nullptr},
        {"../../secret.txt", nullptr, u"UI_arrangio_link couldn't find file: "},
        {"2026-12-14 Song/Media", nullptr, u"Error retrieving file: "},
        {"2026-12-14 Song/empty.wav", nullptr, nullptr},
        {"2026-12-14 Song/Media/link.wav", nullptr, u"UI_arrangio_link couldn't open filestream: "},
        {"a/..", nullptr, u"UI_arrangio_link couldn't find file: "},
        {"", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request);
        // Emptied for each row, so that a message belongs to the request just made and the silent
        // rows can be checked for an empty log.
        platform::CrashLog_test_access::clear();
        IFileRequestHandler* handler = link.openForRead(row.request, false);
        if (row.bytes != nullptr) {
            ASSERT_NE(handler, nullptr);
            EXPECT_EQ(readAll(handler), row.bytes);
        } else {
            EXPECT_EQ(handler, nullptr);
        }
        if (row.log != nullptr)
            EXPECT_TRUE(logged(row.log));
        else
            EXPECT_TRUE(platform::CrashLog::instance().entries().empty());
    }
    // A served file marks the transfer as started.
    EXPECT_TRUE(link.transferStarted());
    // Reading is the one operation the handler offers. The others return null or false, and the
    // file has to outlast the delete and rename attempts.
    EXPECT_EQ(link.openForWrite("x", false), nullptr);
    EXPECT_EQ(link.listDirectory("", "*"), nullptr);
    EXPECT_FALSE(link.deleteFile("2026-12-14 Song/Song.tapelog"));
    EXPECT_FALSE(link.renameFile("2026-12-14 Song/Song.tapelog", "x"));
    EXPECT_TRUE(std::filesystem::exists(link.exchangeFolder() / "Song.tapelog"));
}

TEST_F(ArrangioLinkTest, OnlyTheChosenWorkstationMayFetchAndNothingElse)
{
    FakeWorkstation chosen;
    FakeWorkstation other("Arrangio/Other", "DAW", "ar4");
    m_view.remote = {chosen.id, other.id};
    UI_arrangio_link& link = open();
    discover(2);
    choose(chosen.id);
    link.setMode(UI_arrangio_link::kSendMidi);
    settle();
    m_host.rendering = false;
    // The push has to be out first: from then on the file exists and the link waits in the
    // contacting state, so a refusal is not due to a missing file.
    ASSERT_TRUE(passUntil([&] { return chosen.last("PushFiles") != nullptr; }));
    const char* main = "2026-12-14 Song/Song.scrivex";
    // The request names the right handler and the right file; only the sender differs.
    auto stolen = other.fetch(link.handlerId(), main);
    ASSERT_TRUE(passUntil([&] { return stolen->done; }));
    EXPECT_EQ(stolen->status, kBlockFailed);
    EXPECT_TRUE(stolen->bytes.empty());
    // A refused fetch must not count as the start of the transfer.
    EXPECT_EQ(link.state(), UI_arrangio_link::kStateContacting);

    // The chosen workstation may only read.
    const std::int32_t refusedCommands[] = {kCommandStore, kCommandList, kCommandDelete, kCommandRename};
    for (const std::int32_t command : refusedCommands) {
        auto attempt = chosen.fetch(link.handlerId(), main, command, "renamed.scrivex");
        ASSERT_TRUE(passUntil([&] { return attempt->done; })) << command;
        EXPECT_EQ(attempt->status, kBlockFailed) << command;
    }
    EXPECT_TRUE(std::filesystem::exists(link.exchangeFolder() / "Song.scrivex"));
    EXPECT_FALSE(std::filesystem::exists(link.exchangeFolder() / "renamed.scrivex"));
    // Of the commands sent with the chosen workstation's id, this one reads, so it is served, and
    // the bytes arrive as the file's own text.
    auto fetched = chosen.fetch(link.handlerId(), main, kCommandRetrieveZipped);
    ASSERT_TRUE(passUntil([&] { return fetched->done; }));
    EXPECT_EQ(fetched->bytes, "notes");
}

}  // namespace
}  // namespace Korvanta::Farcon::link_tests
