// The MusicXML part list: groups, part names, instruments and their look-up.
#include "convert/conv_musicxml_xml.h"
#include "tests/convert/conv_test_support.h"

#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace {

using conv_test::part;
using conv_test::partwise;
using conv_test::scorePart;
using conv_test::walkText;

// Walks one part list with nested, unclosed and unmatched groups. The ids come from one running
// counter in start order: 10000 for group 1, 10001 for 2, 10002 for 3 and 10003 for 4, whatever
// number attribute the file uses.
TEST(ConvMusicXmlParts, NestedGroupsNumberFromTenThousand)
{
    Conv_musicxml_reader reader;
    // The list also holds a stop for group 9, which was never started, and leaves groups 3 and 4
    // without a stop. The walk must still succeed, and P4 must still get the bracket of the
    // unclosed group 4.
    ASSERT_TRUE(walkText(
        reader,
        partwise("<part-group number=\"1\" type=\"start\"><group-symbol>bracket</group-symbol>"
                 "<group-barline>yes</group-barline></part-group>" +
                     scorePart("P1", "A") +
                     "<part-group number=\"2\" type=\"start\"><group-symbol>brace</group-symbol></part-group>" +
                     scorePart("P2", "B") +
                     "<part-group number=\"2\" type=\"stop\"/><part-group number=\"1\" type=\"stop\"/>"
                     "<part-group number=\"3\" type=\"start\"><group-symbol>line</group-symbol></part-group>"
                     "<part-group number=\"9\" type=\"stop\"/>" +
                     scorePart("P3", "C") +
                     "<part-group number=\"4\" type=\"start\"><group-symbol>bracket</group-symbol></part-group>" +
                     scorePart("P4", "D"),
                 "")));
    // The expected group ids of one part; 0 means that the part is in no group of that kind.
    struct Row {
        const char16_t* id;
        std::uint16_t bracket, barline, brace;
    };
    // The "line" group uses up 10002 without making a group.
    const Row rows[] = {{u"P1", 10000, 10000, 0}, {u"P2", 10000, 10000, 10001}, {u"P3", 0, 0, 0}, {u"P4", 10003, 0, 0}};
    for (const Row& row : rows) {
        // The nested part P2 keeps the outer bracket and barline id 10000 next to its own brace id
        // 10001, so the kinds are kept in separate fields and an inner brace does not replace an
        // outer bracket.
        const Conv_musicxml_part_state& state = reader.m_parts[row.id];
        EXPECT_EQ(state.m_bracket_group, row.bracket) << toUtf8(row.id);
        EXPECT_EQ(state.m_barline_group, row.barline) << toUtf8(row.id);
        EXPECT_EQ(state.m_brace_group, row.brace) << toUtf8(row.id);
    }
    // The ids must stand in file order, with no part missing or entered twice.
    EXPECT_EQ(reader.m_part_ids, (std::vector<ustring>{u"P1", u"P2", u"P3", u"P4"}));
}

// Groups inside or overlapping an open group of their kind join it: the
// outer group's barlines run through an inner group that joins its own, and
// no part of an outer bracket falls outside when an inner one stops. A
// bracket inside or overlapping one is its sub-bracket, and each keeps the
// parts the file gives it; a Mensurstrich group is a group of its own.
TEST(ConvMusicXmlParts, InnerAndOverlappingGroupsJoinTheOuterOne)
{
    // Takes the barline word as text, because the Mensurstrich case needs a third value besides
    // yes and no.
    const auto startWith = [](int number, const std::string& symbol, const std::string& barline) {
        return "<part-group number=\"" + std::to_string(number) + "\" type=\"start\"><group-symbol>" + symbol +
               "</group-symbol><group-barline>" + barline + "</group-barline></part-group>";
    };
    const auto start = [&](int number, const std::string& symbol, bool barline) {
        return startWith(number, symbol, barline ? "yes" : "no");
    };
    // A stop names only the number, so a number can be used again once its group is closed. The
    // last two cases start number 1 twice and expect 10000 first, then 10001.
    const auto stop = [](int number) {
        return "<part-group number=\"" + std::to_string(number) + "\" type=\"stop\"/>";
    };
    const std::string p1 = scorePart("P1", "A"), p2 = scorePart("P2", "B"), p3 = scorePart("P3", "C"),
                      p4 = scorePart("P4", "D");
    // One part list and the ids it must give. The vectors hold one entry per part, P1 to P4 in
    // order. The last two default to zeros, so a case without sub-brackets or Mensurstrich groups
    // can leave them out.
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::uint16_t> bracket, barline, brace;
        std::vector<std::uint16_t> sub_bracket = {0, 0, 0, 0};
        std::vector<std::uint16_t> mensurstrich = {0, 0, 0, 0};
    };
    // In the overlapping cases group 1 covers P1 to P3 and group 2 covers P2 to P4. P4 therefore
    // has no bracket but keeps sub-bracket 10001. Its barline id is 10000 when group 2 joins
    // barlines too, since it then merges with group 1, and 0 when group 2 does not.
    const Case cases[] = {
        {"a brace joining barlines inside a bracket joining barlines",
         start(1, "bracket", true) + p1 + start(2, "brace", true) + p2 + p3 + stop(2) + p4 + stop(1),
         {10000, 10000, 10000, 10000},
         {10000, 10000, 10000, 10000},
         {0, 10001, 10001, 0}},
        {"a bracket inside a bracket",
         start(1, "bracket", false) + p1 + start(2, "bracket", false) + p2 + p3 + stop(2) + p4 + stop(1),
         {10000, 10000, 10000, 10000},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 10001, 10001, 0}},
        {"overlapping brackets joining barlines",
         start(1, "bracket", true) + p1 + start(2, "bracket", true) + p2 + p3 + stop(1) + p4 + stop(2),
         {10000, 10000, 10000, 0},
         {10000, 10000, 10000, 10000},
         {0, 0, 0, 0},
         {0, 10001, 10001, 10001}},
        {"overlapping brackets, the first joining barlines",
         start(1, "bracket", true) + p1 + start(2, "bracket", false) + p2 + p3 + stop(1) + p4 + stop(2),
         {10000, 10000, 10000, 0},
         {10000, 10000, 10000, 0},
         {0, 0, 0, 0},
         {0, 10001, 10001, 10001}},
        {"a bracket with Mensurstrich, then one joining barlines",
         startWith(1, "bracket", "Mensurstrich") + p1 + p2 + stop(1) + start(1, "bracket", true) + p3 + p4 + stop(1),
         {10000, 10000, 10001, 10001},
         {0, 0, 10001, 10001},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {10000, 10000, 0, 0}},
        {"two groups one after the other",
         start(1, "bracket", true) + p1 + p2 + stop(1) + start(1, "bracket", true) + p3 + p4 + stop(1),
         {10000, 10000, 10001, 10001},
         {10000, 10000, 10001, 10001},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each case starts the numbering at 10000 again; the expected ids depend
        // on that.
        Conv_musicxml_reader reader;
        ASSERT_TRUE(walkText(reader, partwise(c.list, "")));
        std::vector<std::uint16_t> bracket, barline, brace, sub_bracket, mensurstrich;
        // The ids are collected in the order P1 to P4, the order of the expected vectors, so a
        // mismatch prints the whole row of parts at once.
        for (const char16_t* id : {u"P1", u"P2", u"P3", u"P4"}) {
            bracket.push_back(reader.m_parts[id].m_bracket_group);
            barline.push_back(reader.m_parts[id].m_barline_group);
            brace.push_back(reader.m_parts[id].m_brace_group);
            sub_bracket.push_back(reader.m_parts[id].m_sub_bracket_group);
            mensurstrich.push_back(reader.m_parts[id].m_mensurstrich_group);
        }
        EXPECT_EQ(bracket, c.bracket);
        EXPECT_EQ(barline, c.barline);
        EXPECT_EQ(brace, c.brace);
        EXPECT_EQ(sub_bracket, c.sub_bracket);
        EXPECT_EQ(mensurstrich, c.mensurstrich);
    }
}

// Checks what is stored for a part's name, abbreviation and tab flag. The name is trimmed and
// loses its key, so " Horn in F " becomes "Horn", but it keeps its capitals. An abbreviation is
// not made up from the name.
TEST(ConvMusicXmlParts, NamesLoseTheirKeyAndAMissingAbbreviationStaysEmpty)
{
    struct Row {
        const char* score_part;
        const char16_t* name;
        const char16_t* abbreviation;
        bool tab;
    };
    // The tab flag depends on the id ending in "-xtab" with its hyphen: "P1-xtab" and even a bare
    // "-xtab" set it, "Pxtab" does not.
    const Row rows[] = {
        {"<score-part id=\"P1\"><part-name>Clarinet in Bb</part-name></score-part>", u"Clarinet", u"", false},
        {"<score-part id=\"P1\"><part-name> Horn in F </part-name><part-abbreviation>Hn.</part-abbreviation>"
         "</score-part>",
         u"Horn", u"Hn.", false},
        {"<score-part id=\"P1\"><part-name/></score-part>", u"", u"", false},
        {"<score-part id=\"P1-xtab\"><part-name>Gtr</part-name></score-part>", u"Gtr", u"", true},
        {"<score-part id=\"-xtab\"><part-name>Gtr</part-name></score-part>", u"Gtr", u"", true},
        {"<score-part id=\"Pxtab\"><part-name>Gtr</part-name></score-part>", u"Gtr", u"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.score_part);
        Conv_musicxml_reader reader;
        ASSERT_TRUE(walkText(reader, partwise(row.score_part, "")));
        // Must stop the test here on failure, because the next line reads the first id.
        ASSERT_EQ(reader.m_part_ids.size(), 1u);
        const Conv_musicxml_part_state& state = reader.m_parts[reader.m_part_ids[0]];
        EXPECT_EQ(state.m_part_name, row.name);
        EXPECT_EQ(state.m_part_abbreviation, row.abbreviation);
        EXPECT_EQ(state.m_is_tab_part, row.tab);
    }
    // A part without an id is left out of the list, and the walk still succeeds.
    Conv_musicxml_reader reader;
    ASSERT_TRUE(walkText(reader, partwise("<score-part><part-name>No id</part-name></score-part>", "")));
    EXPECT_TRUE(reader.m_part_ids.empty());
}

TEST(ConvMusicXmlParts, NameTextsForTheLookUp)
{
    // The look-up text is in lower case and has lost its bracket, number and key. "Violin II" and
    // "Violini 2" keep their number, while "Violin I" and "Flute 2" lose it. "Trumpet in C (alto)"
    // loses the bracket first and then the key, which leaves "trumpet".
    const std::pair<const char16_t*, const char*> rows[] = {
        {u"Violin I", "violin"},         {u"Violin II", "violin ii"},       {u"Violini 2", "violini 2"},
        {u"Flute 2", "flute"},           {u"Violin (solo)", "violin"},      {u"Violin [solo]", "violin"},
        {u"Clarinet in Bb", "clarinet"}, {u"Horn in E-flat", "horn"},       {u"Trumpet in C (alto)", "trumpet"},
        {u"drumset", "drumset"},         {u"Oboe d'amore", "oboe d'amore"},
    };
    for (const auto& [name, text] : rows)
        EXPECT_EQ(Conv_musicxml_reader::instrumentNameText(name), text) << toUtf8(name);
}

// The name rules as the regular expressions they were first written as; the
// matchers must give what these give on every text.
std::string partsTestNameTextByPatterns(const ustring& name_text)
{
    std::string text = toUtf8(name_text);
    // Only the letters A to Z are lowered. The bytes of other UTF-8 characters, such as those of
    // "é", lie outside that range and stay as they are.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    // Only the first opening and the first closing square bracket become round ones, each on its
    // own; later ones stay square and the bracket pattern does not see them as brackets.
    if (const std::size_t open = text.find('['); open != std::string::npos)
        text[open] = '(';
    if (const std::size_t close = text.find(']'); close != std::string::npos)
        text[close] = ')';
    const auto trim = [](const std::string& t) { return toUtf8(convTrim(utf8StringToWide(t))); };
    // A text over 400 bytes of UTF-8 matches nothing, and the length is taken anew at each step.
    // The match keeps iterators into the text passed in, so its groups must be copied out before
    // that text is changed.
    const auto search = [](const std::string& t, const std::regex& pattern, std::smatch& match) {
        return t.size() <= 400 && std::regex_search(t, match, pattern);
    };
    // The lazy group ends at the first " (" that has a character before it, and the bracket must
    // hold something and end the text. So "a (b)" gives "a", while "a ()" and " ()" stay whole. A
    // dot does not match a line break, so "a\n (b)" stays whole too.
    static const std::regex bracketed("^(.+?) \\(.+\\)$");
    static const std::regex numbered("^(.*?) ([1-9]|i|ii|iii|iv)$");
    // The greedy group makes the last " in" or " en" count. Both round brackets are optional on
    // their own, so "a in c basso)" gives "a". A space must come before the word: " in c" gives an
    // empty text, but "in c" stays.
    static const std::regex keyed("^(.*) (in|en) *(c|d|e|f|g|a|b)(b|-flat| flat)?( \\(?(alto|basso)\\)?)?$");
    std::smatch match;
    // The three steps must keep this order, as every pattern is tied to the end of the text.
    // "Clarinet in Bb 1" has to lose its number before the key stands at the end and can be found.
    if (search(text, bracketed, match))
        text = trim(match[1].str());
    if (search(text, numbered, match)) {
        const std::string first = trim(match[1].str());
        const std::string number = match[2].str();
        // A second violin part keeps its number, so that it can be told from the first. The test
        // uses the trimmed name but leaves the text itself alone, so "violin  2" keeps both
        // spaces.
        if (!((number == "2" || number == "ii") && (first == "violin" || first == "violini")))
            text = first;
    }
    if (search(text, keyed, match))
        text = trim(match[1].str());
    return text;
}

// Unlike the look-up text, this keeps capitals and takes any one or two characters as the key,
// then an optional "b" and "#". So "a in bb#" gives "a", but "a in b#x" stays whole.
ustring partsTestStripByPattern(const ustring& name)
{
    // Trimming comes first, so " in c" turns into "in c", which has no space before the word and
    // keeps its key. The part cut off by the pattern is not trimmed again, so "Horn  in F" gives
    // "Horn" with one space after it.
    const ustring trimmed_name = convTrim(name);
    static const std::regex pattern("^(.*) (in|en) (..?b?#?)$");
    const std::string text = toUtf8(trimmed_name);
    std::smatch match;
    if (text.size() <= 400 && std::regex_search(text, match, pattern))
        return utf8StringToWide(match[1].str());
    return trimmed_name;
}

TEST(ConvMusicXmlParts, NameRulesGiveWhatTheirPatternsGiveOnGeneratedNames)
{
    // Fragments of names, keys, numbers and brackets, with spaces, line breaks and a character of
    // two bytes. Joined at random they give many texts that nearly match a rule.
    const char* const pieces[] = {"Violin", "violini", "horn", " ",    " ",     "  ",      "in",    "en",    " in ",
                                  " en ",   "b",       "#",    "Bb",   "c",     "E",       "-flat", " flat", "(",
                                  ")",      "[",       "]",    "alto", "basso", " (alto)", "2",     "i",     "ii",
                                  "iii",    "iv",      "9",    "0",    "x",     "\n",      "\r",    "é",     "a b"};
    // Fixed texts at the edges of the patterns: empty groups, missing spaces, half brackets and
    // line breaks. They are compared whatever the generator gives.
    std::vector<std::string> texts = {"",
                                      " ",
                                      "(",
                                      " ()",
                                      "a (b)",
                                      "a ()",
                                      "x in c",
                                      "in c",
                                      " in c",
                                      "a in bb#",
                                      "a in b#x",
                                      "a en  e-flat (basso)",
                                      "a in c basso)",
                                      "a 2",
                                      " 2",
                                      "a\n (b)"};
    // The length limit from both sides: 398 letters and " 2" make 400 bytes and lose the number,
    // 399 letters make 401 bytes and keep it.
    texts.push_back(std::string(398, 'a') + " 2");
    texts.push_back(std::string(399, 'a') + " 2");
    texts.push_back(std::string(397, 'a') + " (b)");
    texts.push_back(std::string(398, 'a') + " (b)");
    // A fixed seed and unsigned arithmetic, which wraps around by rule, give the same texts on
    // every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, so they are shifted out
        // before the remainder is taken. The bound must not be 0.
        return (seed >> 8) % bound;
    };
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        // The remainder is 0 to 6, so a text has one to seven pieces and is never empty.
        for (std::uint32_t n = 1 + next(7); n != 0; --n)
            text += pieces[next(std::size(pieces))];
        texts.push_back(text);
    }
    // Both rules run on all texts, and the first difference ends the test with the text that
    // caused it.
    for (const std::string& text : texts) {
        const ustring name = utf8StringToWide(text);
        ASSERT_EQ(Conv_musicxml_reader::instrumentNameText(name), partsTestNameTextByPatterns(name)) << text;
        ASSERT_EQ(Conv_musicxml_reader::stripKeySuffix(name), partsTestStripByPattern(name)) << text;
    }
}

// References are counted through the whole file, not per part. The instrument skipped for its
// missing id uses none up, so P2 follows P1's 10000 with 10001.
TEST(ConvMusicXmlParts, EveryPartGetsAnInstrumentWithTheNextReference)
{
    Conv_musicxml_reader reader;
    ASSERT_TRUE(
        walkText(reader, partwise("<score-part id=\"P1\"><part-name>Qwertophone</part-name>"
                                  "<score-instrument id=\"P1-I1\"><instrument-name>Qwertophone</instrument-name>"
                                  "</score-instrument><score-instrument><instrument-name>x</instrument-name>"
                                  "</score-instrument></score-part>" +
                                      scorePart("P2", "Percussion"),
                                  "")));
    const Conv_musicxml_part_state& flute = reader.m_parts[u"P1"];
    ASSERT_EQ(flute.m_instruments.size(), 1u);  // the one without an id is skipped
    const Score_instrument& first = flute.m_instruments.at(u"P1-I1");
    EXPECT_EQ(first.m_track_ref, 10000u);
    EXPECT_EQ(first.m_instrument_id, 98u);  // no list entry matched: the placeholder
    EXPECT_EQ(ustring(first.m_track_name.begin(), first.m_track_name.end()), u"Qwertophone");
    const Conv_musicxml_part_state& drums = reader.m_parts[u"P2"];
    ASSERT_EQ(drums.m_instruments.size(), 1u);
    // P2 lists no instrument of its own; it gets one all the same, stored under the part's id.
    EXPECT_EQ(drums.m_instruments.at(u"P2").m_track_ref, 10001u);
}

// With the shipped lists, a sound name, an instrument name (exactly, case
// included) and a part name each find their built-in entry; an unknown name
// keeps the placeholder.
TEST(ConvMusicXmlParts, InstrumentsAreFoundInTheBuiltInList)
{
    struct Case {
        const char* what;
        std::string part;
        std::uint32_t id;
    };
    // The part name "Solo" finds no entry, as the "Flauto" case shows by ending at 98. A result of
    // 2301 in the first two cases must therefore come from the sound or the instrument name.
    const Case cases[] = {
        {"the sound name",
         "<score-part id=\"P1\"><part-name>Solo</part-name><score-instrument id=\"P1-I1\">"
         "<instrument-name>Solo</instrument-name><instrument-sound>wind.flutes.flute"
         "</instrument-sound></score-instrument></score-part>",
         2301},
        {"the instrument name",
         "<score-part id=\"P1\"><part-name>Solo</part-name><score-instrument id=\"P1-I1\">"
         "<instrument-name>flauto</instrument-name></score-instrument></score-part>",
         2301},
        {"the instrument name, case included",
         "<score-part id=\"P1\"><part-name>Solo</part-name>"
         "<score-instrument id=\"P1-I1\"><instrument-name>Flauto"
         "</instrument-name></score-instrument></score-part>",
         98},
        {"the part name", "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>", 2301},
        {"no entry", "<score-part id=\"P1\"><part-name>Qwertophone</part-name></score-part>", 98},
    };
    for (const Case& c : cases) {
        Conv_musicxml_reader reader;
        ASSERT_TRUE(walkText(reader, partwise(c.part, ""))) << c.what;
        const Conv_musicxml_part_state& state = reader.m_parts[u"P1"];
        // The next line reads the first entry whatever its key is, as some cases name an
        // instrument id and others do not, so the map must not be empty.
        ASSERT_EQ(state.m_instruments.size(), 1u) << c.what;
        EXPECT_EQ(state.m_instruments.begin()->second.m_instrument_id, c.id) << c.what;
    }
}

// Parts found in the lists and in no part group: the family's barline
// group joins them, but no bracket is made that the file does not ask for.
TEST(ConvMusicXmlParts, ListedInstrumentsJoinBarlinesButMakeNoBracket)
{
    Conv_musicxml_reader reader;
    ASSERT_TRUE(walkText(reader, partwise(scorePart("P1", "Clarinet in Bb 1") + scorePart("P2", "Clarinet in Bb 2") +
                                              scorePart("P3", "Trumpet in Bb"),
                                          "")));
    for (const char16_t* id : {u"P1", u"P2", u"P3"}) {
        const Conv_musicxml_part_state& state = reader.m_parts[id];
        ASSERT_EQ(state.m_instruments.size(), 1u) << toUtf8(id);
        // First makes sure that the names were found despite their key and number; otherwise the
        // group checks below would say nothing about listed instruments.
        EXPECT_NE(state.m_instruments.begin()->second.m_instrument_id, 98u) << toUtf8(id) << " found";
        EXPECT_EQ(state.m_bracket_group, 0) << toUtf8(id);
    }
    // Without this check the comparison that follows would also hold if both parts had no barline
    // group at all, as 0 equals 0.
    EXPECT_NE(reader.m_parts[u"P1"].m_barline_group, 0);
    EXPECT_EQ(reader.m_parts[u"P1"].m_barline_group, reader.m_parts[u"P2"].m_barline_group);
}

TEST(ConvMusicXmlParts, OldDoletFilesFindTheInstrumentByThePartName)
{
    Conv_musicxml_reader reader;
    const std::string part_list = "<score-part id=\"P1\"><part-name>Oboe</part-name>"
                                  "<score-instrument id=\"P1-I1\"/></score-part>";
    ASSERT_TRUE(walkText(reader, partwise(part_list, "",
                                          "<identification><encoding><software>Dolet 4 for Finale 2008</software>"
                                          "</encoding></identification>")));
    // The flag is set from the software text in the file's identification.
    EXPECT_TRUE(reader.m_from_old_dolet);
    const Conv_musicxml_part_state& state = reader.m_parts[u"P1"];
    ASSERT_EQ(state.m_instruments.size(), 1u);
    // The instrument is stored under the part's id "P1", not under the "P1-I1" that the file gives
    // it.
    EXPECT_EQ(state.m_instruments.count(u"P1"), 1u);
}

// The old attributes stand on the score-instrument element itself. Volume 100 is gain 0 and volume
// 0 is gain -60. Pan has its centre at 50, so 75 becomes 0.5 and 25 becomes -0.5.
TEST(ConvMusicXmlParts, LegacyVolumeAndPanBecomeGainAndPans)
{
    // The expected gain, pan and left and right pan limits. The limits move with the pan and stay
    // within -1 and 1: pan 0.5 gives 0 to 1, pan -0.5 gives -1 to 0, and the centre gives the full
    // -1 to 1.
    struct Row {
        const char* attributes;
        float gain, pan, pan_l, pan_r;
    };
    // In the last row the volume is not a number and the pan is missing; the instrument then has
    // gain 0 and a centred pan.
    const Row rows[] = {
        {"volume=\"100\" pan=\"75\"", 0, 0.5f, 0, 1},
        {"volume=\"0\" pan=\"25\"", -60, -0.5f, -1, 0},
        {"volume=\"loud\"", 0, 0, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        Conv_musicxml_reader reader;
        ASSERT_TRUE(walkText(reader, partwise(std::string("<score-part id=\"P1\"><part-name>A</part-name>"
                                                          "<score-instrument id=\"I1\" ") +
                                                  row.attributes + "/></score-part>",
                                              "",
                                              "<identification><encoding><software>RerediZuduza</software>"
                                              "</encoding></identification>")));
        const Score_instrument& instrument = reader.m_parts[u"P1"].m_instruments.at(u"I1");
        // The values are results of floating-point arithmetic, so they are compared within a
        // tolerance, a wider one for the gain than for the pans.
        EXPECT_NEAR(instrument.m_track_gain, row.gain, 1e-4);
        EXPECT_NEAR(instrument.m_track_pan, row.pan, 1e-6);
        EXPECT_NEAR(instrument.m_track_panL, row.pan_l, 1e-6);
        EXPECT_NEAR(instrument.m_track_panR, row.pan_r, 1e-6);
    }
}

}  // namespace
