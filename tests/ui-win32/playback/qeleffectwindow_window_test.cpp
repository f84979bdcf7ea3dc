// The effect windows of built-in insert effects under a private X server:
// one window per slot, replaced with the slot's effect, closed with their
// document and no other.
#include "ui-win32/playback/qeleffectwindow.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "tests/playback/quiet_control.h"
#include "tests/support/alsa_null_default.h"
#include "tests/support/window/display_settle.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/window_read_back.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "ui-guis/console/ui_amp_simulator.h"
#include "ui-guis/console/ui_qfx_compressor.h"
#include "ui-guis/console/ui_qfx_eq.h"
#include "ui-guis/console/ui_qfx_limiter.h"
#include "ui-guis/console/ui_reverb.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"

namespace win = platform::window;

namespace {

// Each golden allows under what one step of a knob changes (a sliver of its
// ring and one digit of its value text, some ten pixels): at most six pixels
// of the largest panel's 120,000.
constexpr test_support::PixelTolerance kPanelTolerance{24, 0.00005};

// Keeps every effect update the panels send.
class Effect_recorder final : public Quiet_control {
public:
    // The first argument is left unnamed and dropped, so a recorded call is told apart by its
    // track and slot alone.
    void updateBuiltinEffect(std::int32_t, std::int32_t track, std::int32_t slot,
                             const Score_effect_settings& effect) override
    {
        // The effect arrives by reference and is stored by value, so each entry keeps the settings
        // as they were at that moment, even when the sender changes its own afterwards.
        m_calls.push_back({track, slot, effect});
    }
    struct Call {
        std::int32_t track, slot;
        Score_effect_settings effect;
    };
    // Calls stay in order of arrival, so back() is the latest update. It may only be read once the
    // list is known not to be empty.
    std::vector<Call> m_calls;
};

// GoogleTest takes ownership of the environment and sets it up before the first test runs. The
// constant exists only to make the registration happen during static initialisation; nothing may
// delete through it.
const ::testing::Environment* const kAlsaNull = ::testing::AddGlobalTestEnvironment(new Alsa_null_default);

class EffectWindowXTest : public DialogWindowTest {
protected:
    // A track reference that has insert slots.
    static std::uint32_t slotTrack(Score_model& model)
    {
        // Has to come before the search, which finds a track only through the plugin setting
        // packets in the header.
        ensurePluginSlots(model);
        const Core_packet_list& header = model.headerPackets();
        for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
            std::uint32_t ref = 0;
            // A packet counts only if it is a plugin setting, its track reference can be read, and
            // the reference is not 0. Zero is kept free to mean that no such track was found.
            if (node->m_packet.type() == PACKET_PLUGIN_SETTING &&
                node->m_packet.getUInt32(PROP_TRACK_REFERENCE, ref) == kPacketOk && ref != 0)
                return ref;
        }
        // Callers assert that the result is not 0 before they use it as a track.
        return 0;
    }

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
    Score_model& model = window.document()->model();
    // Document id, track and slot together are the key by which effect windows are found. The id
    // is copied here so that it can still be used for a lookup after the document has closed.
    const std::int32_t id = model.documentId();
    const std::uint32_t track = slotTrack(model);
    ASSERT_NE(track, 0u);
    QelPopupSources& sources = *window.popups().sources();

    EXPECT_FALSE(sources.showEffectEditor(id, track, 1)) << "an empty slot has no effect window";
    // Storing the effect is enough to open its window: nothing calls showEffectEditor between this
    // line and the lookup.
    sources.storeInsertEffect(id, track, 1, true, kEffectReverb);
    QelPanelView* reverb = findEffectWindow(id, track, 1);
    ASSERT_NE(reverb, nullptr);
    auto* reverbPanel = dynamic_cast<UI_reverb*>(reverb->panel());
    ASSERT_NE(reverbPanel, nullptr);
    EXPECT_TRUE(reverbPanel->m_square_background);
    EXPECT_EQ(reverbPanel->title(), effectDisplayName(kEffectReverb));
    // The window reaches its size only as display events are handled, so the test runs the display
    // until the size is right, with 5000 as the limit.
    ASSERT_TRUE(display->runUntil(
        [&] { return reverb->window()->size().width == 575 && reverb->window()->size().height == 200; }, 5000));

    // The same slot again: the one window, raised.
    EXPECT_TRUE(sources.showEffectEditor(id, track, 1));
    // The same pointer, together with a count that is still one, shows that the window was reused
    // and not closed and opened again.
    EXPECT_EQ(findEffectWindow(id, track, 1), reverb);
    EXPECT_EQ(window.panels().openPanels().size(), 1u);

    // Another effect in the slot: the reverb's window goes, the limiter's opens.
    sources.storeInsertEffect(id, track, 1, true, kEffectLimiter);
    // From here on the reverb and reverbPanel pointers are no longer used, since their window has
    // been replaced.
    QelPanelView* limiter = findEffectWindow(id, track, 1);
    ASSERT_NE(limiter, nullptr);
    EXPECT_NE(dynamic_cast<UI_qfx_limiter*>(limiter->panel()), nullptr);
    EXPECT_EQ(window.panels().openPanels().size(), 1u);
    ASSERT_TRUE(display->runUntil([&] { return limiter->window()->size().width == 200; }, 5000));

    // A second document with a window of its own stays when the first closes.
    QelScoreWindow other;
    ASSERT_TRUE(other.onCreate(*display));
    ASSERT_TRUE(other.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    const std::int32_t otherId = other.document()->model().documentId();
    const std::uint32_t otherTrack = slotTrack(other.document()->model());
    // The second window differs from the first in both document id and slot, so the later lookups
    // cannot mistake one for the other.
    other.popups().sources()->storeInsertEffect(otherId, otherTrack, 3, true, kEffectReverb);
    ASSERT_NE(findEffectWindow(otherId, otherTrack, 3), nullptr);

    // The answer is laid ready before the close, so that a question asked during it gets a No and
    // does not hold up the test.
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
    EXPECT_EQ(findEffectWindow(id, track, 1), nullptr);
    EXPECT_TRUE(window.panels().openPanels().empty());
    QelPanelView* kept = findEffectWindow(otherId, otherTrack, 3);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(other.panels().openPanels().count(kept), 1u);

    // Its close box unlists it.
    win::Window* keptWindow = kept->window();
    // The request goes straight to the window's listener, with no pointer input. The window may
    // leave the list only later, hence the wait below, and neither kept nor keptWindow is used
    // again.
    keptWindow->listener()->onCloseRequest(*keptWindow);
    ASSERT_TRUE(display->runUntil([&] { return findEffectWindow(otherId, otherTrack, 3) == nullptr; }, 5000));
    prompts.answers = {QelAnswer::No};
    other.closeDocument(kCloseKeepWindow);
}

// The five panels drawn in their windows; on the reverb a knob dragged and a
// value typed through the server, the packet and the sent values checked.
TEST_F(EffectWindowXTest, PanelsDrawInTheirWindowsAndTakeDragsAndTypedValues)
{
    // Declared before the window, so it outlives it, and registered before the document opens.
    Effect_recorder recorder;
    registerDispatcher(&recorder);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    Score_model& model = window.document()->model();
    const std::int32_t id = model.documentId();
    const std::uint32_t track = slotTrack(model);
    ASSERT_NE(track, 0u);
    const struct {
        std::int32_t kind;
        const char* golden;
    } panels[] = {{kEffectReverb, "effect_panel_reverb.png"},
                  {kEffectAmpSimulator, "effect_panel_amp_simulator.png"},
                  {kEffectEqualizer, "effect_panel_equaliser.png"},
                  {kEffectCompressor, "effect_panel_compressor.png"},
                  {kEffectLimiter, "effect_panel_limiter.png"}};
    for (const auto& panel : panels) {
        // Gives each kind a slot of its own, so that no panel replaces the one before and all five
        // windows stay open. The reverb has to land in slot 1, where the code after the loop looks
        // for it: 3 - 2 = 1.
        const std::int32_t slot = panel.kind - 2;
        window.popups().sources()->storeInsertEffect(id, track, slot, true, panel.kind);
        QelPanelView* view = findEffectWindow(id, track, slot);
        ASSERT_NE(view, nullptr) << panel.kind;
        const int width = int(view->panel()->preferredWidth()), height = int(view->panel()->preferredHeight());
        ASSERT_TRUE(display->runUntil(
            [&] { return view->window()->size().width == width && view->window()->size().height == height; }, 5000));
        test_support::settle(*display);
        // An expectation and not an assertion, so that one panel that differs does not keep the
        // remaining ones from being compared.
        EXPECT_TRUE(matchesPicture(*view->window(), panel.golden, kPanelTolerance)) << panel.golden;
    }

    // The reverb's window alone on the screen, under the pointer.
    for (std::int32_t slot = 2; slot <= 5; ++slot)
        closeEffectWindowsOfSlot(id, track, slot);
    EXPECT_EQ(window.panels().openPanels().size(), 1u);
    QelPanelView* view = findEffectWindow(id, track, 1);
    ASSERT_NE(view, nullptr);
    auto* reverb = dynamic_cast<UI_reverb*>(view->panel());
    ASSERT_NE(reverb, nullptr);
    win::Window& frame = *view->window();
    // Turns the centre of an area into a window pixel, counted down from the top edge. With the
    // panel's origin at 0, 0 and a height of 200, an area at x 30, y 150 that is 20 wide and 20
    // high gives x = 30 + 10 = 40 and y = 200 - (150 + 10) = 40.
    const auto pixelOf = [&](const UI_interface_area* area) {
        // The panel's y grows upward from its bottom edge.
        const float top = reverb->m_origin_y + reverb->m_height;
        return std::pair<int, int>{int(area->m_bounds.x - reverb->m_origin_x + area->m_bounds.width / 2),
                                   int(top - (area->m_bounds.y + area->m_bounds.height / 2))};
    };
    // Reads the setting from the model anew on each call, so the waits below see what was really
    // stored and not what the panel shows.
    const auto stored = [&](std::uint32_t parameter) {
        Score_effect_settings settings;
        getPluginSetting(model, track, 1, settings);
        return settings.getParameter(parameter);
    };

    // Dry/wet dragged up by ten points: 50 to 55 shown, 0.55 stored and sent.
    recorder.m_calls.clear();
    const auto [x, y] = pixelOf(reverb->m_knobs[0]);
    input->moveToWindow(frame, x, y);
    input->button(win::Button::left, true);
    // Each step is awaited before the next move, so every pixel has to count by itself: step 1
    // gives 0.505, step 2 gives 0.51 and step 10 gives 0.55. The allowed 1e-4 is far below one
    // step of 0.005, so a lost or doubled step fails.
    for (int step = 1; step <= 10; ++step) {
        input->moveToWindow(frame, x, y - step);
        ASSERT_TRUE(display->runUntil([&] { return std::abs(stored(100) - (0.5f + 0.005f * step)) < 1e-4f; }, 5000))
            << step << ": " << stored(100);
        if (step == 1) {
            // One step already fails the golden.
            ASSERT_TRUE(
                display->runUntil([&] { return reverb->m_boxes[0]->firstTextItem()->m_text == u"50.5"; }, 5000));
            // The result is ignored here because this only gives the window time to repaint; the
            // expectation after it decides and reports.
            display->runUntil(
                [&] { return bool(differsFromPicture(frame, "effect_panel_reverb.png", kPanelTolerance)); }, 10000);
            EXPECT_TRUE(differsFromPicture(frame, "effect_panel_reverb.png", kPanelTolerance));
        }
    }
    input->button(win::Button::left, false);
    // Guards the back() calls that follow, which are undefined on an empty vector.
    ASSERT_FALSE(recorder.m_calls.empty());
    EXPECT_EQ(recorder.m_calls.back().track, std::int32_t(track));
    EXPECT_EQ(recorder.m_calls.back().slot, 1);
    EXPECT_NEAR(recorder.m_calls.back().effect.getParameter(100), 0.55f, 1e-4f);
    ASSERT_TRUE(display->runUntil([&] { return reverb->m_boxes[0]->firstTextItem()->m_text == u"55.0"; }, 5000));

    // Pre-delay typed into its box: 80 ms stored.
    const auto [px, py] = pixelOf(reverb->m_knobs[3]);
    input->moveToWindow(frame, px, py);
    input->click(win::Button::left);
    input->click(win::Button::left);
    // The keys must not be sent before the second click has opened the text box, or the box would
    // miss them.
    ASSERT_TRUE(display->runUntil([&] { return reverb->m_text_edit != nullptr; }, 5000));
    test_support::settle(*display);
    ASSERT_TRUE(input->type(U"80"));
    input->tap(0xff0d);
    // Compared exactly, which is sound because 80 has an exact float value.
    ASSERT_TRUE(display->runUntil([&] { return stored(101) == 80.0f; }, 5000)) << stored(101);
    EXPECT_EQ(recorder.m_calls.back().effect.getParameter(101), 80.0f);
    // Neither the five stored effects nor the drag nor the typed value has left an undo step.
    EXPECT_EQ(model.undoCount(), 0u);

    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
    // The recorder is a local object, so it must be unregistered before the test returns and
    // destroys it.
    registerDispatcher(nullptr);
}

// The compressor's window takes its input through the input extension: an
// XTest click on Soft Knee toggles it once (a second delivery would toggle
// it back) and a drag on the gain knob moves it once, step by step; the
// stored settings and the picture are checked.
TEST_F(EffectWindowXTest, InputExtensionClickAndDragEachArriveOnce)
{
    ASSERT_TRUE(test_support::hasInputExtension(*display)) << "the test server has XInput 2.2";
    Effect_recorder recorder;
    registerDispatcher(&recorder);
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    Score_model& model = window.document()->model();
    const std::int32_t id = model.documentId();
    const std::uint32_t track = slotTrack(model);
    ASSERT_NE(track, 0u);
    window.popups().sources()->storeInsertEffect(id, track, 1, true, kEffectCompressor);
    QelPanelView* view = findEffectWindow(id, track, 1);
    ASSERT_NE(view, nullptr);
    auto* compressor = dynamic_cast<UI_qfx_compressor*>(view->panel());
    ASSERT_NE(compressor, nullptr);
    win::Window& frame = *view->window();
    EXPECT_TRUE(test_support::contactInput(frame)) << "the view's window takes pens and fingers";
    ASSERT_TRUE(display->runUntil([&] { return frame.size().width == 575 && frame.size().height == 200; }, 5000));
    test_support::settle(*display);
    // Asserted before any input, so that a later difference from this picture can only come from
    // the click.
    ASSERT_TRUE(matchesPicture(frame, "effect_compressor_input_before.png", kPanelTolerance));
    const auto pixelOf = [&](const UI_interface_area* area) {
        const float top = compressor->m_origin_y + compressor->m_height;
        return std::pair<int, int>{int(area->m_bounds.x - compressor->m_origin_x + area->m_bounds.width / 2),
                                   int(top - (area->m_bounds.y + area->m_bounds.height / 2))};
    };
    const auto stored = [&](std::uint32_t parameter) {
        Score_effect_settings settings;
        getPluginSetting(model, track, 1, settings);
        return settings.getParameter(parameter);
    };
    constexpr std::uint32_t kSoftKnee = 211, kGain = 217;

    // Kept as the starting point: the button holds 0 or 1, so one toggle gives 1 - knee, while a
    // second one would bring back knee itself.
    const float knee = stored(kSoftKnee);
    const auto [kx, ky] = pixelOf(compressor->m_soft_knee);
    input->moveToWindow(frame, kx, ky);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return stored(kSoftKnee) != knee; }, 5000)) << "the click toggles";
    // Gives a second delivery of the same click time to arrive. Without it the check below would
    // merely repeat the wait above.
    test_support::settle(*display);
    EXPECT_NE(stored(kSoftKnee), knee) << "and only once";
    EXPECT_TRUE(matchesPicture(frame, "effect_compressor_input_knee.png", kPanelTolerance));
    EXPECT_TRUE(differsFromPicture(frame, "effect_compressor_input_before.png", kPanelTolerance))
        << "the toggled button fails the first golden";

    // The gain knob dragged up pixel by pixel: each step raises it once.
    const float gain = stored(kGain);
    const auto [gx, gy] = pixelOf(compressor->m_gain);
    input->moveToWindow(frame, gx, gy);
    input->button(win::Button::left, true);
    float last = gain;
    for (int step = 1; step <= 6; ++step) {
        input->moveToWindow(frame, gx, gy - step);
        // Only a rise over the previous step is asked for, not a fixed amount. Moving last along
        // afterwards makes every one of the six pixels prove its own rise.
        ASSERT_TRUE(display->runUntil([&] { return stored(kGain) > last; }, 5000)) << step;
        last = stored(kGain);
    }
    input->button(win::Button::left, false);
    test_support::settle(*display);
    // last holds the value after the sixth step, so any change made by the button's release shows
    // up here.
    EXPECT_EQ(stored(kGain), last) << "the release moves nothing";
    EXPECT_EQ(stored(kSoftKnee), 1.0f - knee) << "the drag presses no button";
    EXPECT_FALSE(recorder.m_calls.empty());

    // Its close box closes it cleanly.
    frame.listener()->onCloseRequest(frame);
    // Once the window is gone, frame, view and compressor must not be touched; what follows uses
    // only the score window and the prompts.
    ASSERT_TRUE(display->runUntil([&] { return findEffectWindow(id, track, 1) == nullptr; }, 5000));
    EXPECT_TRUE(window.panels().openPanels().empty());
    prompts.answers = {QelAnswer::No};
    window.closeDocument(kCloseKeepWindow);
    registerDispatcher(nullptr);
}
