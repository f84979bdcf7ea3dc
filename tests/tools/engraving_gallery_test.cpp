// The engraving gallery: small MusicXML fixtures of our own (one per norm of
// the page a reader sees), each imported, laid out as for printing and
// written as PDF and as a PNG of its first page at 150 dpi into the test's
// folder to be looked at. Each has a golden page dump whose first line says
// what the fixture must show; the dump holds the systems, the measures of
// each and the page texts. SCRIVO_UPDATE_GOLDENS=1 rewrites the goldens.
#include "core/core_storage.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pages_dump.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/ui_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kPngDpi = 150.0f;
constexpr float kPointsPerInch = 72.0f;
constexpr float kCentreTolerance = 1.0f;

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sentence of the fixture's leading comment: what its pages must show.
std::string purposeOf(const fs::path& fixture)
{
    const std::string text = readText(fixture);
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

// The first page at 150 dpi, drawn as the PDF draws it.
bool writePagePng(Score_model& model, Score_layout& layout, const fs::path& path)
{
    if (layout.m_pages.empty())
        return false;
    const Score_page& page = layout.m_pages.front();
    const float scale = kPngDpi / kPointsPerInch;
    const float width = page.m_right - page.m_left;
    const float height = page.m_top - page.m_bottom;
    const Canvas_device_rect device{0, static_cast<std::int32_t>(-height * scale),
                                    static_cast<std::int32_t>(width * scale), 0};
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, device, scale);
    surface.setScreenMode(false);
    surface.setFillGrey(1, 1);
    surface.fillRect(0, 0, width, height);
    surface.translateOrigin(-page.m_left, -page.m_bottom);
    drawPageArea(&model, layout, surface, 0, TRect{page.m_left, page.m_bottom, width, height});
    const bool written = surface.raster().writePng(path);
    surface.releaseStyleRefs();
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
    std::istringstream lines(readText(dump));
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
    std::vector<float> lefts;           // page x of each system
    std::vector<float> widths;          // frames' width of each system
    std::vector<float> measure_spaces;  // each measure frame's width in staff spaces
    float line_width = 0.0f;
    std::vector<std::string> centre_faults;
};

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
        for (const Score_page_system_info& entry : page.m_systems)
            out.lefts.push_back(entry.m_left);
        const float page_width = page.m_right - page.m_left;
        for (const Score_page_text& text : page.m_texts) {
            if (text.m_horz_anchor != 2)
                continue;
            const float left = text.m_bounds.x;
            const float right = text.m_bounds.x + text.m_bounds.width;
            const float centre = (left + right) / 2.0f;
            if (left < 0.0f || right > page_width || std::fabs(centre - page_width / 2.0f) > kCentreTolerance)
                out.centre_faults.push_back(toUtf8(text.m_text) + " spans " + std::to_string(left) + ".." +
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
    const bool laid_out = pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                              [&](Canvas_output&, Score_layout& layout) {
                                                  lookAt(layout, out);
                                                  EXPECT_TRUE(writePagePng(model, layout, fs::current_path() /
                                                                                              (name + ".png")));
                                              });
    EXPECT_TRUE(laid_out) << toUtf8(error);

    Convert_outcome pdf;
    EXPECT_TRUE(convertFile(Temp_folder::widePath(fixture), Temp_folder::widePath(fs::current_path() / (name + ".pdf")), pdf))
        << toUtf8(pdf.m_message);

    const std::string expected = purposeOf(fixture) + "\n" + out.dump;
    const fs::path golden = kFixtures / (name + ".pages.txt");
    const char* update = std::getenv("SCRIVO_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << expected;
    } else {
        EXPECT_EQ(readText(golden), expected) << "golden " << golden;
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

TEST(EngravingGallery, EveryFixtureLaysOutWithCentredTextsAndOneLeftEdge)
{
    useToolDataFolder();
    for (const char* name : {"spacing-quarters", "spacing-durations", "accidentals-clefs", "rests", "titles",
                             "instrument-names", "chorale", "piano", "sixteen-parts", "marks-lines",
                             "marks-arpeggios", "marks-tremolos", "marks-fingerings-dynamics", "marks-endings",
                             "marks-barlines", "marks-chord-symbols", "marks-chord-frames", "marks-lyrics",
                             "marks-directions"}) {
        SCOPED_TRACE(name);
        const Laid_out out = layOut(name);
        ASSERT_FALSE(out.measures.empty());
        EXPECT_TRUE(out.centre_faults.empty()) << out.centre_faults.front();
        expectSameLeftEdges(out);
        expectJustified(out);
    }
}

TEST(EngravingGallery, APageDrawsOnlyItsOwnSystems)
{
    // Sixteen staves at a 5-point space are taller than a letter page: the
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
    ASSERT_TRUE(pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                    [&](Canvas_output&, Score_layout& layout) {
                                        ASSERT_GE(layout.m_pages.size(), 2u);
                                        for (std::size_t p = 0; p < layout.m_pages.size(); ++p) {
                                            std::vector<int> own;
                                            for (const Score_page_system_info& entry : layout.m_pages[p].m_systems)
                                                own.push_back(entry.m_system_idx);
                                            EXPECT_EQ(systemsDrawnOnPage(model, layout, p, folder.path() / "page.txt"),
                                                      own)
                                                << "page " << p + 1;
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
}

}  // namespace
