// The engraving gallery: small MusicXML fixtures of our own (one per norm of
// the page a reader sees), each imported, laid out as for printing and
// written as PDF and as a PNG of its first page at 150 dpi into the test's
// folder to be looked at. Each has a golden page dump whose first line says
// what the fixture must show; the dump holds the systems, the measures of
// each and the page texts. SCRIVO_UPDATE_GOLDENS=1 rewrites the goldens.
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/document/score_layout_defaults.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pages_dump.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/storage/score_storage.h"
#include "tests/tools/engraving_pictures.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kPngDpi = 150.0f;
constexpr float kPointsPerInch = 72.0f;
constexpr float kCentreTolerance = 1.0f;
constexpr float kFootTolerance = 0.01f;
// The staff space the fixtures ask for, page units.
constexpr float kFileSpace = 5.0f;
constexpr std::uint32_t kCentreAnchor = 2;

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// The sentence of the fixture's leading comment: what its pages must show.
std::string purposeOf(const fs::path& fixture)
{
    const std::string text = Temp_folder::readBytes(fixture);
    const std::size_t open = text.find("<!-- ");
    const std::size_t close = text.find(" -->", open);
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                   : text.substr(open + 5, close - open - 5);
}

std::size_t measureFrames(const Score_system& system)
{
    std::size_t count = 0;
    for (const Score_frame& frame : system.m_frames)
        count += frame.m_is_measure ? 1 : 0;
    return count;
}

float framesWidth(const Score_system& system)
{
    float width = 0.0f;
    for (const Score_frame& frame : system.m_frames)
        width += frame.actualWidth();
    return width;
}

// The first page at 150 dpi.
bool writePagePng(Score_model& model, Score_layout& layout, const fs::path& path)
{
    Canvas_resources resources;
    const std::unique_ptr<Canvas_skia_win> surface = drawnFirstPage(model, layout, resources, kPngDpi);
    if (!surface)
        return false;
    const bool written = surface->raster().writePng(path);
    surface->releaseStyleRefs();
    return written;
}

// The "system N" sections that drawing page `page` opens, in the order drawn.
std::vector<int> systemsDrawnOnPage(Score_model& model, Score_layout& layout, std::size_t page_index,
                                    const fs::path& dump)
{
    const Score_page& page = layout.m_pages[page_index];
    {
        Canvas_resources resources;
        std::FILE* file = std::fopen(dump.c_str(), "w");
        if (file == nullptr)
            return {};
        {
            Canvas_output_tsk surface(&resources, file);
            surface.setScreenMode(false);
            drawPageArea(&model, layout, surface, page_index,
                         TRect{page.m_left, page.m_bottom, page.m_right - page.m_left, page.m_top - page.m_bottom});
            surface.releaseStyleRefs();
        }
        std::fclose(file);
    }
    std::vector<int> drawn;
    std::istringstream lines(Temp_folder::readBytes(dump));
    for (std::string line; std::getline(lines, line);) {
        int index = 0;
        if (std::sscanf(line.c_str(), "*** system %d ***", &index) == 1)
            drawn.push_back(index);
    }
    return drawn;
}

struct Laid_out {
    std::string dump;
    std::vector<std::size_t> measures;  // measure frames per system
    std::vector<float> lefts;  // page x of each system
    std::vector<float> widths;  // frames' width of each system
    std::vector<float> measure_spaces;  // each measure frame's width in staff spaces
    float line_width = 0.0f;
    std::vector<std::string> text_faults;  // page texts off the page or off centre
    std::vector<std::string> system_faults;  // past the bottom margin, or no further apart than staves
};

float topLineY(const Score_sys_staff& staff)
{
    return staff.m_center + staff.m_top_staffline * staff.m_line_spc;
}

float bottomLineY(const Score_sys_staff& staff)
{
    return staff.m_center + staff.m_bottom_staffline * staff.m_line_spc;
}

// The widest white between the lines of two neighbouring staves of the system.
float widestStaffGap(const Score_system& system)
{
    float widest = 0.0f;
    const Score_sys_staff* above = nullptr;
    for (const Score_sys_staff& staff : system.m_staves) {
        if (staff.m_is_hidden)
            continue;
        if (above != nullptr)
            widest = std::max(widest, bottomLineY(*above) - topLineY(staff));
        above = &staff;
    }
    return widest;
}

const Score_system* systemOf(const Score_layout& layout, const Score_page_system_info& entry)
{
    const auto index = static_cast<std::size_t>(entry.m_system_idx);
    return entry.m_system_idx >= 0 && index < layout.m_systems.size() ? &layout.m_systems[index] : nullptr;
}

// Systems stand further apart than the staves within them: a reader tells
// where the next system begins.
void checkSystemGaps(const Score_layout& layout, const Score_page& page, Laid_out& out)
{
    for (std::size_t i = 1; i < page.m_systems.size(); ++i) {
        const Score_system* upper = systemOf(layout, page.m_systems[i - 1]);
        const Score_system* lower = systemOf(layout, page.m_systems[i]);
        if (upper == nullptr || lower == nullptr || upper->lastShownStaff() == nullptr ||
            lower->firstShownStaff() == nullptr)
            continue;
        const float gap = bottomLineY(*upper->lastShownStaff()) - topLineY(*lower->firstShownStaff());
        const float staves = std::max(widestStaffGap(*upper), widestStaffGap(*lower));
        if (gap <= staves)
            out.system_faults.push_back("systems " + std::to_string(i - 1) + " and " + std::to_string(i) + " on page " +
                                        std::to_string(page.m_page_number) + " stand " + std::to_string(gap) +
                                        " apart, staves within them up to " + std::to_string(staves));
    }
}

void lookAt(const Score_layout& layout, Laid_out& out)
{
    out.dump = dumpLayoutPages(layout);
    out.line_width = layout.m_page_width - layout.m_left_margin - layout.m_right_margin;
    for (const Score_system& system : layout.m_systems) {
        out.measures.push_back(measureFrames(system));
        out.widths.push_back(framesWidth(system));
        for (const Score_frame& frame : system.m_frames) {
            if (frame.m_is_measure)
                out.measure_spaces.push_back(frame.actualWidth() / layout.spaceSize());
        }
    }
    std::string per_system = "measures per system:";
    for (std::size_t count : out.measures)
        per_system += " " + std::to_string(count);
    out.dump += per_system + "\n";
    for (const Score_page& page : layout.m_pages) {
        const float foot = page.contentBottom();
        for (const Score_page_system_info& entry : page.m_systems) {
            out.lefts.push_back(entry.m_left);
            if (entry.m_bottom < foot - kFootTolerance)
                out.system_faults.push_back("system " + std::to_string(entry.m_system_idx) + " reaches " +
                                            std::to_string(entry.m_bottom) + ", below the margin at " +
                                            std::to_string(foot) + " on page " + std::to_string(page.m_page_number));
        }
        checkSystemGaps(layout, page, out);
        const float page_width = page.m_right - page.m_left;
        for (const Score_page_text& text : page.m_texts) {
            const float left = text.m_bounds.x;
            const float right = text.m_bounds.x + text.m_bounds.width;
            const float centre = (left + right) / 2.0f;
            const bool centred =
                text.m_horz_anchor != kCentreAnchor || std::fabs(centre - page_width / 2.0f) <= kCentreTolerance;
            if (left < 0.0f || right > page_width || !centred)
                out.text_faults.push_back(toUtf8(text.m_text) + " spans " + std::to_string(left) + ".." +
                                          std::to_string(right));
        }
    }
}

// Imports the fixture, lays it out as for print, writes its PDF and PNG
// beside the test, and compares its dump with the golden.
Laid_out layOut(const std::string& name)
{
    Laid_out out;
    const fs::path fixture = kFixtures / (name + ".musicxml");
    Score_model model;
    Convert_outcome outcome;
    EXPECT_TRUE(readScoreForConvert(Temp_folder::widePath(fixture), model, outcome)) << toUtf8(outcome.m_message);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    EXPECT_GE(view, 0);
    if (view < 0)
        return out;
    ustring error;
    const bool laid_out =
        pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error, [&](Canvas_output&, Score_layout& layout) {
            lookAt(layout, out);
            EXPECT_TRUE(writePagePng(model, layout, fs::current_path() / (name + ".png")));
        });
    EXPECT_TRUE(laid_out) << toUtf8(error);

    Convert_outcome pdf;
    EXPECT_TRUE(
        convertFile(Temp_folder::widePath(fixture), Temp_folder::widePath(fs::current_path() / (name + ".pdf")), pdf))
        << toUtf8(pdf.m_message);

    const std::string expected = purposeOf(fixture) + "\n" + out.dump;
    const fs::path golden = kFixtures / (name + ".pages.txt");
    const char* update = std::getenv("SCRIVO_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << expected;
    } else {
        EXPECT_EQ(Temp_folder::readBytes(golden), expected) << "golden " << golden;
    }
    return out;
}

void expectSameLeftEdges(const Laid_out& out)
{
    for (float left : out.lefts)
        EXPECT_FLOAT_EQ(left, out.lefts.front());
}

// Every system but the last fills the line; the last one too unless short.
void expectJustified(const Laid_out& out)
{
    for (std::size_t i = 0; i + 1 < out.widths.size(); ++i)
        EXPECT_NEAR(out.widths[i], out.line_width, 0.5f) << "system " << i;
}

// A gallery fixture and what its page golden guards. A row naming a mend
// was seen to fail with that mend undone; a row without one records the
// layout drawn today (systems, measure ranges, page texts) and guards no
// mend: its drawing, faults included, is checked elsewhere or not at all.
struct Gallery_fixture {
    const char* name;
    const char* guards;  // nullptr: a record of today's layout
};

constexpr const char* kAccidentalGap = "a fifth of a space before each accidental's head";

const Gallery_fixture kGallery[] = {
    {"spacing-quarters", nullptr},
    {"spacing-durations", nullptr},
    {"accidentals-clefs", kAccidentalGap},
    {"rests", nullptr},
    {"titles", nullptr},
    {"long-title", nullptr},
    {"instrument-names", nullptr},
    {"chorale", nullptr},
    {"piano", nullptr},
    {"sixteen-parts", "staves set smaller when a system is taller than its page"},
    {"notes-grace", nullptr},
    {"notes-voices", nullptr},
    {"notes-cross-staff", nullptr},
    {"notes-octave-line", nullptr},
    {"notes-tuplets", nullptr},
    {"notes-ties", nullptr},
    {"notes-staff-attributes", nullptr},
    {"notes-wide-keys", nullptr},
    {"notes-transposition", nullptr},
    {"notes-rests", nullptr},
    {"notes-no-divisions", nullptr},
    {"notes-measure-numbers", nullptr},
    {"notes-hidden", nullptr},
    {"notes-capo", kAccidentalGap},
    {"marks-lines", nullptr},
    {"marks-arpeggios", kAccidentalGap},
    {"marks-tremolos", nullptr},
    {"marks-fingerings-dynamics", nullptr},
    {"marks-endings", nullptr},
    {"marks-barlines", nullptr},
    {"marks-chord-symbols", nullptr},
    {"marks-chord-frames", nullptr},
    {"marks-lyrics", nullptr},
    {"marks-directions", nullptr},
    {"notes-many-staves", nullptr},
    {"notes-joined-stems", nullptr},
    {"notes-key-after-backup", nullptr},
    {"notes-lower-staff-staccatos", nullptr},
    {"notes-second-voice-stems", nullptr},
    {"notes-unnamed-transposition", nullptr},
    {"marks-chords-under-ending", nullptr},
    {"marks-tab-digits", nullptr},
    {"marks-tab-chords", nullptr},
    {"marks-repeat-dots", nullptr},
    {"notes-additive-meter", nullptr},
    {"notes-high-flags", nullptr},
    {"marks-percussion-tie", nullptr},
    {"marks-octave-dashes", nullptr},
    {"marks-name-flat", nullptr},
    // Its dump holds no clef; the 8 under the F clef is checked on
    // notes-bass-octave-clef by the engraving notes tests.
    {"notes-bass-8vb", nullptr},
    {"rests-shortest", nullptr},
    {"notes-split-bar-implicit", nullptr},
    {"notes-cross-staff-voices", nullptr},
    // Their drawing is compared by their page crops (engraving_pictures_test).
    {"marks-tremolos-written", nullptr},
    {"marks-tremolo-strokes", nullptr},
    {"notes-single-number-meter", nullptr},
    {"marks-ties-close", nullptr},
    {"marks-lyrics-crowded", nullptr},
    {"marks-octave-lines", nullptr},
    {"notes-crowded-dots", nullptr},
    {"marks-ties-into-system", nullptr},
    {"marks-chord-row", nullptr},
    {"marks-groups-nested", nullptr},
};

TEST(EngravingGallery, EveryFixtureLaysOutInsideItsPagesWithCentredTextsAndOneLeftEdge)
{
    useToolDataFolder();
    for (const Gallery_fixture& fixture : kGallery) {
        const std::string name = fixture.name;
        SCOPED_TRACE(name + (fixture.guards != nullptr ? std::string(", guards: ") + fixture.guards
                                                       : std::string(", a record of today's layout")));
        const Laid_out out = layOut(name);
        ASSERT_FALSE(out.measures.empty());
        EXPECT_TRUE(out.text_faults.empty()) << out.text_faults.front();
        EXPECT_TRUE(out.system_faults.empty()) << out.system_faults.front();
        expectSameLeftEdges(out);
        expectJustified(out);
    }
}

TEST(EngravingGallery, APageDrawsOnlyItsOwnSystems)
{
    // Sixteen staves at the file's 5-point space are taller than a letter
    // page. Pasted up at that space, without setting the staves smaller, the
    // first system runs past the foot of page 1 into page 2's area, and must
    // not be drawn there over page 2's system.
    useToolDataFolder();
    Temp_folder folder;
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kFixtures / "sixteen-parts.musicxml"), model, outcome));
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ASSERT_GE(view, 0);
    ustring error;
    ASSERT_TRUE(pasteupViewForPrint(
        model, static_cast<std::uint32_t>(view), error, [&](Canvas_output& canvas, Score_layout& layout) {
            scaleStaffSpaces(model, layout, kFileSpace / layout.m_space_height);
            runPasteup(model, layout, canvas, false, false);
            ASSERT_GE(layout.m_pages.size(), 2u);
            for (std::size_t p = 0; p < layout.m_pages.size(); ++p) {
                std::vector<int> own;
                for (const Score_page_system_info& entry : layout.m_pages[p].m_systems)
                    own.push_back(entry.m_system_idx);
                EXPECT_EQ(systemsDrawnOnPage(model, layout, p, folder.path() / "page.txt"), own) << "page " << p + 1;
            }
        }));
}

TEST(EngravingGallery, EightMeasuresOfQuartersTakeAtMostTwoSystems)
{
    useToolDataFolder();
    const Laid_out out = layOut("spacing-quarters");
    EXPECT_LE(out.measures.size(), 2u);
    // The short last system keeps its natural width.
    ASSERT_EQ(out.widths.size(), 2u);
    EXPECT_LT(out.widths.back(), out.line_width * 2.0f / 3.0f);
}

TEST(EngravingGallery, GeneratedSixteenPartScoreSpacesQuarterMeasuresEvenly)
{
    // Sixteen parts of 200 measures of quarter notes in the full-score layout
    // a new score gets: a measure of four quarters is 14 to 22 staff spaces
    // wide (3.5 a quarter, and the room after the barline and before the
    // next), every system but the last fills the line, all start at one left
    // edge.
    useToolDataFolder();
    Temp_folder folder;
    const ustring path = folder.file("generated.scrivo");
    {
        Score_document document;
        buildGeneratedScore(document, 16, 200);
        // The layout a new full score gets, stored, so that its MusicXML
        // form carries the same staff space and page.
        Core_packet control(PACKET_LAYOUT_CONTROL);
        setDefaultLayoutProperties(control, 16, true, false);
        document.headerPackets().pushBack(control);
        Core_storage context;
        ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, document)) << toUtf8(context.errorText());
    }
    Score_model model;
    Core_storage context;
    ASSERT_TRUE(openScoreModel(context, path, model, nullptr)) << toUtf8(context.errorText());
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ASSERT_GE(view, 0);
    Laid_out out;
    std::size_t pages = 0;
    ustring error;
    ASSERT_TRUE(pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                    [&](Canvas_output&, Score_layout& layout) {
                                        lookAt(layout, out);
                                        pages = layout.m_pages.size();
                                    }))
        << toUtf8(error);
    RecordProperty("pages", static_cast<int>(pages));
    RecordProperty("systems", static_cast<int>(out.measures.size()));
    ASSERT_GE(out.measures.size(), 2u);
    for (std::size_t i = 0; i < out.measure_spaces.size(); ++i) {
        EXPECT_GE(out.measure_spaces[i], 14.0f) << "measure " << i + 1;
        EXPECT_LE(out.measure_spaces[i], 22.0f) << "measure " << i + 1;
    }
    expectSameLeftEdges(out);
    expectJustified(out);
    EXPECT_TRUE(out.system_faults.empty()) << out.system_faults.front();

    // The same score as MusicXML beside the test, for another engraver to
    // lay out as well; read back, it lays out inside its pages too.
    const fs::path musicxml = fs::current_path() / "generated-16x200.musicxml";
    Convert_outcome exported;
    ASSERT_TRUE(convertFile(path, Temp_folder::widePath(musicxml), exported)) << toUtf8(exported.m_message);
    Score_model imported;
    Convert_outcome read;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(musicxml), imported, read)) << toUtf8(read.m_message);
    const std::int32_t imported_view = ensurePageView(imported, warnings);
    ASSERT_GE(imported_view, 0);
    Laid_out from_musicxml;
    std::size_t musicxml_pages = 0;
    ASSERT_TRUE(pasteupViewForPrint(imported, static_cast<std::uint32_t>(imported_view), error,
                                    [&](Canvas_output&, Score_layout& layout) {
                                        lookAt(layout, from_musicxml);
                                        musicxml_pages = layout.m_pages.size();
                                    }))
        << toUtf8(error);
    RecordProperty("musicxml_pages", static_cast<int>(musicxml_pages));
    EXPECT_TRUE(from_musicxml.system_faults.empty()) << from_musicxml.system_faults.front();
    expectSameLeftEdges(from_musicxml);
}

}  // namespace
