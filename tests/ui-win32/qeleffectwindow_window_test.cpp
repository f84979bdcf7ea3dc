// The effect windows of built-in insert effects under a private X server:
// one window per slot, replaced with the slot's effect, closed with their
// document and no other.
#include "ui-win32/qeleffectwindow.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "tests/support/alsa_null_default.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "ui-guis/console/ui_qfx_limiter.h"
#include "ui-guis/console/ui_reverb.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow.h"
#include "ui-win32/qelscorewindow_menus.h"

namespace win = platform::window;

namespace {

// Opens score windows on a scratch document, stores built-in effects in insert slots and follows
// which effect windows appear, are replaced and go. Storing an effect is enough to open its
// window; findEffectWindow looks it up by document, track and slot, and the score window's
// m_panels has to agree with it. The environment registered here belongs to GoogleTest once added,
// so it is not deleted in this code.
const ::testing::Environment* const kAlsaNull = ::testing::AddGlobalTestEnvironment(new Alsa_null_default);

class EffectWindowXTest : public DialogWindowTest {
protected:
    // A track reference that has insert slots.
    static std::uint32_t slotTrack(Score_model& model)
    {
        // The slots are created before the search, because the search goes by their packets in the
        // model's header.
        ensurePluginSlots(model);
        const Core_packet_list& header = model.headerPackets();
        for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
            std::uint32_t ref = 0;
            // Reference 0 is passed over, which leaves 0 free as the answer for no track found;
            // the test asserts against it.
            if (node->m_packet.type() == PACKET_PLUGIN_SETTING &&
                node->m_packet.getUInt32(PROP_TRACK_REFERENCE, ref) == kPacketOk && ref != 0)
                return ref;
        }
        return 0;
    }

    // Declared in the fixture, so these outlive the score windows, which are locals of the test
    // body.
    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
};

}  // namespace

TEST_F(EffectWindowXTest, OneWindowPerSlotReplacedWithItsEffectAndClosedWithItsDocument)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    Score_model& model = window.m_doc->model();
    const std::int32_t id = model.documentId();
    const std::uint32_t track = slotTrack(model);
    ASSERT_NE(track, 0u);
    QelPopupSources& sources = *window.m_popup_sources;

    EXPECT_FALSE(sources.showEffectEditor(id, track, 1)) << "an empty slot has no effect window";
    sources.storeInsertEffect(id, track, 1, true, kEffectReverb);
    QelPanelView* reverb = findEffectWindow(id, track, 1);
    ASSERT_NE(reverb, nullptr);
    // The panel's type tells which effect the window shows. A window pointer alone would not, as a
    // new window may reuse a freed address.
    auto* reverbPanel = dynamic_cast<UI_reverb*>(reverb->panel());
    ASSERT_NE(reverbPanel, nullptr);
    EXPECT_TRUE(reverbPanel->m_square_background);
    EXPECT_EQ(reverbPanel->title(), effectDisplayName(kEffectReverb));
    // The size is awaited because it arrives through the X server.
    ASSERT_TRUE(display->runUntil(
        [&] { return reverb->window()->size().width == 575 && reverb->window()->size().height == 200; }, 5000));

    // The same slot again: the one window, raised.
    EXPECT_TRUE(sources.showEffectEditor(id, track, 1));
    EXPECT_EQ(findEffectWindow(id, track, 1), reverb);
    EXPECT_EQ(window.m_panels.size(), 1u);

    // Another effect in the slot: the reverb's window goes, the limiter's opens.
    sources.storeInsertEffect(id, track, 1, true, kEffectLimiter);
    QelPanelView* limiter = findEffectWindow(id, track, 1);
    ASSERT_NE(limiter, nullptr);
    EXPECT_NE(dynamic_cast<UI_qfx_limiter*>(limiter->panel()), nullptr);
    // Still one panel: the old window was taken off the list when the new one was added.
    EXPECT_EQ(window.m_panels.size(), 1u);
    ASSERT_TRUE(display->runUntil([&] { return limiter->window()->size().width == 200; }, 5000));

    // A second document with a window of its own stays when the first closes.
    QelScoreWindow other;
    ASSERT_TRUE(other.onCreate(*display));
    ASSERT_TRUE(other.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    const std::int32_t otherId = other.m_doc->model().documentId();
    const std::uint32_t otherTrack = slotTrack(other.m_doc->model());
    // Another slot number in another document, so the lookups for the two windows share neither
    // document nor slot.
    other.m_popup_sources->storeInsertEffect(otherId, otherTrack, 3, true, kEffectReverb);
    ASSERT_NE(findEffectWindow(otherId, otherTrack, 3), nullptr);

    // One answer for the one document about to close, whose stored effects count as unsaved
    // changes.
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
    EXPECT_EQ(findEffectWindow(id, track, 1), nullptr);
    EXPECT_TRUE(window.m_panels.empty());
    QelPanelView* kept = findEffectWindow(otherId, otherTrack, 3);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(other.m_panels.count(kept), 1u);

    // Its close box unlists it.
    win::Window* keptWindow = kept->window();
    keptWindow->listener()->onCloseRequest(*keptWindow);
    ASSERT_TRUE(display->runUntil([&] { return findEffectWindow(otherId, otherTrack, 3) == nullptr; }, 5000));
    // Assigned afresh for the second document, which has unsaved changes of its own.
    prompts.answers = {QelAnswer::No};
    other.closeDocument(kCloseKeepWindow);
}
