// Every cell of every tier of the notation palette, clicked on a fresh
// score: the cell's tooltip names it, and the tool it arms (the entry mode
// and the value that says which mark) is the one that name means.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/ui/actions/ui_action_support.h"
#include "text/text_convert.h"
#include "ui-guis/palettes/ui_palette_table.h"
#include "ui-interface/ui_tooltip_sources.h"
#include "ui/state/ui_mode_codes.h"
#include "util/app_data_folder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace action_test;

// Which value of the editing state tells the mark apart.
enum class Value { none, expression, arpeggio, grace, repeat, flow, clef, measure_repeat };

// What a cell should leave in the editing state. The mode is compared unless it is null; value
// picks one further field to compare, with number for the numeric ones and ident for an
// expression. An acciaccatura, for instance, must arm "grac" with a grace value of 8.
struct Meaning {
    const char* mode;  // the armed mode; nullptr where the cell places at once
    Value value = Value::none;
    std::int32_t number = 0;
    const char16_t* ident = nullptr;  // of the expression placed
};

// What each tooltip title means; the cells are looked up by their titles.
const std::map<std::string, Meaning>& meanings()
{
    // Built once, at the first call. The keys must match the shipped tooltip titles letter for
    // letter, since a title that is not found here is reported as a failure. Entries with a mode
    // and nothing else are checked for the mode alone, so Sharp and Flat both ask for "accd".
    static const std::map<std::string, Meaning> table = {
        {"Escape", {"selc"}},
        {"Text box", {"text"}},
        {"Lyrics", {"lyrc"}},
        {"Rehearsal mark", {"rehs"}},
        {"Chord symbol", {"chty"}},
        {"Chord diagram", {"cdty"}},
        {"Enharmonic spelling", {"enhm"}},
        {"Double sharp", {"accd"}},
        {"Double flat", {"accd"}},
        {"Sharp", {"accd"}},
        {"Flat", {"accd"}},
        {"Natural", {"accd"}},
        {"Quarter-tone natural up", {"accd"}},
        {"Quarter-tone natural down", {"accd"}},
        {"Quarter-tone sharp up", {"accd"}},
        {"Quarter-tone sharp down", {"accd"}},
        {"Quarter-tone flat up", {"accd"}},
        {"Quarter-tone flat down", {"accd"}},
        {"128th rest", {"rest"}},
        {"64th rest", {"rest"}},
        {"32nd rest", {"rest"}},
        {"16th rest", {"rest"}},
        {"Eighth rest", {"rest"}},
        {"Quarter rest", {"rest"}},
        {"Half rest", {"rest"}},
        {"Whole rest", {"rest"}},
        {"Double whole rest", {"rest"}},
        {"Triplet", {"selc"}},
        {"Other tuplet...", {"selc"}},
        {"Appoggiatura (quarter grace note)", {"grac", Value::grace, 4}},
        {"Acciaccatura (eighth grace note)", {"grac", Value::grace, 8}},
        {"16th grace note", {"grac", Value::grace, 16}},
        {"32nd grace note", {"grac", Value::grace, 32}},
        {"Standard notehead", {"note"}},
        {"X notehead", {"note"}},
        {"Triangle notehead", {"note"}},
        {"Diamond notehead", {"note"}},
        {"Slashed notehead", {"note"}},
        {"Circled X notehead", {"note"}},
        {"Rhythm slash", {"note"}},
        {"Rhythm slash with stem", {"note"}},
        {"Ghost note", {"note"}},
        {"128th note", {"note"}},
        {"64th note", {"note"}},
        {"32nd note", {"note"}},
        {"16th note", {"note"}},
        {"Eighth note", {"note"}},
        {"Quarter note", {"note"}},
        {"Half note", {"note"}},
        {"Whole note", {"note"}},
        {"Double whole note", {"note"}},
        {"Dotted", {"note"}},
        {"Double dotted", {"note"}},
        {"Tie", {"ties"}},
        {"Cross staff", {"selc"}},
        {"Beam tool", {"beam"}},
        {"Voice 1", {"selc"}},
        {"Voice 2", {"selc"}},
        {"Voice 3", {"selc"}},
        {"Voice 4", {"selc"}},
        {"Voices 1 and 2", {"selc"}},
        {"fp", {nullptr, Value::expression, 0, u"fpno"}},
        {"ffp", {nullptr, Value::expression, 0, u"ffpo"}},
        {"fz", {nullptr, Value::expression, 0, u"fzdo"}},
        {"ffz", {nullptr, Value::expression, 0, u"ffzo"}},
        {"sf", {nullptr, Value::expression, 0, u"sfdo"}},
        {"sff", {nullptr, Value::expression, 0, u"sffo"}},
        {"sfz", {nullptr, Value::expression, 0, u"sfzo"}},
        {"sffz", {nullptr, Value::expression, 0, u"sffz"}},
        {"sfp", {nullptr, Value::expression, 0, u"sfpo"}},
        {"sffp", {nullptr, Value::expression, 0, u"sffp"}},
        {"Slur", {"slr1"}},
        {"Tenuto (dash)", {"arti"}},
        {"Staccato", {"arti"}},
        {"Staccatissimo", {"arti"}},
        {"Mezzo-staccato", {"arti"}},
        {"Accent", {"arti"}},
        {"Staccato accent", {"arti"}},
        {"Tenuto accent", {"arti"}},
        {"Staccatissimo accent", {"arti"}},
        {"Marcato", {"arti"}},
        {"Staccato marcato", {"arti"}},
        {"Tenuto marcato", {"arti"}},
        {"Staccatissimo marcato", {"arti"}},
        {"pppp", {"dyna"}},
        {"ppp", {"dyna"}},
        {"pp", {"dyna"}},
        {"p", {"dyna"}},
        {"mp", {"dyna"}},
        {"mf", {"dyna"}},
        {"f", {"dyna"}},
        {"ff", {"dyna"}},
        {"fff", {"dyna"}},
        {"ffff", {"dyna"}},
        {"cresc. (text)", {"hpn1"}},
        {"dim. (text)", {"hpn1"}},
        {"Crescendo hairpin", {"hpn1"}},
        {"Diminuendo hairpin", {"hpn1"}},
        {"Arpeggio", {"arpg", Value::arpeggio, ENUM_ARPEGGIO_NORMAL}},
        {"Arpeggio up", {"arpg", Value::arpeggio, ENUM_ARPEGGIO_UP}},
        {"Arpeggio down", {"arpg", Value::arpeggio, ENUM_ARPEGGIO_DOWN}},
        {"Pedal down", {nullptr, Value::expression, 0, u"pddn"}},
        {"Pedal up", {nullptr, Value::expression, 0, u"pdup"}},
        {"Glissando", {"gls1"}},
        {"Portamento", {"gls1"}},
        {"Tremolo, one slash", {"trem"}},
        {"Tremolo, two slashes", {"trem"}},
        {"Tremolo, three slashes", {"trem"}},
        {"Tremolo between notes, one beam", {"trem"}},
        {"Tremolo between notes, two beams", {"trem"}},
        {"Tremolo between notes, three beams", {"trem"}},
        {"Up bow", {nullptr, Value::expression, 0, u"upbw"}},
        {"Down bow", {nullptr, Value::expression, 0, u"dnbw"}},
        {"Open (circle)", {nullptr, Value::expression, 0, u"circ"}},
        {"Stopped (plus)", {nullptr, Value::expression, 0, u"plus"}},
        {"Trill", {"trl1"}},
        {"Trill with sharp", {"trl1"}},
        {"Trill with natural", {"trl1"}},
        {"Trill with flat", {"trl1"}},
        {"Whammy bar vibrato", {"bend"}},
        {"Whammy bar dip", {"bend"}},
        {"Whammy bar up", {"bend"}},
        {"Whammy bar down", {"bend"}},
        {"Whammy bar up and down", {"bend"}},
        {"Slide up", {"slid"}},
        {"Slide down", {"slid"}},
        {"Hammer-on", {nullptr, Value::expression, 0, u"hmon"}},
        {"Pull-off", {nullptr, Value::expression, 0, u"plof"}},
        {"Tap", {nullptr, Value::expression, 0, u"gtap"}},
        {"Tablature tuning", {"gtte"}},
        {"String number 0", {nullptr, Value::expression, 0, u"gts0"}},
        {"String number 1", {nullptr, Value::expression, 0, u"gts1"}},
        {"String number 2", {nullptr, Value::expression, 0, u"gts2"}},
        {"String number 3", {nullptr, Value::expression, 0, u"gts3"}},
        {"String number 4", {nullptr, Value::expression, 0, u"gts4"}},
        {"String number 5", {nullptr, Value::expression, 0, u"gts5"}},
        {"String number 6", {nullptr, Value::expression, 0, u"gts6"}},
        {"String number 7", {nullptr, Value::expression, 0, u"gts7"}},
        {"Fingering 1", {nullptr, Value::expression, 0, u"fng1"}},
        {"Fingering 2", {nullptr, Value::expression, 0, u"fng2"}},
        {"Fingering 3", {nullptr, Value::expression, 0, u"fng3"}},
        {"Fingering 4", {nullptr, Value::expression, 0, u"fng4"}},
        {"Fingering 5", {nullptr, Value::expression, 0, u"fng5"}},
        {"Fingering: thumb", {nullptr, Value::expression, 0, u"fngt"}},
        {"Plucking: p", {nullptr, Value::expression, 0, u"pckp"}},
        {"Plucking: i", {nullptr, Value::expression, 0, u"pcki"}},
        {"Plucking: m", {nullptr, Value::expression, 0, u"pckm"}},
        {"Plucking: a", {nullptr, Value::expression, 0, u"pcka"}},
        {"Plucking: c", {nullptr, Value::expression, 0, u"pckc"}},
        {"Expression: RN", {nullptr, Value::expression, 0, u"rnot"}},
        {"Expression: RC", {nullptr, Value::expression, 0, u"rcap"}},
        {"Expression: CAP", {nullptr, Value::expression, 0, u"scap"}},
        {"Palm mute", {"gtc1"}},
        {"Let ring", {"gtc1"}},
        {"Slap", {"gtc1"}},
        {"Bend", {"bend"}},
        {"Pre-bend", {"bend"}},
        {"Release", {"bend"}},
        {"Bend and hold", {"bend"}},
        {"Bend and release", {"bend"}},
        {"Pre-bend and release", {"bend"}},
        {"Vibrato", {"bend"}},
        {"Wide vibrato", {"bend"}},
        {"Key signature...", {"selc"}},
        {"Time signature...", {"selc"}},
        {"Tempo mark", {"tmpo"}},
        {"ritardando", {"rtac"}},
        {"accelerando", {"rtac"}},
        {"Fermata", {"paus"}},
        {"Caesura", {"paus"}},
        {"Tenuto pause", {"paus"}},
        {"Breath mark", {"paus"}},
        {"8va line", {"oct1"}},
        {"8vb line", {"oct1"}},
        {"15ma line", {"oct1"}},
        {"15mb line", {"oct1"}},
        {"Treble clef", {"clef", Value::clef, ENUM_CLEF_TYPE_TREBLE}},
        {"Treble clef, 8va", {"clef", Value::clef, ENUM_CLEF_TYPE_TREBLE_8VA}},
        {"Treble clef, 8vb", {"clef", Value::clef, ENUM_CLEF_TYPE_TREBLE_8VB}},
        {"Treble clef, 15ma", {"clef", Value::clef, ENUM_CLEF_TYPE_TREBLE_15MA}},
        {"Bass clef", {"clef", Value::clef, ENUM_CLEF_TYPE_BASS}},
        {"Bass clef, 8vb", {"clef", Value::clef, ENUM_CLEF_TYPE_BASS_8VB}},
        {"Alto clef", {"clef", Value::clef, ENUM_CLEF_TYPE_ALTO}},
        {"Tenor clef", {"clef", Value::clef, ENUM_CLEF_TYPE_TENOR}},
        {"Percussion clef", {"clef", Value::clef, ENUM_CLEF_TYPE_PERCUSSION}},
        {"Block percussion clef", {"clef", Value::clef, ENUM_CLEF_TYPE_BLOCK}},
        {"Segno", {"flow", Value::flow, ENUM_FLOW_DIRECTION_SEGNO}},
        {"Coda", {"flow", Value::flow, ENUM_FLOW_DIRECTION_CODA}},
        {"To Coda", {"flow", Value::flow, ENUM_FLOW_DIRECTION_TO_CODA}},
        {"D.C. al Coda", {"flow", Value::flow, ENUM_FLOW_DIRECTION_DC_CODA}},
        {"D.C. al Fine", {"flow", Value::flow, ENUM_FLOW_DIRECTION_DC_FINE}},
        {"D.S. al Coda", {"flow", Value::flow, ENUM_FLOW_DIRECTION_DS_CODA}},
        {"D.S. al Fine", {"flow", Value::flow, ENUM_FLOW_DIRECTION_DS_FINE}},
        {"Fine", {"flow", Value::flow, ENUM_FLOW_DIRECTION_FINE}},
        {"Cut from here", {"flow", Value::flow, ENUM_FLOW_DIRECTION_CUT_START}},
        {"Cut to here", {"flow", Value::flow, ENUM_FLOW_DIRECTION_CUT_END}},
        {"One-bar repeat", {"mrep", Value::measure_repeat, ENUM_MEASURE_REPEAT_ONE_MEASURE}},
        {"Two-bar repeat", {"mrep", Value::measure_repeat, ENUM_MEASURE_REPEAT_TWO_MEASURES}},
        {"Start repeat", {"rpet", Value::repeat, ENUM_REPEAT_TYPE_REPEAT_START}},
        {"End repeat", {"rpet", Value::repeat, ENUM_REPEAT_TYPE_REPEAT_END}},
        {"Repeat ending", {"endg", Value::repeat, ENUM_REPEAT_TYPE_REPEAT_ENDING}},
        {"Barline", {"barl"}},
        {"Double barline", {"dbar"}},
        {"Final barline", {"fbar"}},
        {"Snap pizzicato", {nullptr, Value::expression, 0, u"snap"}},
        {"Rip", {"jzbd"}},
        {"Scoop", {"jzbd"}},
        {"Doit", {"jzbd"}},
        {"Short fall", {"jzbd"}},
        {"Shake", {"jzbd"}},
        {"Long fall", {"jzbd"}},
        {"Preset expression", {"prsx"}},
    };
    return table;
}

// The shipped expression list says which expression a cell places. It is
// read once per process, at its first use: the folder is set before any
// test of the program runs.
class Shipped_expressions_environment : public testing::Environment {
public:
    // GoogleTest runs this after main has started the run and before the first test.
    void SetUp() override { setAppDataFolder(utf8CStringToWide(SCRIVO_RESOURCES_FOLDER)); }
};
// Registering happens while the program's globals are set up, and the constant exists to make that
// happen. GoogleTest takes ownership of the object and deletes it, so it must not be freed here.
const testing::Environment* const kShippedExpressions =
    testing::AddGlobalTestEnvironment(new Shipped_expressions_environment);

// A mode is four characters packed into 32 bits with the first in the highest byte. The loop
// shifts by 24, 16, 8 and 0, so 0x74657874 becomes "text".
std::string modeName(std::uint32_t mode)
{
    std::string s;
    for (int i = 3; i >= 0; --i)
        s += char((mode >> (8 * i)) & 0xFF);
    return s;
}

// The titles of the shipped tooltip list, by command.
std::map<std::int32_t, std::string> shippedTooltipTitles()
{
    // Both files are loaded from the resources folder explicitly, so the titles are the shipped
    // ones whatever was loaded before.
    const ustring resources = utf8CStringToWide(SCRIVO_RESOURCES_FOLDER);
    reloadTooltipSourceFiles(resources + u"/Lists/Tooltips.tpk", resources + u"/Keymaps/English (US) Shortcuts.tpk");
    std::map<std::int32_t, std::string> titles;
    // Kept in a local for the whole walk, because the nodes belong to the list it points to.
    const UI_tooltip_sources_ptr sources = currentTooltipSources();
    // endNode is the mark after the last node and holds no entry, so an empty list gives no turns
    // of the loop.
    for (const Core_packet_node* node = sources->m_tooltips.firstNode(); node != sources->m_tooltips.endNode();
         node = node->m_next) {
        std::uint16_t command = 0;
        ustring title;
        // An entry missing either its command or its text is passed over. For a command listed
        // twice, emplace keeps the first title.
        if (node->m_packet.getEnumCode(PROP_UI_COMMAND, command) == kPacketOk &&
            node->m_packet.getString(PROP_TOOLTIP_TEXT, title) == kPacketOk)
            titles.emplace(command, toUtf8(title));
    }
    return titles;
}

// Reads the one field of the entry state that tells marks of the same mode apart, as a plain
// number to compare with Meaning's.
std::int32_t valueOf(const UI_state& state, Value value)
{
    switch (value) {
    case Value::arpeggio:
        return state.entry().arpeggio();
    case Value::grace:
        // A grace note's value is its duration's denominator, valid for a count of 1: 1/8 gives 8.
        // Any other count gives -1, which is in no entry of the table, so it fails.
        return state.entry().duration().m_count == 1 ? std::int32_t(state.entry().duration().m_divis) : -1;
    case Value::repeat:
        return state.entry().repeatType();
    case Value::flow:
        return state.entry().flowDir();
    case Value::clef:
        return state.entry().clefType();
    case Value::measure_repeat:
        return state.entry().measureRepeat();
    // These two have no number to read. They are listed instead of using a default, so that a
    // compiler can warn when a new enumerator is left out.
    case Value::none:
    case Value::expression:
        break;
    }
    return 0;
}

TEST(PaletteCells, EveryCellArmsTheToolItsTooltipNames)
{
    const std::map<std::int32_t, std::string> titles = shippedTooltipTitles();
    // Without titles each cell would fail on its own, so an empty list stops the test with one
    // message naming the folder.
    ASSERT_FALSE(titles.empty()) << "no tooltip list in " << SCRIVO_RESOURCES_FOLDER;
    // Titles already met, to catch two cells with the same name.
    std::set<std::string> seen;
    for (const UI_palette_row& row : paletteTable()) {
        // Tier 12 lists the techniques, named by the techniques list.
        if (row.command == kPaletteCommandNone || (row.tier == 12 && row.command != ENUM_UI_COMMAND_PRSX))
            continue;
        // Leads every message, so that a failure can be traced to its row of the palette table.
        const std::string where = "tier " + std::to_string(row.tier) + ", command " + std::to_string(row.command);
        const auto title = titles.find(row.command);
        // A cell without a title is reported and the walk goes on, so one run lists all such cells
        // instead of the first.
        if (title == titles.end()) {
            ADD_FAILURE() << where << ": no tooltip";
            continue;
        }
        // insert gives false for a title already in the set. Titles must be unique because the
        // meaning is looked up by title: two cells sharing one would be held to the same entry,
        // and one of them could not be told from the other.
        EXPECT_TRUE(seen.insert(title->second).second) << where << ": a second cell named " << title->second;
        const auto meaning = meanings().find(title->second);
        // A new cell in the palette lands here until its title is added to meanings().
        if (meaning == meanings().end()) {
            ADD_FAILURE() << where << ": nothing says what \"" << title->second << "\" arms";
            continue;
        }
        const Meaning& m = meaning->second;
        // A new window for every cell keeps a mode or value armed by the previous cell from
        // passing for this one's. The score is one 4/4 bar: two quarter notes and a half rest, 1/4
        // + 1/4 + 1/2.
        Window window({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), rest(1, 2)}}, 2);
        window.perform(std::uint32_t(row.command));
        const UI_state& state = window.state;
        // Cells without a mode are judged by the expression they place.
        if (m.mode != nullptr) {
            EXPECT_EQ(modeName(state.modes().mode()), m.mode) << where << " (" << title->second << ")";
        }
        if (m.value == Value::expression) {
            // Both sides are turned into UTF-8, so that a failure prints readable text. The
            // expression is compared here by its identifier, as valueOf has no number for it.
            EXPECT_EQ(toUtf8(state.entry().expression().m_ident_str), toUtf8(m.ident))
                << where << " (" << title->second << ")";
        } else if (m.value != Value::none) {
            // This tells apart cells that share a mode: the three arpeggios all arm "arpg" and
            // differ in the number alone.
            EXPECT_EQ(valueOf(state, m.value), m.number) << where << " (" << title->second << ")";
        }
    }
}

// A glyph's outline with its points scaled into the unit square at its
// lower left: the same symbol drawn larger or moved gives the same outline.
struct Outline {
    // The index of the last point of each contour, as FreeType gives it, so the last entry plus
    // one is the number of points.
    std::vector<short> contours;
    // x and y from 0 to 1, in the font's own point order and including the curves' control points.
    std::vector<std::pair<double, double>> points;
};

// Opens one font file and hands out its glyph outlines. It owns the FreeType library and the face,
// and a failed opening shows through loaded() instead of an exception.
class Font_outlines {
public:
    explicit Font_outlines(const std::string& path)
    {
        // The face is opened only when the library has started. If the library fails, && stops
        // there and m_face keeps its initial null; if the face fails, it is set back to null.
        // Either way loaded() says false.
        if (FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0)
            m_face = nullptr;
    }
    // The face goes before the library: FT_Done_FreeType also frees the faces that are still open,
    // so releasing the face afterwards would touch freed memory.
    ~Font_outlines()
    {
        if (m_face != nullptr)
            FT_Done_Face(m_face);
        if (m_library != nullptr)
            FT_Done_FreeType(m_library);
    }
    // A copy would hold the same two handles, and both destructors would release them.
    Font_outlines(const Font_outlines&) = delete;
    Font_outlines& operator=(const Font_outlines&) = delete;

    // To be asked before of(), which works on the open face.
    bool loaded() const { return m_face != nullptr; }

    // The normalised outline of a character, or nothing when the font lacks it, its glyph fails to
    // load or it has no points.
    std::optional<Outline> of(char32_t code)
    {
        // Glyph index 0 is the font's "missing character" glyph. It is turned away here; otherwise
        // all codes a font lacks would share one shape and seem to match. FT_LOAD_NO_SCALE keeps
        // the points in font units, so no size has to be set first.
        const FT_UInt index = FT_Get_Char_Index(m_face, code);
        if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return std::nullopt;
        // This outline lives in the face's single glyph slot and is overwritten by the next load,
        // which is why the points are copied into an Outline before returning.
        const FT_Outline& outline = m_face->glyph->outline;
        // A blank glyph, such as a space, has no points and so no box to scale by.
        if (outline.n_points == 0)
            return std::nullopt;
        FT_BBox box;
        // The control box encloses every point, those off the curve included, so no scaled
        // coordinate falls outside 0 to 1.
        FT_Outline_Get_CBox(&outline, &box);
        // The longer side divides both axes, so proportions survive: a box 200 wide and 500 high
        // gives x up to 0.4 and y up to 1. With a scale for each axis, a wide and a narrow form of
        // a shape would look the same. Being a double, it also keeps the divisions from rounding
        // down to whole numbers.
        const double size = std::max(box.xMax - box.xMin, box.yMax - box.yMin);
        Outline out;
        out.contours.assign(outline.contours, outline.contours + outline.n_contours);
        for (short i = 0; i < outline.n_points; ++i)
            out.points.emplace_back((outline.points[i].x - box.xMin) / size, (outline.points[i].y - box.yMin) / size);
        return out;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Within a hundredth of the glyph's size at every point.
bool sameShape(const Outline& a, const Outline& b)
{
    // This also guards the loop below. The last contour end fixes the number of points, so equal
    // lists mean equally many points and b.points can be indexed by a's size.
    if (a.contours != b.contours)
        return false;
    // Points are compared pairwise in order, so both glyphs must be drawn with the same points
    // from the same start. On a symbol 500 units high, 0.01 allows each coordinate to be 5 units
    // off, enough for the rounding of a rescaled copy.
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (std::abs(a.points[i].first - b.points[i].first) > 0.01 ||
            std::abs(a.points[i].second - b.points[i].second) > 0.01)
            return false;
    return true;
}

// Cells whose icon is one symbol of the music font, by tooltip title.
struct Icon_case {
    // Must equal the shipped tooltip title exactly, since the test compares it with the titles it
    // collects.
    const char* title;
    // The symbol's code in the music font; the cell's own glyph has a code of the palette font,
    // and the two are matched by outline.
    char32_t symbol;
};

// Each entry is checked against the whole palette, so adding one line here also makes sure that no
// other cell shows that symbol.
const Icon_case kIconCases[] = {
    {"Pedal down", 0xE650},  // keyboard pedal "Ped."
    {"Pedal up", 0xE655},  // pedal release
    {"Acciaccatura (eighth grace note)", 0xE560},
    {"Fermata", 0xE4C0},
    {"Caesura", 0xE4D1},
    {"Breath mark", 0xE4CE},
    {"Staccato", 0xE4A2},
    {"Accent", 0xE4A0},
    {"p", 0xE520},
    {"f", 0xE522},
    {"mf", 0xE52D},
    {"Treble clef", 0xE050},
    {"Bass clef", 0xE062},
    {"Percussion clef", 0xE069},
    {"Block percussion clef", 0xE06A},
    {"Segno", 0xE047},
    {"Start repeat", 0xE040},
    {"End repeat", 0xE041},
    {"Barline", 0xE030},
    {"Double barline", 0xE031},
    {"Final barline", 0xE032},
    {"One-bar repeat", 0xE500},
    {"Two-bar repeat", 0xE501},
};

// Each symbol shows on the cell its title names and on no other cell: a
// pedal sign on an arpeggio's cell, or a final barline on Fine's, fails.
TEST(PaletteCells, EachSymbolShowsOnlyOnTheCellItNames)
{
    const std::string fonts = std::string(SCRIVO_RESOURCES_FOLDER) + "/Fonts/";
    // The first font draws the palette's icons; the second is the reference for what each symbol
    // looks like.
    Font_outlines palette(fonts + "QelPalette.otf"), music(fonts + "Bravura.otf");
    // Fatal, because outlines are asked of both fonts from here on.
    ASSERT_TRUE(palette.loaded() && music.loaded()) << "the fonts in " << fonts;
    const std::map<std::int32_t, std::string> titles = shippedTooltipTitles();
    for (const Icon_case& c : kIconCases) {
        const std::optional<Outline> symbol = music.of(c.symbol);
        // Fatal, because the symbol is dereferenced for every cell below. It means that the music
        // font has no outline at that code.
        ASSERT_TRUE(symbol) << c.title;
        // The titles of all cells whose icon matches, in table order.
        std::vector<std::string> showing;
        for (const UI_palette_row& row : paletteTable()) {
            // All of tier 12 is left out here, including the preset expression cell that the test
            // above keeps.
            if (row.command == kPaletteCommandNone || row.tier == 12)
                continue;
            // An icon the palette font cannot supply gives no outline and counts as not showing
            // the symbol, so the named cell then fails for being absent from the list.
            const std::optional<Outline> icon = palette.of(row.glyph);
            if (icon && sameShape(*icon, *symbol)) {
                // A matching cell without a tooltip is entered by its command number. It still
                // makes the list differ from the expected one, and the number says which cell it
                // is.
                const auto title = titles.find(row.command);
                showing.push_back(title != titles.end() ? title->second : std::to_string(row.command));
            }
        }
        // The list must be exactly the one title. It fails when empty (the named cell has another
        // icon), when it holds a different title (the icon sits on the wrong cell) and when it is
        // longer (a second cell shows the symbol too).
        EXPECT_EQ(showing, std::vector<std::string>{c.title}) << "the cells showing the symbol of " << c.title;
    }
}

}  // namespace
