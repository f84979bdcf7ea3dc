// Where marks stand against the notes they belong to, in small MusicXML
// fixtures of the engraving gallery: each is imported and laid out as for
// printing; the tests read the placed records (the boxes and regions of the
// laid-out objects) and compare the first page, drawn at 150 dpi, with a
// golden PNG that a person has looked at. SCRIVO_UPDATE_GOLDENS=1 rewrites
// the PNGs.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_image.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_obj_objsub.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// Named: the test files of this target are compiled together.
namespace placement {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

constexpr float kPngDpi = 150.0f;
constexpr float kPointsPerInch = 72.0f;
// A pixel differs when a channel moves by more than this.
constexpr int kChannelTolerance = 48;

using Look = std::function<void(Score_model&, Score_layout&)>;

// Imports the fixture, lays it out as for print and hands the layout to
// `look`; the import's warnings go to `warnings` when given.
void lookAt(const std::string& name, const Look& look, std::vector<ustring>* warnings_out = nullptr)
{
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kFixtures / (name + ".musicxml")), model, outcome))
        << toUtf8(outcome.m_message);
    if (warnings_out != nullptr)
        *warnings_out = outcome.m_warnings;
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ASSERT_GE(view, 0);
    ustring error;
    const bool laid_out = pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                              [&](Canvas_output&, Score_layout& layout) { look(model, layout); });
    ASSERT_TRUE(laid_out) << toUtf8(error);
}

// A score object of the laid-out page with what it needs to answer.
struct Placed_object {
    Score_system* system = nullptr;
    Score_frame* frame = nullptr;
    std::size_t staff = 0;
    Score_object* object = nullptr;
};

std::vector<Placed_object> objectsNamed(Score_layout& layout, const std::string& type)
{
    std::vector<Placed_object> found;
    for (Score_system& system : layout.m_systems)
        for (Score_frame& frame : system.m_frames)
            for (std::size_t staff = 0; staff < frame.m_boxes.size(); ++staff)
                for (const auto& object : frame.m_boxes[staff].m_objects)
                    if (object && type == object->typeName())
                        found.push_back(Placed_object{&system, &frame, staff, object.get()});
    return found;
}

// The sub-part regions a chord collects when it is hit-tested (frame units).
std::vector<Score_draw_region> chordRegions(Score_layout& layout, const Placed_object& placed)
{
    Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
    Score_draw_opts options;
    options.m_collect_regions = true;
    placed.object->draw(ctx, options);
    return options.m_regions;
}

bool inRange(std::int32_t objsub, std::int32_t first)
{
    return objsub >= first && objsub < first + kObjsubRangeSize;
}

// The box of a placed object in its frame's context.
TBounds boundsOf(Score_layout& layout, const Placed_object& placed)
{
    Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
    TBounds bounds;
    placed.object->getBounds(ctx, bounds, false);
    return bounds;
}

// The centres of the heads of the chords in the mark's frame and staff.
std::vector<float> headCentres(Score_layout& layout, const Placed_object& mark)
{
    std::vector<float> centres;
    for (const Placed_object& chord : objectsNamed(layout, "notes")) {
        if (chord.frame != mark.frame || chord.staff != mark.staff)
            continue;
        for (const Score_draw_region& region : chordRegions(layout, chord))
            if (inRange(region.m_objsub, kObjsubHead))
                centres.push_back(region.m_rect.x + region.m_rect.width / 2.0f);
    }
    return centres;
}

// How far the mark's centre stands from the nearest head's centre.
float offCentre(Score_layout& layout, const Placed_object& mark)
{
    const TBounds box = boundsOf(layout, mark);
    const float centre = (box.left + box.right) / 2.0f;
    float nearest = 1e9f;
    for (float head : headCentres(layout, mark))
        nearest = std::min(nearest, std::abs(centre - head));
    return nearest;
}

std::vector<std::uint32_t> firstPagePixels(Score_model& model, Score_layout& layout, const fs::path& png,
                                           std::int32_t& width, std::int32_t& height)
{
    const Score_page& page = layout.m_pages.front();
    const float scale = kPngDpi / kPointsPerInch;
    const float page_width = page.m_right - page.m_left;
    const float page_height = page.m_top - page.m_bottom;
    const Canvas_device_rect device{0, static_cast<std::int32_t>(-page_height * scale),
                                    static_cast<std::int32_t>(page_width * scale), 0};
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, device, scale);
    surface.setScreenMode(false);
    surface.setFillGrey(1, 1);
    surface.fillRect(0, 0, page_width, page_height);
    surface.translateOrigin(-page.m_left, -page.m_bottom);
    drawPageArea(&model, layout, surface, 0, TRect{page.m_left, page.m_bottom, page_width, page_height});
    EXPECT_TRUE(surface.raster().writePng(png));
    width = surface.pixelWidth();
    height = surface.pixelHeight();
    const std::uint32_t* pixels = surface.raster().pixels();
    std::vector<std::uint32_t> out(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    surface.releaseStyleRefs();
    return out;
}

// The first page matches `<name>.png` beside the fixture but for at most
// `allowed` pixels; the drawn page is left beside the test to be looked at.
void expectPageLikeGolden(const std::string& name, std::size_t allowed)
{
    lookAt(name, [&](Score_model& model, Score_layout& layout) {
        ASSERT_FALSE(layout.m_pages.empty());
        const fs::path actual = fs::current_path() / (name + ".placed.png");
        std::int32_t width = 0;
        std::int32_t height = 0;
        const std::vector<std::uint32_t> got = firstPagePixels(model, layout, actual, width, height);
        const fs::path golden = kFixtures / (name + ".png");
        if (const char* update = std::getenv("SCRIVO_UPDATE_GOLDENS"); update && std::string(update) == "1")
            fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
        std::ifstream in(golden, std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        gfx::ImagePtr expected = gfx::decodeImage(bytes.data(), bytes.size());
        ASSERT_NE(expected, nullptr) << golden;
        ASSERT_EQ(expected->width(), width);
        ASSERT_EQ(expected->height(), height);
        ASSERT_EQ(expected->pixels().size(), got.size());
        std::size_t different = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::uint32_t a = expected->pixels()[i];
            const std::uint32_t b = got[i];
            bool differs = false;
            for (int shift : {0, 8, 16, 24})
                differs |= std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kChannelTolerance;
            different += differs ? 1 : 0;
        }
        EXPECT_LE(different, allowed) << "pixels differ from " << golden << "; see " << actual;
    });
}

}  // namespace placement


TEST(EngravingPlacement, AccidentalsStandAFifthOfASpaceBeforeTheirHeads)
{
    // A sharp, a flat and a natural on single quarters: the accidental's ink
    // ends clear of its head's, by about 0.2 staff spaces.
    placement::lookAt("notes-accidental-gap", [](Score_model&, Score_layout& layout) {
        const std::vector<placement::Placed_object> chords = placement::objectsNamed(layout, "notes");
        std::size_t accidentals = 0;
        for (const placement::Placed_object& chord : chords) {
            const float space = chord.system->m_staves[chord.staff].m_spc;
            float head_left = 1e9f;
            float accidental_right = -1e9f;
            for (const Score_draw_region& region : placement::chordRegions(layout, chord)) {
                if (placement::inRange(region.m_objsub, kObjsubAccidental))
                    accidental_right = std::max(accidental_right, region.m_rect.x + region.m_rect.width);
                else if (placement::inRange(region.m_objsub, kObjsubHead))
                    head_left = std::min(head_left, region.m_rect.x);
            }
            if (accidental_right < -1e8f)
                continue;
            ++accidentals;
            SCOPED_TRACE(accidentals);
            EXPECT_GT(head_left - accidental_right, 0.15f * space) << "the accidental touches its head";
            EXPECT_LT(head_left - accidental_right, 0.4f * space) << "the accidental stands apart from its head";
        }
        EXPECT_EQ(accidentals, 3u);
    });
    placement::expectPageLikeGolden("notes-accidental-gap", 60);
}

TEST(EngravingPlacement, FermatasCentreOnTheirNotes)
{
    // A fermata over a quarter and over a half: each centred on its head,
    // within a quarter of a space.
    placement::lookAt("marks-fermatas", [](Score_model&, Score_layout& layout) {
        const std::vector<placement::Placed_object> marks = placement::objectsNamed(layout, "pause");
        EXPECT_EQ(marks.size(), 2u);
        for (const placement::Placed_object& mark : marks) {
            const float space = mark.system->m_staves[mark.staff].m_spc;
            EXPECT_LT(placement::offCentre(layout, mark), 0.25f * space);
        }
    });
    placement::expectPageLikeGolden("marks-fermatas", 60);
}

TEST(EngravingPlacement, TiesIntoOrOutOfGraceNotesAreDroppedWithACountedWarning)
{
    // A tie from a quarter into a grace note and one from a grace note into
    // its main note: no tie can end or start at a grace, so both are left
    // out and counted in one warning; the tie between two quarters stays.
    std::vector<ustring> warnings;
    placement::lookAt(
        "marks-grace-ties",
        [](Score_model&, Score_layout& layout) {
            std::size_t ties = 0;
            for (Score_system& system : layout.m_systems)
                for (const auto& connector : system.m_connectors)
                    if (connector && std::string(connector->typeName()) == "tie")
                        ++ties;
            EXPECT_EQ(ties, 1u);
        },
        &warnings);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                         ustring(u"MusicXML: ties into or out of grace notes were dropped: 2")),
              1);
    placement::expectPageLikeGolden("marks-grace-ties", 60);
}
