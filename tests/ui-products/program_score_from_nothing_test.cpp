// The built program started with no score, used as a musician writes a lead
// sheet from nothing: the launch screen's New Score, Score Setup with one
// melody instrument, title and composer, key, meter and tempo, notes from
// the computer keyboard in step entry, chord symbols, lyrics and endings;
// the saved score and the exported MusicXML read back hold what was entered.
// Each stage's picture is kept for a person to look at.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace program_score_from_nothing_test {

namespace fs = std::filesystem;
namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

// Each stage's picture, for a person to look at, written into the folder
// SCRIVO_SHOTS_FOLDER names (nothing without it).
void keepPicture(Surface& picture, const std::string& name)
{
    const char* folder = std::getenv("SCRIVO_SHOTS_FOLDER");
    if (folder == nullptr || *folder == 0)
        return;
    picture.writePng(fs::path(folder) / ("score-from-nothing-" + name + ".png"));
}

// The docked notation palette's bar colour, drawn by the build's images.
constexpr std::uint32_t kPaletteBar = 0xFF8E9398u;

// The palette bar's lower left corner, {-1, -1} without it.
win::Point paletteCorner(Surface& picture)
{
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelAt(x, y) == kPaletteBar)
                return {x, y};
    return {-1, -1};
}

// Window pixels: the Score menu's title, its "Add Title, Header, Footer..."
// and the page-text dialog's Add.
constexpr win::Point kScoreMenu{173, 10};
constexpr win::Point kAddTitleItem{254, 145};
constexpr win::Point kDialogAdd{587, 463};
// The File menu's title and, in it, "Export MusicXML...".
constexpr win::Point kFileMenu{16, 10};
constexpr int kFileItemX = 60;
constexpr int kExportMusicXmlItemY = 299;
// The launch screen's New Score; in Score Setup the instrument palette's
// Woodwinds header, the way left into its fly-out, the flute's cell and
// the strip that leaves the mode.
constexpr win::Point kNewScore{286, 213};
constexpr win::Point kWoodwinds{824, 362};
constexpr win::Point kIntoFlyout{600, 365};
constexpr win::Point kFlute{469, 388};
constexpr win::Point kExitSetup{505, 75};
// On the new score's one system: the first measure, right of the opening
// clef, before and after the key signature stands there.
constexpr win::Point kFirstMeasure{170, 233};
constexpr win::Point kFirstMeasureAfterKey{175, 233};
// The notation palette's signatures icon (the eighth) and, on its popup's
// row, the key and time signature cells.
constexpr int kSignaturesIcon = 7;
constexpr int kKeyCellX = 462;
constexpr int kTimeCellX = 492;
constexpr int kTempoCellX = 521;
// The dot cell of the durations' popup, on its lower row.
constexpr int kDotCellX = 362;
// D in the dialog's tonic list, four rows below C.
constexpr int kTonicDDowns = 4;
// Composer/Lyricist in the page-text dialog's styles, three rows below Title.
constexpr int kComposerDowns = 3;

// The palette's repeats icon (the tenth) and its repeat-ending cell; on the
// sixteen measures' second system (measures 7 to 12: the lyrics keep the
// first system to six), measures 8 and 9.
constexpr int kRepeatsIcon = 9;
constexpr int kRepeatEndingCellX = 610;
constexpr win::Point kMeasure8{225, 316};
constexpr win::Point kMeasure9{330, 316};
// The palette's durations icon (the third), its text tools (the first) and,
// on the text tools' popup row, the chord type-in cell.
constexpr int kDurationsIcon = 2;
constexpr int kTextToolsIcon = 0;
constexpr int kChordTypeInCellX = 261;
// A row of the one system's staff that its lines cross before and after
// the chord symbols move it down, and the rows of its note heads and stems
// (not the chord symbols above).
constexpr int kStaffMiddle = 236;
constexpr int kInkTop = 223;
constexpr int kInkBottom = 250;
// Right of the opening clef, key and time signatures.
constexpr int kMusicLeft = 143;

// The strong blue of selected music (not the light blue of a selected range).
bool isNoteBlue(std::uint32_t argb)
{
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return b > 150 && r < 100 && g < 130;
}

// The centres of the runs of columns that hold blue (the entered music in
// the entry voice's colour) on the staff's rows, from the left: each note,
// rest, accidental and dot of the lead sheet; the tie between its two G's makes
// a run of its own or joins the second G's, so the last measure's notes
// count from the right.
std::vector<int> inkColumns(Surface& picture)
{
    std::vector<int> centres;
    int start = -1;
    for (int x = kMusicLeft; x < picture.width(); ++x) {
        bool blue = false;
        for (int y = kInkTop; y <= kInkBottom && !blue; ++y) {
            const std::uint32_t p = picture.pixelAt(x, y);
            blue = isNoteBlue(p);
        }
        if (blue && start < 0)
            start = x;
        if (!blue && start >= 0) {
            centres.push_back((start + x - 1) / 2);
            start = -1;
        }
    }
    return centres;
}

// The text tools' lyric cell.
constexpr int kLyricCellX = 200;
// One syllable for each note: hyphens join a word's syllables.
constexpr const char32_t* kSyllables[] = {U"Eve-", U"ning", U"comes", U"home", U"a-", U"gain", U"the", U"end"};

// The notes that get an accidental by their blue runs (from the right when
// negative), and its key: the second note flat.
struct Accidental_at {
    int run;
    char32_t key;
};
constexpr Accidental_at kAccidentals[] = {{1, U'-'}};
// Empty paper below the system.
constexpr win::Point kEmptyPage{300, 500};
// A note head's middle below the top of its column's blue.
constexpr int kHeadBelowInkTop = 2;

// The first row, from the top of the staff's band, that holds blue at x; -1 without.
int inkTop(Surface& picture, int x)
{
    for (int y = kInkTop - 12; y <= kInkBottom; ++y) {
        if (isNoteBlue(picture.pixelAt(x, y)))
            return y;
    }
    return -1;
}

// A chord symbol and the blue run of its note (from the right when negative).
struct Chord_at {
    int run;
    const char32_t* text;
};
constexpr Chord_at kChords[] = {
    {0, U"D"}, {4, U"G/B"}, {6, U"A7sus4"}, {-3, U"Bm7b5"}, {-1, U"Em(add9)"},
};

std::string toUtf8(const char32_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += char(*text < 0x80 ? *text : '?');
    return out;
}

// The edit box's selection: its text on the selection's strong blue.
constexpr std::size_t kLeastSelectedText = 150;
std::size_t selectedTextPixels(Surface& picture)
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
std::string itemsOf(const std::string& dump)
{
    static const std::regex item(R"(\[(Notes|Rest)[^\]]*\])");
    std::string out;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), item); it != std::sregex_iterator(); ++it)
        out += std::regex_replace(it->str(), std::regex(" v1 "), " ");
    return out;
}

std::string repeated(const std::string& text, int times, const std::string& separator = "")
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

std::vector<Dumped_packet> packetsOf(const std::string& dump)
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
std::string notesAt(const std::vector<Dumped_packet>& packets, const Dumped_packet& at)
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

std::string capitalised(std::string text)
{
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Each chord symbol of a dump as its root, label and bass over the pitch of
// the notes at its place, in order.
std::string chordSymbolsOn(const std::string& dump, bool withLabels = true)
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
std::string lyricsOn(const std::string& dump)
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
std::string endingsIn(const std::string& dump)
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

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// The lead sheet: the launch screen's New Score, a flute from the Woodwinds
// fly-out of Score Setup, title and composer through Score > Add Title, D
// major and 3/4 from the palette's signature cells; four measures from the
// computer keyboard in step entry (Ctrl+E): digits for the durations, the
// pinned durations' dot cell for a dot, letters for the pitches (F sharp
// from the key, each near the note before, so that the last D goes up an
// octave), r a rest, t a tie; a flat by its key on a clicked note; chord
// symbols and lyrics typed over the notes with the text tools, a tempo
// mark; the four measures duplicated into sixteen; a first and a second
// ending from the repeats' popup; saved through File > Save As, exported
// through File > Export MusicXML, and both read back.
TEST_F(ProgramScoreFromNothing, LeadSheetSetUpAndEnteredFromTheComputerKeyboard)
{
    shot("00-launch-screen");
    ASSERT_TRUE(step("01-score-setup", [&] { session->click(kNewScore.x, kNewScore.y); }));
    ASSERT_TRUE(step("02-woodwinds", [&] { session->moveTo(kWoodwinds.x, kWoodwinds.y); }));
    session->moveTo(kIntoFlyout.x, kIntoFlyout.y);
    ASSERT_TRUE(step("03-flute", [&] {
        session->moveTo(kFlute.x, kFlute.y);
        session->click(kFlute.x, kFlute.y);
    }));
    ASSERT_TRUE(step("04-setup-left", [&] { session->click(kExitSetup.x, kExitSetup.y); }));

    ASSERT_TRUE(addPageText(0, U"Evening Tune", "05-title"));
    ASSERT_TRUE(addPageText(kComposerDowns, U"A. Tester", "06-composer"));

    ASSERT_TRUE(session->key(';', win::kControl));
    now = session->waitForPicture([](Surface& s) { return paletteCorner(s).x >= 0; });
    if (!now) {
        auto all = session->screenshotScreen();
        if (all)
            keepPicture(*all, "07-no-palette");
    }
    ASSERT_TRUE(now) << "no palette";
    keepPicture(*now, "07-palette");
    const win::Point corner = paletteCorner(*now);
    ASSERT_TRUE(paletteDialog(corner, kSignaturesIcon, kKeyCellX, "Key Signature"));
    for (int i = 0; i < kTonicDDowns; ++i)
        session->key(win::kKeyDown);
    session->key(win::kKeyReturn);
    ASSERT_TRUE(backToScore());
    EXPECT_TRUE(step("08-key", [&] { session->click(kFirstMeasure.x, kFirstMeasure.y); }));
    ASSERT_TRUE(paletteDialog(corner, kSignaturesIcon, kTimeCellX, "Time Signature"));
    session->key(win::kKeyBackSpace);
    ASSERT_TRUE(session->type(U"3"));
    session->key(win::kKeyReturn);
    ASSERT_TRUE(backToScore());
    EXPECT_TRUE(step("09-time", [&] { session->click(kFirstMeasureAfterKey.x, kFirstMeasureAfterKey.y); }));
    // The pointer tool again; entry starts at the caret, the score's start.
    session->key(win::kKeyEscape);
    shot("10-pointer");

    ASSERT_TRUE(step("11-step-entry", [&] { session->key('e', win::kControl); }));
    int measure = 1;
    for (const char32_t* keys : {U"3def", U"2.a", U".3gt2g", U"3ard"}) {
        ASSERT_TRUE(step("12-measure-" + std::to_string(measure++), [&] {
            for (const char32_t* key = keys; *key != 0; ++key) {
                if (*key == U'.') {
                    // The pinned durations' dot cell.
                    session->moveTo(kDotCellX, corner.y - 66);
                    session->click(kDotCellX, corner.y - 66);
                } else {
                    ASSERT_TRUE(session->type(std::u32string(1, *key)));
                }
            }
        }));
    }
    session->key('e', win::kControl);

    // A flat and a sharp: a note clicked (its head, the top of its column,
    // its stem down), the pointer moved away from it and the accidental's
    // key. Select All first, so that
    // every note shows blue where it now stands.
    for (const auto& [run, accidental] : kAccidentals) {
        // Out of the note tool that entry leaves armed, to the pointer.
        session->key(win::kKeyEscape);
        session->key(win::kKeyEscape);
        ASSERT_TRUE(step("13-all-selected", [&] { session->key('a', win::kControl); }));
        const std::vector<int> columns = inkColumns(*now);
        const std::size_t at = std::size_t(run >= 0 ? run : int(columns.size()) + run);
        ASSERT_LT(at, columns.size());
        const int head = inkTop(*now, columns[at]);
        ASSERT_GE(head, 0);
        const std::string name = accidental == U'#' ? "sharp" : "flat";
        ASSERT_TRUE(step("13-note-selected-for-the-" + name, [&] {
            session->click(columns[at], head + kHeadBelowInkTop);
            session->moveTo(kEmptyPage.x, kEmptyPage.y);
        }));
        ASSERT_TRUE(step("13-" + name, [&] { ASSERT_TRUE(session->type(std::u32string(1, accidental))); }));
    }

    // The durations stay pinned after step entry: a click on their icon
    // closes them. The tier of text tools offers the chord type-in tool.
    session->key(win::kKeyEscape);
    ASSERT_TRUE(clickPaletteIcon(corner, kDurationsIcon, "14-durations-closed"));
    ASSERT_TRUE(armPaletteTool(corner, kTextToolsIcon, kChordTypeInCellX, "15-chord-tool"));
    // Right to left, so that a chord symbol spacing its measure anew moves
    // none still to come.
    for (const auto& [note, chord] : kChords) {
        const std::vector<int> columns = inkColumns(*now);
        const int run = note >= 0 ? note : int(columns.size()) + note;
        ASSERT_TRUE(run >= 0 && std::size_t(run) < columns.size()) << toUtf8(chord);
        session->moveTo(columns[std::size_t(run)], kStaffMiddle);
        shot("16-chord-tool-over-the-note");
        ASSERT_TRUE(step("16-chord-box", [&] { session->click(columns[std::size_t(run)], kStaffMiddle); }))
            << toUtf8(chord);
        ASSERT_TRUE(session->type(chord));
        ASSERT_TRUE(step("17-chord", [&] { session->key(win::kKeyReturn); })) << toUtf8(chord);
    }
    session->key(win::kKeyEscape);
    shot("18-chords");

    // The lyric tool under the first note; each syllable typed, Space on to
    // the next note.
    ASSERT_TRUE(armPaletteTool(corner, kTextToolsIcon, kLyricCellX, "19-lyric-tool"));
    {
        const std::vector<int> columns = inkColumns(*now);
        ASSERT_FALSE(columns.empty());
        session->moveTo(columns.front(), kStaffMiddle);
        shot("20-lyric-tool-over-the-note");
        ASSERT_TRUE(step("20-lyric-box", [&] { session->click(columns.front(), kStaffMiddle); }));
    }
    for (const char32_t* syllable : kSyllables) {
        ASSERT_TRUE(session->type(syllable));
        // Space on to the next note; Return after the last.
        const bool last = syllable == kSyllables[std::size(kSyllables) - 1];
        ASSERT_TRUE(step("21-syllable", [&] { session->key(last ? win::kKeyReturn : ' '); })) << toUtf8(syllable);
    }
    session->key(win::kKeyEscape);
    shot("22-lyrics");

    // The tempo mark over the first note, typed in its box.
    ASSERT_TRUE(armPaletteTool(corner, kSignaturesIcon, kTempoCellX, "23-tempo-tool"));
    {
        const std::vector<int> columns = inkColumns(*now);
        ASSERT_FALSE(columns.empty());
        session->moveTo(columns.front(), kStaffMiddle);
        shot("24-tempo-tool-over-the-note");
        ASSERT_TRUE(step("25-tempo-box", [&] { session->click(columns.front(), kStaffMiddle); }));
    }
    ASSERT_TRUE(session->type(U"Andante (q=80)"));
    ASSERT_TRUE(step("26-tempo", [&] { session->key(win::kKeyReturn); }));
    session->key(win::kKeyEscape);
    // Sixteen measures: the four, all selected, duplicated after themselves
    // twice (the Parts insert measures through a paste or a duplicate).
    for (const char* name : {"27-eight-measures", "28-sixteen-measures"}) {
        ASSERT_TRUE(step("27-all-selected", [&] { session->key('a', win::kControl); }));
        ASSERT_TRUE(step(name, [&] { session->key('d', win::kControl); }));
    }
    // A first ending over measure 8 and a second over measure 9, by the
    // repeat-ending cell of the repeats' popup, a click on each measure.
    session->key(win::kKeyEscape);
    ASSERT_TRUE(armPaletteTool(corner, kRepeatsIcon, kRepeatEndingCellX, "29-ending-tool"));
    for (const win::Point measure : {kMeasure8, kMeasure9}) {
        session->moveTo(measure.x, measure.y);
        shot("30-ending-tool-over-the-measure");
        ASSERT_TRUE(step("31-ending", [&] { session->click(measure.x, measure.y); }));
    }
    session->key(win::kKeyEscape);

    const std::uint32_t main = session->window();
    session->key('s', win::kControl | win::kShift);
    auto box = session->waitForWindow(
        [](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Save As"; });
    ASSERT_TRUE(box) << "no Save As dialog";
    session->useWindow(box->id);
    ASSERT_TRUE(session->waitForFocus(box->id));
    const fs::path saved = session->folder() / "Evening Tune.scrivo";
    ASSERT_TRUE(session->type(saved.u32string()));
    session->key(win::kKeyReturn);
    session->useWindow(main);
    EXPECT_TRUE(session->waitForTitle("Evening Tune - Scrivo")) << session->title();
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(saved); }));
    shot("13-saved");

    // File > Export MusicXML through its save dialog.
    session->click(kFileMenu.x, kFileMenu.y);
    ASSERT_TRUE(session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title.empty(); }))
        << "no File menu";
    session->click(kFileItemX, kExportMusicXmlItemY);
    auto exportBox = session->waitForWindow(
        [](const test_support::ProgramWindow& w) { return !w.normal && !w.title.empty(); });
    ASSERT_TRUE(exportBox) << "no export dialog";
    session->useWindow(exportBox->id);
    ASSERT_TRUE(session->waitForFocus(exportBox->id));
    shot("30-export-dialog");
    // The score's folder and name are proposed.
    const fs::path exported = session->folder() / "Evening Tune.xml";
    session->key(win::kKeyReturn);
    session->useWindow(main);
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(exported) && fs::file_size(exported) > 0; }))
        << session->errorOutput();

    // The program's own reader makes a score of the export again.
    const fs::path readBack = session->folder() / "Evening Tune read back.scrivo";
    std::string converted;
    ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, exported.string(), readBack.string()}, converted)) << converted;
    // The saved score, and the exported MusicXML as the program's own reader
    // reads it back, hold what was entered.
    for (const fs::path& file : {saved, readBack}) {
        SCOPED_TRACE(file.filename().string());
        const bool fromTheExport = file == readBack;
        const std::string dump = program_tests::dumpScore(file);
        EXPECT_EQ(occurrences(dump, "\nPart "), 1u) << dump;
        EXPECT_EQ(occurrences(dump, "Part 1 \"Flute\""), 1u);
        EXPECT_GE(occurrences(dump, "Page text: Evening Tune\n"), 1u);
        EXPECT_GE(occurrences(dump, "Page text: A. Tester\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Tonic: d\n    Tonic mode: maj\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Time signature packet"), 1u) << "the new score's 4/4 is replaced";
        EXPECT_EQ(occurrences(dump, "Meter counts: 3\n    Meter divisors: 4\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Marker point packet [Marker "), 2u * 16u) << "sixteen measures";
        EXPECT_EQ(itemsOf(dump), repeated("[Notes 1/4 D5][Notes 1/4 Eb5][Notes 1/4 F#5]"
                                          "[Notes 3/4 A5]"
                                          "[Notes 1/4 G5][Notes 1/2 G5]"
                                          "[Notes 1/4 A5][Rest 1/4][Notes 1/4 D6]",
                                          4));
        EXPECT_EQ(occurrences(dump, "Tie packet"), 4u);
        EXPECT_EQ(occurrences(dump, "Tempo packet"), 1u);
        EXPECT_EQ(occurrences(dump, "Score text: Andante\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Beats per min: 80\n    Beat count: 1\n    Beat divis: 4\n"), 1u);
        EXPECT_EQ(lyricsOn(dump), repeated("Eve- on D5, ning on Eb5, comes on F#5, home on A5, a- on G5, gain on G5, "
                                           "the on A5, end on D6",
                                           4, ", "));
        EXPECT_EQ(endingsIn(dump), "m8 m9");
        EXPECT_EQ(occurrences(dump, "Final bar: True\n"), 1u) << "the new score's final barline";
        // The export's chord symbols come back without their labels (sus4,
        // m7b5, add9): their roots, basses and notes are compared.
        EXPECT_EQ(chordSymbolsOn(dump, !fromTheExport),
                  repeated(fromTheExport ? "D on D5, G/B on A5, A on G5, B on A5, E on D6"
                                         : "D on D5, G/B on A5, A7sus4 on G5, Bm7b5 on A5, Em(add9) on D6",
                           4, ", "));
    }
}

}  // namespace program_score_from_nothing_test
