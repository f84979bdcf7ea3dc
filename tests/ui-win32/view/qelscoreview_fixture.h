#pragma once
// The score view tests' fixture: the window on a generated score and a view
// of a fixed client size at zoom 1, and the renderer choice they switch.
#include "ui-win32/view/qelscoreview.h"

#include "app/app_startup.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_output.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/queries/score_part_queries.h"
#include "score/storage/score_storage.h"
#include "score_obj/score_con_barline.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui-win32/window_playback_fakes.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_keys.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

inline constexpr int kViewWidth = 616;  // 600 wide without the vertical bar
inline constexpr int kViewHeight = 416;  // 400 high without the horizontal bar

// The pixels of a paint dark enough to be ink (every channel under half).
inline std::size_t inkPixels(platform::gfx::RasterSurface& surface)
{
    const std::uint32_t* pixels = surface.pixels();
    const std::size_t count = static_cast<std::size_t>(surface.width()) * static_cast<std::size_t>(surface.height());
    std::size_t ink = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        ink += ((p >> 16) & 0xff) < 0x80 && ((p >> 8) & 0xff) < 0x80 && (p & 0xff) < 0x80 ? 1 : 0;
    }
    return ink;
}

// The renderer of the views a test makes, restored afterwards.
class Renderer_choice {
public:
    explicit Renderer_choice(std::int32_t renderer)
    {
        const Locked_preferences prefs = lockedAppPreferences();
        m_saved = prefs->m_screen_renderer;
        prefs->m_screen_renderer = renderer;
    }
    ~Renderer_choice() { lockedAppPreferences()->m_screen_renderer = m_saved; }

private:
    std::int32_t m_saved;
};

class ScoreViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER)); }

    void SetUp() override { resetLaunchScreenShown(true); }

    // A generated score of parts x measures written to scratch and opened
    // in the window; the view sized kViewWidth x kViewHeight at zoom 1.
    void openGenerated(std::uint32_t parts, std::uint32_t measures)
    {
        Score_document generated;
        buildLayoutBenchScore(generated, parts, measures);
        const ustring path = support.scratch + u"/generated.scrivo";
        Core_storage context;
        ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated))
            << toUtf8(context.errorText());
        ASSERT_TRUE(window.openDocument(path, false, false));
        makeView();
    }

    // The demo score opened in the window; the view as makeView makes it.
    void openDemo()
    {
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        makeView();
    }

    void makeView()
    {
        view = std::make_unique<QelScoreView>(window);
        view->onCreate();
        applyTheme();
        view->resizeClient(kViewWidth, kViewHeight);
        view->createSystems();
        view->setZoom(1.0f, false);
    }

    // The theme the window gives its view when it opens a document.
    void applyTheme()
    {
        const ustring theme = lockedAppPreferences()->m_theme;
        view->applyTheme(window.document() != nullptr ? &window.document()->model() : nullptr, theme);
    }

    Score_layout& layout() { return *window.currentLayout(); }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    QelScoreWindow window;
    std::unique_ptr<QelScoreView> view;
};
