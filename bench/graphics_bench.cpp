// Drawing on the raster surface and into a PDF: 10,000 music glyphs and
// 1,000 curves, against 10,000 plain filled rectangles on the same raster.
// Reading the built-in glyph set's records, normal and small, at the staff
// spaces of a score's layouts: at four spaces against at one.

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_pdf.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "platform/graphics/gfx_surfaces.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kGlyphs = 10000;
constexpr int kCurves = 1000;
// An A4 page in points. At kScale 2 the raster is 1190 by 1684 pixels.
constexpr float kPageWidth = 595, kPageHeight = 842;
constexpr float kScale = 2;
// Noteheads, accidentals, rests, clef: a mix of small and large glyphs.
constexpr std::int32_t kGlyphIds[] = {26, 25, 50, 49, 42, 43, 3, 99};

// Builds the set once and shares it between the raster and PDF benchmarks. The font files are
// added before the set is read.
const Canvas_glyphset& glyphset()
{
    static const Canvas_glyphset set = [] {
        addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
        Canvas_glyphset s;
        readGlyphset(s, 5, false, kGlyphsetDefault, Core_packet_list());
        return s;
    }();
    return set;
}

void drawGlyphs(Canvas_output& out)
{
    const Canvas_glyphset& set = glyphset();
    out.setFillGrey(0, 1);
    for (int i = 0; i < kGlyphs; ++i) {
        // Spreads the glyphs over the page: x runs from 20 to 569 and y from 30 to 809. For i =
        // 100, 1300 % 550 = 200 gives x = 220, and 700 % 780 = 700 gives y = 730. The pair would
        // repeat only after 42,900 steps, so no two of the 10,000 share a position.
        const float x = 20 + (i * 13) % 550, y = 30 + (i * 7) % 780;
        // The 8 must match the number of entries in kGlyphIds.
        out.showGlyph(x, y, glyphDefinition(set, kGlyphIds[i % 8]), 1);
    }
}

void drawCurves(Canvas_output& out)
{
    out.setStrokeGrey(0, 1);
    out.setLineWidth(0.8f);
    for (int i = 0; i < kCurves; ++i) {
        const float x = 20 + (i * 17) % 500, y = 40 + (i * 11) % 760;
        out.beginPath();
        out.moveTo(x, y);
        // A slur shape: out along one curve and back along a flatter one. The middle of a curve
        // lies at three quarters of its control height, so at 9 and 6.75 units here, which leaves
        // 2.25 units of thickness in the middle and none at the tips.
        out.bezier(x + 15, y + 12, x + 45, y + 12, x + 60, y);
        out.bezier(x + 45, y + 9, x + 15, y + 9, x, y);
        out.fill();
    }
}

Canvas_device_rect pageRect()
{
    // The page lies above the zero line: 0 to 1190 across and -1684 to 0 in height, in scaled
    // units.
    return Canvas_device_rect{0, static_cast<std::int32_t>(-kPageHeight * kScale),
                              static_cast<std::int32_t>(kPageWidth * kScale), 0};
}

// Uses the positions and count of drawGlyphs(), so the difference between the two times comes from
// drawing glyphs instead of rectangles.
void BM_RasterRectsBaseline(benchmark::State& state)
{
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, pageRect(), kScale);
    for (auto _ : state) {
        surface.setFillGrey(0, 1);
        for (int i = 0; i < kGlyphs; ++i)
            surface.fillRect(20 + (i * 13) % 550, 30 + (i * 7) % 780, 6, 5);
        benchmark::DoNotOptimize(surface.raster().pixels());
    }
}
BENCHMARK(BM_RasterRectsBaseline)->Unit(benchmark::kMillisecond);

// The straight strokes of a score: staves of five lines, stems with square
// caps, ledger lines closed back onto their start, at the score view's
// thin widths and fractional positions.
void drawScoreStrokes(Canvas_output& out)
{
    out.setStrokeGrey(0, 1);
    // 1,000 rounds of five staff lines, four stems and one ledger line, so 10,000 lines in all,
    // close in number to the glyphs and rectangles.
    for (int i = 0; i < kGlyphs / 10; ++i) {
        // The fractions keep edges off whole pixels: 20.3 at scale 2 lands on 40.6, so the strokes
        // need antialiasing.
        const float x = 20.3f + (i * 13) % 500, y = 30.7f + (i * 7) % 740;
        out.setLineWidth(0.45f);
        out.setOption(kOptionButtCaps);
        out.beginPath();
        // The five lines form one path with a single stroke call, while each stem below gets a
        // path and a call of its own.
        for (int line = 0; line < 5; ++line) {
            out.moveTo(x, y + line * 2.5f);
            out.lineTo(x + 40, y + line * 2.5f);
        }
        out.stroke();
        out.setLineWidth(0.6f);
        out.setOption(kOptionSquareCaps);
        for (int stem = 0; stem < 4; ++stem) {
            out.beginPath();
            out.moveTo(x + 5.1f + stem * 9, y - 2.2f);
            out.lineTo(x + 5.1f + stem * 9, y + 6.9f);
            out.stroke();
        }
        out.setOption(kOptionButtCaps);
        out.beginPath();
        out.moveTo(x + 3.2f, y - 2.5f);
        out.lineTo(x + 8.9f, y - 2.5f);
        // Closing leads back over the same line, so the path has joins at both ends where an open
        // one would have caps.
        out.closePath();
        out.stroke();
    }
}

void BM_RasterScoreStrokes(benchmark::State& state)
{
    // Declared before the surface, which holds its address, so it is destroyed after it. Both are
    // made outside the loop: the rounds draw over one another and setup isn't timed.
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, pageRect(), kScale);
    for (auto _ : state) {
        drawScoreStrokes(surface);
        benchmark::DoNotOptimize(surface.raster().pixels());
    }
}
BENCHMARK(BM_RasterScoreStrokes)->Unit(benchmark::kMillisecond);

void BM_RasterGlyphs(benchmark::State& state)
{
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, pageRect(), kScale);
    for (auto _ : state) {
        drawGlyphs(surface);
        benchmark::DoNotOptimize(surface.raster().pixels());
    }
}
BENCHMARK(BM_RasterGlyphs)->Unit(benchmark::kMillisecond);

void BM_RasterCurves(benchmark::State& state)
{
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, pageRect(), kScale);
    for (auto _ : state) {
        drawCurves(surface);
        benchmark::DoNotOptimize(surface.raster().pixels());
    }
}
BENCHMARK(BM_RasterCurves)->Unit(benchmark::kMillisecond);

void BM_PdfGlyphsAndCurves(benchmark::State& state)
{
    // The process id in the name keeps two runs at the same time from writing to one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("scrivo-bench-" + std::to_string(getpid()) + ".pdf");
    for (auto _ : state) {
        // Each round writes a whole new document, so opening it and closing it are part of the
        // time.
        Canvas_resources resources;
        platform::gfx::PdfDocument document;
        document.open(path);
        {
            Canvas_skia_pdf surface(&resources, document.beginPage(kPageWidth, kPageHeight), 0, 0, kPageWidth,
                                    kPageHeight);
            drawGlyphs(surface);
            drawCurves(surface);
            // Done while the surface and its resources still exist; the inner block then destroys
            // the surface before its page is ended.
            surface.releaseStyleRefs();
        }
        document.endPage();
        benchmark::DoNotOptimize(document.close());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PdfGlyphsAndCurves)->Unit(benchmark::kMillisecond);

// The first reads of the records after the set's list is loaded; Arg: how
// many staff spaces (each layout and staff size asks for its own).
void BM_ReadGlyphsetRecords(benchmark::State& state)
{
    const auto spaces = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Unloading and listing the set again, with the clock stopped, makes each round's reads
        // first reads; otherwise later rounds could find records that are already loaded.
        clearLoadedGlyphsets();
        Core_packet_list styles;
        loadGlyphset(kGlyphsetDefault, styles);
        state.ResumeTiming();
        for (int i = 0; i < spaces; ++i) {
            for (const bool small : {false, true}) {
                Canvas_glyphset set;
                // The spaces are 4.0, 4.5, 5.0 and 5.5, each read normal and small: Arg 4 makes
                // eight reads, Arg 1 two.
                readGlyphset(set, 4.0f + 0.5f * static_cast<float>(i), small, kGlyphsetDefault, Core_packet_list());
                benchmark::DoNotOptimize(set);
            }
        }
    }
}
BENCHMARK(BM_ReadGlyphsetRecords)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
