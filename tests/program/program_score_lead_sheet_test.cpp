// A lead sheet written from nothing in the built program: File > New on the
// launch screen, Score Setup with one melody instrument, title and
// composer, key, meter and tempo, notes from the computer keyboard in step
// entry, chord symbols, lyrics and endings, each palette cell found by its
// tooltip; the saved score, the exported MusicXML item by item and read
// back, and the export of the reopened score hold what was entered.
#include "tests/program/program_score_from_nothing.h"
#include "tests/support/pixel_at.h"

namespace program_score_from_nothing_test {
namespace {

// On the new score's one system: the first measure, right of the opening
// clef. G in the key dialog's tonic list, 13 rows below C.
constexpr win::Point kFirstMeasure{170, 233};
constexpr int kTonicGDowns = 13;
// Composer/Lyricist in the page-text dialog's styles, three rows below Title.
constexpr int kComposerDowns = 3;

// The measure that the endings start at, and the columns before a barline
// that its last note leaves free.
constexpr int kFirstEndingMeasure = 7;
constexpr int kBeforeBarline = 8;
// A row of the one system's staff that its lines cross before and after
// the chord symbols move it down.
constexpr int kStaffMiddle = 236;
// The rows searched for the one system's staff lines, and the music's
// columns right of the opening clef, key and time signatures.
constexpr int kStaffSearchTop = 200;
constexpr int kStaffSearchBottom = 320;
constexpr int kMusicLeft = 143;
constexpr int kMusicRight = 560;
// The most rows from a staff's top line to its bottom line.
constexpr int kStaffHeight = 24;
// The ink of the music and the notes selected; the faint grey of a staff
// line drawn between pixel rows.
bool isInk(std::uint32_t argb)
{
    return brightness(argb) < 400 || isNoteBlue(argb);
}
constexpr int kLineGrey = 600;

// The rows of the first system's staff lines; none without a staff.
std::vector<int> staffLines(Surface& picture)
{
    std::vector<int> lines;
    for (int y = kStaffSearchTop; y < kStaffSearchBottom; ++y) {
        if (!lines.empty() && y > lines.front() + kStaffHeight)
            break;
        int grey = 0;
        for (int x = kMusicLeft; x < kMusicLeft + 100; ++x)
            grey += brightness(test_support::pixelAt(picture, x, y)) < kLineGrey;
        if (grey > 60)
            lines.push_back(y);
    }
    return lines;
}

// On a staff line or the row either side of it that its anti-aliasing greys.
bool nearLine(const std::vector<int>& lines, int y)
{
    return std::any_of(lines.begin(), lines.end(), [&](int line) { return std::abs(y - line) <= 1; });
}

// The centres of the runs of columns that hold ink between the staff's
// outer lines (off them), from the left: each note, rest and accidental of
// the lead sheet (a flat's stem and bowl, a pixel apart, make one run);
// barlines (narrow runs inked from line to line) are left out. The tie
// between its two G's makes a run of its own or joins the second G's, so
// the last measure's notes count from the right.
std::vector<int> inkColumns(Surface& picture)
{
    const std::vector<int> lines = staffLines(picture);
    std::vector<int> centres;
    if (lines.size() < 2)
        return centres;
    const auto inked = [&](int x) {
        for (int y = lines.front() + 1; y < lines.back(); ++y)
            if (!nearLine(lines, y) && isInk(test_support::pixelAt(picture, x, y)))
                return true;
        return false;
    };
    const auto lineToLine = [&](int x) {
        for (int y = lines.front() + 1; y < lines.back(); ++y)
            if (!isInk(test_support::pixelAt(picture, x, y)))
                return false;
        return true;
    };
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    bool spans = false;
    for (int x = kMusicLeft; x < std::min(kMusicRight, picture.width()); ++x) {
        const bool ink = inked(x);
        if (ink && start < 0) {
            start = x;
            spans = false;
        }
        if (ink)
            spans = spans || lineToLine(x);
        if (!ink && start >= 0) {
            if (!(spans && x - start <= 4)) {
                if (!runs.empty() && start - runs.back().second == 2 && runs.back().second - runs.back().first <= 1)
                    runs.back().second = x - 1;
                else
                    runs.emplace_back(start, x - 1);
            }
            start = -1;
        }
    }
    for (const auto& [first, last] : runs)
        centres.push_back((first + last) / 2);
    return centres;
}

// One syllable for each note, typed as a musician types them: a hyphen ends
// its syllable and goes on to the next note by itself; the extender of "now"
// holds it over the tied G to the next note.
constexpr const char32_t* kSyllables[] = {U"Eve-", U"ning", U"comes", U"home", U"now__", U"the", U"end"};

// The notes that get an accidental by their ink runs (from the right when
// negative), and its key: the second note flat.
struct Accidental_at {
    int run;
    char32_t key;
};
constexpr Accidental_at kAccidentals[] = {{1, U'-'}};
// Empty paper below the system.
constexpr win::Point kEmptyPage{300, 500};
// A note head's middle below the top of its column's ink.
constexpr int kHeadBelowInkTop = 2;

// The first row above the staff's bottom line that holds ink at x, off the
// staff lines; -1 without.
int inkTop(Surface& picture, int x)
{
    const std::vector<int> lines = staffLines(picture);
    if (lines.size() < 2)
        return -1;
    for (int y = lines.front() - 12; y < lines.back(); ++y) {
        if (!nearLine(lines, y) && isInk(test_support::pixelAt(picture, x, y)))
            return y;
    }
    return -1;
}

// A chord symbol and the ink run of its note (from the right when negative).
struct Chord_at {
    int run;
    const char32_t* text;
};
constexpr Chord_at kChords[] = {
    {-2, U"Em(add9)"}, {-4, U"Bm7b5"}, {6, U"A7sus4"}, {4, U"G/B"}, {0, U"D"},
};

// The measures a printed page holds: the barlines of each staff, found from
// the top (each system's measures end on a barline; a lone staff opens with none).
std::size_t measuresOnLeadSheetPage(Surface& page)
{
    std::size_t measures = 0;
    for (int y = 0;;) {
        Staff_lines staff = staffBelow(page, y, page.width() / 4, page.width() * 3 / 4);
        if (staff.top < 0)
            return measures;
        const auto run = longestInkRun(page, staff.top, 0, page.width());
        staff.left = run.first;
        staff.right = run.second;
        measures += barlinesOf(page, staff, staff.top, staff.bottom).size();
        y = staff.bottom + 1;
    }
}

// A point of the measure (from 1) on the second system: just before its
// barline, on its staff's middle line, the first system's measures counted by its barlines; {-1, -1}
// when the measure is not there.
win::Point measureOnSecondSystem(Surface& picture, int measure)
{
    const Staff_lines first = staffBelow(picture, kScoreViewTop, kViewLeft, kViewRight);
    if (first.top < 0)
        return {-1, -1};
    const Staff_lines second = staffBelow(picture, first.bottom + 1, kViewLeft, kViewRight);
    if (second.top < 0)
        return {-1, -1};
    const int before = int(barlinesOf(picture, first, first.top, first.bottom).size());
    const auto barlines = barlinesOf(picture, second, second.top, second.bottom);
    const int index = measure - before;  // from 1 on the second system
    if (index < 1 || index > int(barlines.size()))
        return {-1, -1};
    return {barlines[std::size_t(index - 1)].first - kBeforeBarline, (second.top + second.bottom) / 2};
}

// Each section repeat of a dump: its type, its count ("-" without) and its
// measure.
std::string repeatsIn(const std::string& dump)
{
    std::string out;
    for (const Dumped_packet& packet : packetsOf(dump)) {
        if (packet.heading != "Section repeat packet")
            continue;
        const auto property = [&](const char* name) {
            const auto found = packet.properties.find(name);
            return found == packet.properties.end() ? std::string("-") : found->second;
        };
        const std::size_t number = packet.measure.rfind(' ');
        out += (out.empty() ? "" : ", ") + property("Repeat type") + " " + property("Number of repeats") + " " +
               packet.measure.substr(number + 1, packet.measure.size() - number - 2);
    }
    return out;
}

// The exported MusicXML as musicXmlItems reads it: the four measures twice,
// the first with the key, meter, clef and tempo, the endings over measures
// 7 and 8, the repeat closing the first, the final barline closing the second.
std::string leadSheetXml()
{
    const std::string bars[] = {
        "chord D major,%s D5 quarter \"Eve\"/begin, Eb5 quarter \"ning\"/end, F#5 half \"comes\"/single,",
        "chord G major/B, A5 half dot \"home\"/single, rest quarter,",
        "chord A suspended-fourth(7sus4) degree-add7, G5 quarter tied-start \"now\"/single/extend, G5 half tied-stop, "
        "chord B half-diminished(m7b5), A5 quarter \"the\"/single,",
        "rest quarter, chord E minor(m(add9)) degree-add9, D6 quarter \"end\"/single, B5 half,"};
    std::string out = "title Evening Tune\ncomposer A. Tester\n";
    for (int m = 1; m <= 8; ++m) {
        std::string bar = bars[(m - 1) % 4];
        const std::size_t tempo = bar.find("%s");
        if (tempo != std::string::npos)
            bar.replace(tempo, 2, m == 1 ? " words Andante, tempo quarter=80," : "");
        out += "m" + std::to_string(m) + ":";
        if (m == 1)
            out += " key 1 major, time 4/4, clef G2 staff1,";
        if (m == 7)
            out += " ending type=start number=1,";
        if (m == 8)
            out += " ending type=start number=2,";
        out += " " + bar;
        if (m == 7)
            out += " barline light-heavy, ending type=stop number=1, repeat direction=backward,";
        if (m == 8)
            out += " barline light-heavy, ending type=discontinue number=2,";
        out += "\n";
    }
    return out;
}

}  // namespace

// The lead sheet: File > New on the launch screen, a flute from the Woodwinds
// fly-out of Score Setup, title and composer through Score > Add Title, G
// major from the palette's key cell on the new score's 4/4; four measures from the
// computer keyboard in step entry (Ctrl+E): digits for the durations, the
// pinned durations' dot cell for a dot, letters for the pitches (F sharp
// from the key, each near the note before, so that the last D goes up an
// octave), r a rest, t a tie; a flat by its key on a clicked note; chord
// symbols and lyrics typed over the notes with the text tools, a tempo
// mark; the four measures duplicated into eight; a first ending and the
// repeat's end that closes it (the second ending follows) from the repeats'
// popup; saved through File > Save As, then
// finished (undone and redone, zoomed, viewed, played, reopened, printed to
// a PDF and exported as MusicXML before and after); the saved score, the
// export item by item and the export read back.
TEST_F(ProgramScoreFromNothing, LeadSheetSetUpAndEnteredFromTheComputerKeyboard)
{
    ASSERT_TRUE(newScoreWith(kSetupFlute, "", true));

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
    ASSERT_TRUE(cellDialog("Key signature...", "Key Signature"));
    for (int i = 0; i < kTonicGDowns; ++i)
        session->key(win::kKeyDown);
    session->key(win::kKeyReturn);
    ASSERT_TRUE(backToScore());
    EXPECT_TRUE(step("08-key", [&] { session->click(kFirstMeasure.x, kFirstMeasure.y); }));
    // The pointer tool again; entry starts at the caret, the score's start.
    session->key(win::kKeyEscape);
    shot("10-pointer");

    ASSERT_TRUE(step("11-step-entry", [&] { session->key('e', win::kControl); }));
    int measure = 1;
    // The first letter lands in the octave of the staff's middle line (D4);
    // Ctrl+Up ("^" here) takes it an octave up, and the letters after it
    // follow to their nearest octave.
    for (const char32_t* keys : {U"3d^e2f", U"2.a.3r", U"3gt2g3a", U"3rd2b"}) {
        // Each key or click once the one before has shown: a click on the
        // pinned durations' dot cell lands on the popup as it stands.
        for (const char32_t* key = keys; *key != 0; ++key) {
            now = session->settledPicture();
            ASSERT_TRUE(now);
            if (*key == U'.') {
                Palette_cell dot;
                ASSERT_TRUE(pointAtCell("Dotted", dot));
                session->click(dot.centre.x, dot.centre.y);
            } else if (*key == U'^') {
                ASSERT_TRUE(session->key(win::kKeyUp, win::kControl));
            } else {
                ASSERT_TRUE(session->type(std::u32string(1, *key)));
            }
            // A digit or the dot may leave the picture as it was (the
            // duration already chosen); each note, rest and tie shows.
            if (!std::isdigit(int(*key)) && *key != U'.') {
                ASSERT_TRUE(session->waitForChange(*now)) << "measure " << measure << ": " << char(*key);
            }
        }
        shot("12-measure-" + std::to_string(measure++));
    }
    session->key('e', win::kControl);

    // A flat and a sharp: a note clicked (its head, the top of its column,
    // its stem down), the pointer moved away from it and the accidental's
    // key.
    for (const auto& [run, accidental] : kAccidentals) {
        // Out of the note tool that entry leaves armed, to the pointer.
        session->key(win::kKeyEscape);
        session->key(win::kKeyEscape);
        shot("13-pointer");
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

    // Leaving step entry let go of the durations it pinned. The tier of
    // text tools offers the chord type-in tool.
    session->key(win::kKeyEscape);
    ASSERT_TRUE(chooseCell("Chord symbol", "15-chord-tool"));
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
    ASSERT_TRUE(chooseCell("Lyrics", "19-lyric-tool"));
    {
        const std::vector<int> columns = inkColumns(*now);
        ASSERT_FALSE(columns.empty());
        session->moveTo(columns.front(), kStaffMiddle);
        shot("20-lyric-tool-over-the-note");
        ASSERT_TRUE(step("20-lyric-box", [&] { session->click(columns.front(), kStaffMiddle); }));
    }
    for (const char32_t* syllable : kSyllables) {
        const std::u32string_view text(syllable);
        if (text.back() == U'-') {
            ASSERT_TRUE(session->type(text.substr(0, text.size() - 1)));
            ASSERT_TRUE(step("21-syllable", [&] { session->type(U"-"); })) << toUtf8(syllable);
            continue;
        }
        ASSERT_TRUE(session->type(text));
        // Space on to the next note; Return after the last.
        const bool last = syllable == kSyllables[std::size(kSyllables) - 1];
        ASSERT_TRUE(step("21-syllable", [&] { session->key(last ? win::kKeyReturn : ' '); })) << toUtf8(syllable);
    }
    session->key(win::kKeyEscape);
    shot("22-lyrics");

    // The tempo mark over the first note, typed in its box.
    ASSERT_TRUE(chooseCell("Tempo mark", "23-tempo-tool"));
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
    // Eight measures: the four, all selected, duplicated after themselves
    // (the Parts insert measures through a paste or a duplicate).
    for (const char* name : {"27-eight-measures"}) {
        ASSERT_TRUE(step("27-all-selected", [&] { session->key('a', win::kControl); }));
        ASSERT_TRUE(step(name, [&] { session->key('d', win::kControl); }));
    }
    // A first ending over measure 7 by the repeat-ending cell of the
    // repeats' popup, a click on the measure; a repeat's end at its close by
    // the repeat-end cell, a click on it again: the ending closes there and
    // the second ending follows over measure 8.
    session->key(win::kKeyEscape);
    shot("29-eight-measures");
    const win::Point measure7 = measureOnSecondSystem(*now, kFirstEndingMeasure);
    ASSERT_GE(measure7.x, 0) << "measure " << kFirstEndingMeasure << " is not on the second system";
    ASSERT_TRUE(chooseCell("Repeat ending", "29-ending-tool"));
    session->moveTo(measure7.x, measure7.y);
    shot("30-ending-tool-over-the-measure");
    ASSERT_TRUE(step("31-ending", [&] { session->click(measure7.x, measure7.y); }));
    session->key(win::kKeyEscape);
    ASSERT_TRUE(chooseCell("End repeat", "32-repeat-end-tool"));
    ASSERT_TRUE(step("33-repeat-end", [&] { session->click(measure7.x, measure7.y); }));
    session->key(win::kKeyEscape);

    const std::uint32_t main = session->window();
    session->key('s', win::kControl | win::kShift);
    auto box =
        session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Save As"; });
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

    // Undone and redone, zoomed, viewed, played from measure 2, reopened,
    // printed and exported.
    Finishing how;
    how.title = "Evening Tune";
    how.saved = saved;
    how.playMeasure = 2;
    how.measureToPlay = [](Surface& picture, Measure_to_play& play) {
        const Staff_lines staff = staffBelow(picture, kScoreViewTop, kViewLeft, kViewRight);
        if (staff.top < 0)
            return false;
        const auto barlines = barlinesOf(picture, staff, staff.top, staff.bottom);
        if (barlines.size() < 2)
            return false;
        // The staff's lowest space, just right of measure 1's barline.
        play.at = {barlines[0].second + 3, staff.bottom - (staff.bottom - staff.top) / 8};
        play.stays = {kViewLeft, staff.top - kAroundStaff, barlines[0].first - 1, staff.bottom + kAroundStaff};
        return true;
    };
    how.measuresOnPage = measuresOnLeadSheetPage;
    how.measures = 8;
    fs::path readBack;
    ASSERT_NO_FATAL_FAILURE(finish(how, "lead", readBack));
    // The export, item by item as a musician reads it.
    fs::path exportedXml = saved;
    exportedXml.replace_extension(".xml");
    EXPECT_EQ(musicXmlItems(fileText(exportedXml)), leadSheetXml());

    // The saved score, and the exported MusicXML as the program's own reader
    // reads it back, hold what was entered.
    for (const fs::path& file : {saved, readBack}) {
        SCOPED_TRACE(file.filename().string());
        const std::string dump = program_tests::dumpScore(file);
        EXPECT_EQ(occurrences(dump, "\nPart "), 1u) << dump;
        EXPECT_EQ(occurrences(dump, "Part 1 \"Flute\""), 1u);
        EXPECT_GE(occurrences(dump, "Page text: Evening Tune\n"), 1u);
        EXPECT_GE(occurrences(dump, "Page text: A. Tester\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Tonic: g\n    Tonic mode: maj\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Time signature packet"), 1u) << "the new score's 4/4";
        EXPECT_EQ(occurrences(dump, "Meter counts: 4\n    Meter divisors: 4\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Marker point packet [Marker "), 2u * 8u) << "eight measures";
        EXPECT_EQ(itemsOf(dump), repeated("[Notes 1/4 D5][Notes 1/4 Eb5][Notes 1/2 F#5]"
                                          "[Notes 3/4 A5][Rest 1/4]"
                                          "[Notes 1/4 G5][Notes 1/2 G5][Notes 1/4 A5]"
                                          "[Rest 1/4][Notes 1/4 D6][Notes 1/2 B5]",
                                          2));
        EXPECT_EQ(occurrences(dump, "Tie packet"), 2u);
        EXPECT_EQ(occurrences(dump, "Tempo packet"), 1u);
        EXPECT_EQ(occurrences(dump, "Score text: Andante\n"), 1u);
        EXPECT_EQ(occurrences(dump, "Beats per min: 80\n    Beat count: 1\n    Beat divis: 4\n"), 1u);
        // "now" is held up to "the", over as many notes from the export.
        EXPECT_EQ(lyricsOn(dump), repeated("Eve- on D5, ning on Eb5, comes on F#5, home on A5, now__ on G5, the on A5, "
                                           "end on D6",
                                           2, ", "));
        EXPECT_EQ(endingsIn(dump), "m7");
        EXPECT_EQ(repeatsIn(dump), "rpng - m7, rpen - m8") << "the ending and the repeat's end closing it";
        EXPECT_EQ(occurrences(dump, "Final bar: True\n"), 1u) << "the new score's final barline";
        // The export's chord symbols come back with their labels, as typed.
        EXPECT_EQ(chordSymbolsOn(dump),
                  repeated("D on D5, G/B on A5, A7sus4 on G5, Bm7b5 on A5, Em(add9) on D6", 2, ", "));
    }
}

}  // namespace program_score_from_nothing_test
