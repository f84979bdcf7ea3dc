#pragma once
// The built program started with no score, used as a musician writes a score
// from nothing: the session, the waits and clicks on the palette and the
// dialogs the scores share, the reading of their pictures and the readers of
// their saved scores' dumps. Each stage's picture is kept for a person to
// look at.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace program_score_from_nothing_test {

namespace fs = std::filesystem;
namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

// Each stage's picture, for a person to look at, written into the folder
// SCRIVO_SHOTS_FOLDER names (nothing without it).
inline void keepPicture(Surface& picture, const std::string& name)
{
    const char* folder = std::getenv("SCRIVO_SHOTS_FOLDER");
    if (folder == nullptr || *folder == 0)
        return;
    picture.writePng(fs::path(folder) / ("score-from-nothing-" + name + ".png"));
}

// The docked notation palette's bar colour, drawn by the build's images.
inline constexpr std::uint32_t kPaletteBar = 0xFF8E9398u;

// The palette bar's lower left corner, {-1, -1} without it.
inline win::Point paletteCorner(Surface& picture)
{
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelAt(x, y) == kPaletteBar)
                return {x, y};
    return {-1, -1};
}

// Window pixels: the Score menu's title, its "Add Title, Header, Footer..."
// and the page-text dialog's Add.
inline constexpr win::Point kScoreMenu{173, 10};
inline constexpr win::Point kAddTitleItem{254, 145};
inline constexpr win::Point kDialogAdd{587, 463};
// The File menu's title and, in it, "Export MusicXML...".
inline constexpr win::Point kFileMenu{16, 10};
inline constexpr int kFileItemX = 60;
inline constexpr int kExportMusicXmlItemY = 299;
// The launch screen's New Score; in Score Setup the strip that leaves the
// mode.
inline constexpr win::Point kNewScore{286, 213};
inline constexpr win::Point kExitSetup{505, 75};
// The notation palette's signatures icon (the eighth) and, on its popup's
// row, the key, time signature and tempo cells.
inline constexpr int kSignaturesIcon = 7;
inline constexpr int kKeyCellX = 462;
inline constexpr int kTimeCellX = 492;
inline constexpr int kTempoCellX = 521;
// The dot cell of the durations' popup, on its lower row.
inline constexpr int kDotCellX = 362;
// The palette's repeats icon (the tenth) and its repeat-ending cell.
inline constexpr int kRepeatsIcon = 9;
inline constexpr int kRepeatEndingCellX = 610;
// The palette's durations icon (the third), its text tools (the first) and,
// on the text tools' popup row, the chord type-in and lyric cells.
inline constexpr int kDurationsIcon = 2;
inline constexpr int kTextToolsIcon = 0;
inline constexpr int kChordTypeInCellX = 261;
inline constexpr int kLyricCellX = 200;

// The strong blue of selected music (not the light blue of a selected range).
inline bool isNoteBlue(std::uint32_t argb)
{
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return b > 150 && r < 100 && g < 130;
}

// The sum of a pixel's red, green and blue.
inline int brightness(std::uint32_t argb)
{
    return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
}

inline std::string toUtf8(const char32_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += char(*text < 0x80 ? *text : '?');
    return out;
}

// The edit box's selection: its text on the selection's strong blue.
inline constexpr std::size_t kLeastSelectedText = 150;
inline std::size_t selectedTextPixels(Surface& picture)
{
    std::size_t count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t p = picture.pixelAt(x, y);
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            count += r < 60 && g > 90 && g < 160 && b > 190;
        }
    return count;
}


class ProgramScoreFromNothing : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
    }
    void shot(const std::string& name)
    {
        now = session->settledPicture();
        ASSERT_TRUE(now);
        keepPicture(*now, name);
    }
    // Input that must change the picture; the settled picture after it kept.
    testing::AssertionResult step(const std::string& name, const std::function<void()>& input)
    {
        auto next = program_tests::changedBy(*session, *now, input);
        if (!next)
            return testing::AssertionFailure() << name << ": the input changed nothing";
        now = std::move(next);
        keepPicture(*now, name);
        return testing::AssertionSuccess();
    }
    // Score > Add Title, Header, Footer: the style `downs` rows below Title,
    // linked to the score's data, Add; then the text typed in place.
    testing::AssertionResult addPageText(int downs, const std::u32string& text, const std::string& name)
    {
        const std::uint32_t main = session->window();
        session->click(kScoreMenu.x, kScoreMenu.y);
        if (!session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title.empty(); }))
            return testing::AssertionFailure() << "no Score menu";
        session->click(kAddTitleItem.x, kAddTitleItem.y);
        auto dialog = session->waitForWindow(
            [](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Add Title, Header, or Footer"; });
        if (!dialog)
            return testing::AssertionFailure() << "no page-text dialog";
        session->useWindow(dialog->id);
        if (!session->waitForFocus(dialog->id))
            return testing::AssertionFailure() << "the dialog has no focus";
        for (int i = 0; i < downs; ++i)
            session->key(win::kKeyDown);
        auto chosen = session->settledPicture();
        if (chosen)
            keepPicture(*chosen, name + "-dialog");
        session->useWindow(main);
        session->click(kDialogAdd.x, kDialogAdd.y);
        if (!session->waitForWindow([&](const test_support::ProgramWindow&) { return session->windows().size() == 1; }))
            return testing::AssertionFailure() << "the dialog stays";
        // Typing waits for the edit box over the new text, its placeholder
        // selected.
        now = session->waitForPicture([](Surface& s) { return selectedTextPixels(s) > kLeastSelectedText; });
        if (!now)
            return testing::AssertionFailure() << "no edit box";
        if (!session->type(text))
            return testing::AssertionFailure() << "cannot type the text";
        return step(name, [&] { session->key(win::kKeyReturn); });
    }

    // The palette icon's popup opened under the pointer, its cell at x on
    // the popup's row clicked; the dialog it opens becomes the current window.
    testing::AssertionResult paletteDialog(win::Point corner, int icon, int cellX, const std::string& title)
    {
        m_main = session->window();
        const int iconX = corner.x + icon * 57 + 28;
        session->moveTo(iconX, corner.y - 20);
        session->moveTo(iconX, corner.y - 66);
        session->moveTo(cellX, corner.y - 66);
        session->click(cellX, corner.y - 66);
        auto dialog = session->waitForWindow(
            [&](const test_support::ProgramWindow& w) { return !w.normal && w.title == title; });
        if (!dialog)
            return testing::AssertionFailure() << "no dialog " << title;
        session->useWindow(dialog->id);
        if (!session->waitForFocus(dialog->id))
            return testing::AssertionFailure() << "the dialog has no focus";
        return testing::AssertionSuccess();
    }
    // A click on the palette's icon.
    testing::AssertionResult clickPaletteIcon(win::Point corner, int icon, const std::string& name)
    {
        const int iconX = corner.x + icon * 57 + 28;
        session->moveTo(iconX, corner.y - 20);
        return step(name, [&] { session->click(iconX, corner.y - 20); });
    }
    // The tool of the cell at x on the icon's popup row chosen.
    testing::AssertionResult armPaletteTool(win::Point corner, int icon, int cellX, const std::string& name)
    {
        const int iconX = corner.x + icon * 57 + 28;
        session->moveTo(iconX, corner.y - 20);
        session->moveTo(iconX, corner.y - 66);
        session->moveTo(cellX, corner.y - 66);
        return step(name, [&] { session->click(cellX, corner.y - 66); });
    }
    // Once the dialogs are gone, the score window is the current one again.
    testing::AssertionResult backToScore()
    {
        session->useWindow(m_main);
        if (!session->waitForWindow([&](const test_support::ProgramWindow&) { return session->windows().size() == 1; }))
            return testing::AssertionFailure() << "a dialog stays";
        now = session->settledPicture();
        return testing::AssertionSuccess();
    }

    std::uint32_t m_main = 0;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

// The notes and rests of a dump, in order, without the voice 1 that copies
// name and entered notes leave out.
inline std::string itemsOf(const std::string& dump)
{
    static const std::regex item(R"(\[(Notes|Rest)[^\]]*\])");
    std::string out;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), item); it != std::sregex_iterator(); ++it)
        out += std::regex_replace(it->str(), std::regex(" v1 "), " ");
    return out;
}

inline std::string repeated(const std::string& text, int times, const std::string& separator = "")
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += (i == 0 ? "" : separator) + text;
    return out;
}

// A packet of a dump: its heading, the measure it stands in, its position
// in the measure and its property lines by name.
struct Dumped_packet {
    std::string heading;
    std::string measure;
    double position = 0;
    std::map<std::string, std::string> properties;
};

inline std::vector<Dumped_packet> packetsOf(const std::string& dump)
{
    std::vector<Dumped_packet> out;
    std::string measure;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) == 0 && line.rfind("    ", 0) != 0 && line.find(" packet") != std::string::npos) {
            out.push_back({line.substr(2), measure, 0, {}});
            if (line.find("Marker point packet [Marker") != std::string::npos)
                measure = line.substr(line.find('['));
            continue;
        }
        const std::size_t colon = line.find(": ");
        if (out.empty() || line.rfind("    ", 0) != 0 || colon == std::string::npos)
            continue;
        out.back().properties[line.substr(4, colon - 4)] = line.substr(colon + 2);
    }
    for (Dumped_packet& packet : out) {
        const auto count = packet.properties.find("Rhythmic count");
        const auto divis = packet.properties.find("Rhythmic divis");
        if (count != packet.properties.end() && divis != packet.properties.end() && std::stoi(divis->second) != 0)
            packet.position = std::stod(count->second) / std::stod(divis->second);
    }
    return out;
}

// The pitches of the notes standing where the packet stands ("nothing"
// without notes there).
inline std::string notesAt(const std::vector<Dumped_packet>& packets, const Dumped_packet& at)
{
    for (const Dumped_packet& packet : packets) {
        if (packet.heading.rfind("Notes packet [Notes ", 0) != 0 || packet.measure != at.measure ||
            packet.position != at.position)
            continue;
        const std::size_t end = packet.heading.rfind(']');
        const std::size_t start = packet.heading.rfind(' ', end) + 1;
        return packet.heading.substr(start, end - start);
    }
    return "nothing";
}

inline std::string capitalised(std::string text)
{
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Each chord symbol of a dump as its root, label and bass over the pitch of
// the notes at its place, in order.
inline std::string chordSymbolsOn(const std::string& dump, bool withLabels = true)
{
    const std::vector<Dumped_packet> packets = packetsOf(dump);
    std::string out;
    for (const Dumped_packet& packet : packets) {
        if (packet.heading != "Chord symbol packet")
            continue;
        const auto property = [&](const char* name) {
            const auto found = packet.properties.find(name);
            return found == packet.properties.end() ? std::string() : found->second;
        };
        std::string name = capitalised(property("Chord root")) + (withLabels ? property("Chord label") : "");
        if (!property("Chord over").empty())
            name += "/" + capitalised(property("Chord over"));
        out += (out.empty() ? "" : ", ") + name + " on " + notesAt(packets, packet);
    }
    return out;
}

// Each lyric of a dump as typed (a hyphen when its word goes on, an
// underscore per extended note) over the pitch of the notes at its place.
inline std::string lyricsOn(const std::string& dump)
{
    const std::vector<Dumped_packet> packets = packetsOf(dump);
    std::string out;
    for (const Dumped_packet& packet : packets) {
        if (packet.heading != "Lyric packet")
            continue;
        const auto property = [&](const char* name) {
            const auto found = packet.properties.find(name);
            return found == packet.properties.end() ? std::string() : found->second;
        };
        std::string syllable = property("Lyric text");
        if (property("Word continues") == "True")
            syllable += "-";
        const std::string melisma = property("Melisma count");
        syllable += std::string(melisma.empty() ? 0 : std::size_t(std::stoi(melisma)), '_');
        out += (out.empty() ? "" : ", ") + syllable + " on " + notesAt(packets, packet);
    }
    return out;
}

// The measures ("m8") that an ending stands in, in order.
inline std::string endingsIn(const std::string& dump)
{
    std::string out;
    for (const Dumped_packet& packet : packetsOf(dump)) {
        const auto type = packet.properties.find("Repeat type");
        if (packet.heading != "Section repeat packet" || type == packet.properties.end() || type->second != "rpng")
            continue;
        const std::size_t number = packet.measure.rfind(' ');
        const std::string measure =
            number == std::string::npos ? packet.measure : packet.measure.substr(number + 1, packet.measure.size() - number - 2);
        out += (out.empty() ? "" : " ") + measure;
    }
    return out;
}

inline std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

}  // namespace program_score_from_nothing_test
