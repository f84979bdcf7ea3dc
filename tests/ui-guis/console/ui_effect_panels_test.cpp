// The panels by kind: each image a panel asks for is shipped, the square
// background when asked, and each panel's geometry from its frame.
#include "tests/ui-guis/console/effect_panel_support.h"
#include "text/text_convert.h"
#include "ui-guis/console/ui_effect_panels.h"
#include "ui-guis/console/ui_qfx_limiter.h"

#include <filesystem>
#include <set>

namespace {

class Naming_canvas final : public Ui_test_canvas {
public:
    const Canvas_image_record* imageNamed(const ustring& name) override
    {
        m_asked.insert(name);
        return Ui_test_canvas::imageNamed(name);
    }
    std::set<ustring> m_asked;
};

using EffectPanels = EffectPanelTest;

TEST_F(EffectPanels, EveryImageAPanelAsksForIsShipped)
{
    const std::filesystem::path shipped(SCRIVO_RESOURCES_FOLDER);
    for (std::int32_t kind = kEffectNone; kind <= kEffectLimiter + 1; ++kind) {
        for (bool square : {false, true}) {
            auto panel = makeEffectPanel(kind, key(), &m_document, square);
            EXPECT_EQ(panel != nullptr, hasEffectPanel(kind)) << kind;
            if (!panel)
                continue;
            Naming_canvas canvas;
            panel->setFrame(0, 0, panel->preferredWidth(), panel->preferredHeight());
            panel->buildContents(nullptr, &canvas);
            std::size_t backgrounds = 0;
            for (const ustring& name : canvas.m_asked) {
                EXPECT_TRUE(std::filesystem::is_regular_file(shipped / toUtf8(name))) << toUtf8(name);
                if (name.find(u"Bkg") != ustring::npos) {
                    ++backgrounds;
                    EXPECT_EQ(name.find(u"Square") != ustring::npos, square) << toUtf8(name);
                }
            }
            EXPECT_EQ(backgrounds, 1u) << kind;
            EXPECT_EQ(panel->title(), effectDisplayName(kind));
        }
    }
    EXPECT_FALSE(hasEffectPanel(kEffectDistortion));
}

// The power button's top edge 7 points below the panel's top and its right
// edge 10 points from the right edge; without its image at (W - 10, -7).
TEST_F(EffectPanels, PowerButtonSitsInTheTopRightCorner)
{
    addSlot(kEffectLimiter);
    UI_qfx_limiter panel(key(), &m_document);
    build(panel);
    const float top = panel.m_origin_y + panel.m_height;
    EXPECT_FLOAT_EQ(panel.m_power->m_bounds.x, 200 - 20 - 10);
    EXPECT_FLOAT_EQ(panel.m_power->m_bounds.y, top - 14 - 7);

    Ui_test_canvas bare;
    UI_qfx_limiter imageless(key(), &m_document);
    imageless.setFrame(0, 0, 200, 150);
    imageless.buildContents(nullptr, &bare);
    EXPECT_FLOAT_EQ(imageless.m_power->m_bounds.x, 200 - 10);
    EXPECT_FLOAT_EQ(imageless.m_power->m_bounds.y, imageless.m_origin_y + imageless.m_height - 7);
}

}  // namespace
