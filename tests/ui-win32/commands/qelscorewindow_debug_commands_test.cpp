// The Debug menu's commands on an open document: the display switches, the
// switches stored as the document's default, the rebuild, the first layout
// view pickled and read back, and a merge whose parts do not match.
#include "ui-win32/window/qelscorewindow.h"

#include "app/app_startup.h"
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own window on a scratch copy of the demo score, sends it menu commands by
// number through onCommand, and then reads the result from the model, the packets or the window's
// display state. The helpers read the stored header packets directly, so a test sees what would be
// kept with the document and not just what the window shows.
class DebugCommandsTest : public ::testing::Test {
protected:
    // The layout archives' object classes, as the program registers them.
    static void SetUpTestSuite() { startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER)); }
    void SetUp() override
    {
        // With the launch screen marked as already shown, opening the window's document is the
        // only thing that happens here. A failed ASSERT in SetUp keeps the test body from running.
        resetLaunchScreenShown(true);
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    }
    Score_model& model() { return window.document()->model(); }
    // Takes the first document packet in the header and reads its debugging flags. The result
    // 0xFFFFFFFF means that the header has no document packet, which is kept apart from stored
    // flags of 0.
    std::uint32_t storedFlags()
    {
        const Core_packet_list& header = model().headerPackets();
        for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next)
            if (node->m_packet.type() == PACKET_DOCUMENT) {
                std::uint32_t flags = 0;
                node->m_packet.getUInt32(PROP_DEBUGGING_FLAGS, flags);
                return flags;
            }
        return 0xFFFFFFFF;
    }
    // Finds the layout pickle whose id equals the view's index. The getters return 0 on success,
    // so a packet lacking the type or the id is passed over instead of matching the initial 0 of
    // id. The pointer leads into the model's own list and lasts only as long as that node does.
    Core_packet* layoutPickle(std::uint32_t view)
    {
        Core_packet_list& header = model().headerPackets();
        for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
            std::uint16_t type = 0;
            std::uint32_t id = 0;
            if (node->m_packet.type() == PACKET_PICKLE && node->m_packet.getEnumCode(PROP_PICKLE_TYPE, type) == 0 &&
                type == ENUM_PICKLE_TYPE_LAYOUT && node->m_packet.getUInt32(PROP_PICKLE_ID, id) == 0 && id == view)
                return &node->m_packet;
        }
        return nullptr;
    }
    // Returns a copy, so later commands cannot change what a test has kept. The result is empty
    // both when the packet is absent and when it holds no data.
    std::vector<std::uint8_t> pickleBytes()
    {
        std::vector<std::uint8_t> bytes;
        if (const Core_packet* packet = layoutPickle(0))
            packet->getUInt8Vector(PROP_PICKLE_DATA, bytes);
        return bytes;
    }

    // The folder, prompts and application fakes are declared before the window, so they are
    // constructed first and destroyed after it.
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    QelScoreWindow window;
};

TEST_F(DebugCommandsTest, ObjectsSwitchesFlagsZeroAndOneTogether)
{
    // A reference to the live switches, so each check below reads the state after the latest
    // command.
    const UI_debug_options& flags = window.uiState().modes().debug();
    window.onCommand(32787);
    EXPECT_TRUE(flags.m_show_object_bounds);
    EXPECT_TRUE(flags.m_show_conn_bounds);
    window.onCommand(32787);
    EXPECT_FALSE(flags.m_show_object_bounds);
    EXPECT_FALSE(flags.m_show_conn_bounds);
    window.onCommand(32801);
    EXPECT_TRUE(flags.m_show_system_bounds) << "Systems";
}

TEST_F(DebugCommandsTest, FlagsZeroOneAndTenAreStoredAs1027InOneUndoStep)
{
    // 32787 switches flags 0 and 1 and 32813 switches flag 10, so the stored value is 1 + 2 + 1024
    // = 1027.
    window.onCommand(32787);
    window.onCommand(32813);
    // Counted after the switches are set, so the one added step belongs to the storing command
    // alone. The check that follows shows that switching by itself leaves the document unmodified.
    const std::size_t steps = model().undoCount();
    ASSERT_FALSE(window.document()->isModified());
    window.onCommand(32838);
    EXPECT_EQ(storedFlags(), 1027u);
    EXPECT_EQ(model().undoCount(), steps + 1);
    EXPECT_TRUE(window.document()->isModified());
    ASSERT_TRUE(model().undo());
    EXPECT_NE(storedFlags(), 1027u);
}

TEST_F(DebugCommandsTest, RebuildKeepsTheUndoStepsAndTheModifiedMark)
{
    // Storing a flag first gives the document an undo step and a modified mark, without which the
    // rebuild would have nothing to lose.
    window.onCommand(32787);
    window.onCommand(32838);
    const std::size_t steps = model().undoCount();
    ASSERT_TRUE(window.document()->isModified());
    window.onCommand(32776);
    EXPECT_EQ(model().undoCount(), steps);
    EXPECT_TRUE(window.document()->isModified());
}

// Pickle Layout View writes the first view's pages and systems into its
// pickle packet and Unpickle Layout View reads them back; a pickle that does
// not read leaves the view laid out again. Neither is an edit.
TEST_F(DebugCommandsTest, PickleAndUnpickleLayoutViewWriteAndReadTheFirstView)
{
    Core_packet* packet = layoutPickle(0);
    ASSERT_NE(packet, nullptr);
    // With the data removed, the bytes read after the first pickle command can only have come from
    // that command.
    packet->removeProperty(PROP_PICKLE_DATA);
    Score_layout& view = *model().layoutAt(0);
    // This window has no view to lay the score out for.
    ustring error;
    ASSERT_TRUE(pasteupViewOnDumpSurface(model(), 0, error)) << toUtf8(error);
    const std::size_t systems = view.m_systems.size();
    const std::size_t pages = view.m_pages.size();
    // With no systems, the comparisons after the clearing would hold without anything having been
    // read back.
    ASSERT_GT(systems, 0u);
    window.onCommand(32826);
    const std::vector<std::uint8_t> written = pickleBytes();
    ASSERT_FALSE(written.empty());

    // Emptied so that the counts checked next must be produced by the unpickle command.
    view.m_systems.clear();
    view.m_pages.clear();
    window.onCommand(32827);
    EXPECT_EQ(view.m_systems.size(), systems);
    EXPECT_EQ(view.m_pages.size(), pages);
    // Laying the view out again would give the same counts, so pickling a second time and
    // comparing all the bytes is the stricter check.
    window.onCommand(32826);
    EXPECT_EQ(pickleBytes(), written) << "what was read back pickles to the same bytes";

    packet = layoutPickle(0);
    // Keeps the first half, rounded down: 101 bytes would leave 50. The pickle then ends too early
    // to be read.
    std::vector<std::uint8_t> cut(written.begin(), written.begin() + std::ptrdiff_t(written.size() / 2));
    packet->setUInt8Vector(PROP_PICKLE_DATA, cut);
    window.onCommand(32827);
    EXPECT_EQ(view.m_systems.size(), systems) << "laid out again from the packets";
    EXPECT_EQ(view.m_pages.size(), pages);
    EXPECT_EQ(model().undoCount(), 0u);
    EXPECT_FALSE(window.document()->isModified());
}

TEST_F(DebugCommandsTest, AMergeWhosePartsDoNotMatchShowsItsTextAndChangesNothing)
{
    const std::size_t parts = model().partCount();
    // Copies, not references: compared with the model after the merge, they still hold the packets
    // from before it.
    const Core_packet_list header = model().headerPackets();
    const Core_packet_list first = model().partAt(0)->packetList();
    // The path that the scripted file prompt hands to the merge command.
    prompts.openPaths.push_back(utf8StringToWide(SCRIVO_RESOURCES_FOLDER "/demo/evening-promenade.scrivo"));
    window.onCommand(32780);
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_FALSE(prompts.warnings[0].empty());
    EXPECT_EQ(model().partCount(), parts);
    EXPECT_EQ(model().headerPackets(), header);
    EXPECT_EQ(model().partAt(0)->packetList(), first);
    EXPECT_EQ(model().undoCount(), 0u);
}

}  // namespace
