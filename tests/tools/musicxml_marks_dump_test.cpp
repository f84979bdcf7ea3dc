// A score with directions and chord symbols imported and shown by the
// inspector: every packet of the metapart and the part, in order, with the
// region ids by order of appearance (the ids themselves are drawn at random).
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

namespace {

// Two measures of 4/4: tempo with words, segno, a dynamic and a hairpin
// together, chord symbols with kind and bass, a hairpin end shifted by an
// offset; then a rehearsal mark, an accent dynamic, a chord with a frame,
// words that name an expression, and a coda at the end of the measure.
const char* const kFixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise version=\"3.0\"><part-list><score-part id=\"P1\"><part-name>Guitar</part-name></score-part></part-list>\n"
    "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>\n"
    "<direction placement=\"above\"><direction-type><words>Andante</words></direction-type><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>72</per-minute></metronome></direction-type></direction>\n"
    "<direction placement=\"above\"><direction-type><segno/></direction-type></direction>\n"
    "<direction placement=\"below\"><direction-type><dynamics><p/></dynamics></direction-type><direction-type><wedge type=\"crescendo\"/></direction-type></direction>\n"
    "<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>\n"
    "<forward><duration>4</duration></forward>\n"
    "<harmony><root><root-step>B</root-step><root-alter>-1</root-alter></root><kind>minor-seventh</kind><bass><bass-step>F</bass-step></bass></harmony>\n"
    "<direction><direction-type><wedge type=\"stop\"/></direction-type><offset>2</offset></direction>\n"
    "<forward><duration>4</duration></forward></measure>\n"
    "<measure number=\"2\"><direction><direction-type><rehearsal>B</rehearsal></direction-type></direction>\n"
    "<direction placement=\"above\"><direction-type><dynamics><sfz/></dynamics></direction-type></direction>\n"
    "<harmony><root><root-step>D</root-step></root><kind use-symbols=\"yes\">dominant</kind><frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets>\n"
    "<frame-note><string>4</string><fret>0</fret></frame-note><frame-note><string>3</string><fret>2</fret><fingering>1</fingering></frame-note>\n"
    "<frame-note><string>2</string><fret>1</fret><fingering>2</fingering></frame-note><frame-note><string>1</string><fret>2</fret><fingering>3</fingering></frame-note></frame></harmony>\n"
    "<direction><direction-type><words>dolce</words></direction-type><staff>2</staff></direction>\n"
    "<forward><duration>8</duration></forward>\n"
    "<direction><direction-type><coda/></direction-type></direction></measure></part></score-partwise>\n";

// Everything of the inspector's text from the metapart on.
const char* const kExpected =
    "Metapart: 7 packets\n"
    "  Time signature packet\n"
    "    Meter counts: 4\n"
    "    Meter divisors: 4\n"
    "    Hidden: False\n"
    "  Marker point packet [Marker 100]\n"
    "    Marker: 100\n"
    "    Marker type: pick\n"
    "  Tempo packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Beats per min: 72\n"
    "    Beat count: 1\n"
    "    Beat divis: 4\n"
    "    Score text: Andante\n"
    "    Show tempo parens: False\n"
    "    Show tempo mm: True\n"
    "  Flow packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Flow direction: fseg\n"
    "  Marker point packet [Marker 120]\n"
    "    Marker: 120\n"
    "    Marker type: pick\n"
    "  Rehearsal packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Score text: B\n"
    "    Text border: tbrc\n"
    "  Flow packet\n"
    "    Specific count: 1\n"
    "    Specific divis: 1\n"
    "    Flow direction: fcod\n"
    "Part 1 \"Guitar\": 15 packets\n"
    "  Part control packet\n"
    "    Part name: Guitar\n"
    "    Part abbr: Guitar\n"
    "    Number of staffs: 1\n"
    "  Use instrument packet\n"
    "    Track refs: 10000\n"
    "  Staff control packet\n"
    "    Staff: 1\n"
    "    Staff type: std\n"
    "  Clef packet\n"
    "    Staff: 1\n"
    "    Clef type: tr\n"
    "  Marker point packet [Marker 100]\n"
    "    Marker: 100\n"
    "  Dynamic packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Dynamic: dy1p\n"
    "    Staff: 1\n"
    "    Staff side: belo\n"
    "  Hairpin packet [Hairpin R1 start]\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Start or end: strt\n"
    "    Region ID: R1\n"
    "    Staff: 1\n"
    "    Staff side: belo\n"
    "    Hairpin direction: cres\n"
    "  Hairpin packet [Hairpin R1 end]\n"
    "    Specific count: 3\n"
    "    Specific divis: 4\n"
    "    Start or end: end\n"
    "    Region ID: R1\n"
    "    Staff: 1\n"
    "    Staff side: none\n"
    "  Chord symbol packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Chord root: c\n"
    "    Chord flavor: cfmj\n"
    "    Chord extensions: 0\n"
    "  Rest packet [Rest v1 1/2]\n"
    "    Duration count: 1\n"
    "    Duration divis: 2\n"
    "    Voice: 1\n"
    "    Hidden rest: True\n"
    "  Chord symbol packet\n"
    "    Specific count: 1\n"
    "    Specific divis: 2\n"
    "    Chord root: b-\n"
    "    Chord flavor: cfmn\n"
    "    Chord extensions: 7\n"
    "    Chord over: f\n"
    "  Marker point packet [Marker 120]\n"
    "    Marker: 120\n"
    "  Expression packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Expression ident: sfzo\n"
    "    Staff: 1\n"
    "    Staff side: abov\n"
    "  Expression packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Expression ident: dolc\n"
    "    Staff: 2\n"
    "    Alignment: tuck\n"
    "    Staff side: none\n"
    "    Hidden: False\n"
    "  Chord symbol packet\n"
    "    Specific count: 0\n"
    "    Specific divis: 1\n"
    "    Chord root: d\n"
    "    Chord flavor: cfmj\n"
    "    Chord display options: cdsy\n"
    "    Chord extensions: 7\n"
    "    Show diagram: True\n"
    "    Pitches: 4400 4800 5000 5310\n"
    "    Tab strings: 4 3 2 1\n"
    "    Chord fingerings: -3 1 2 3\n";

// "Region ID: 7296" and "[Hairpin 7296 ...]" as R1, R2 ... by first appearance.
std::string numberRegions(const std::string& dump)
{
    // Group 1 is the label and group 2 the digits, so the label can be written back unchanged. A
    // label counts only when digits follow it directly: "[Hairpin 7296 start]" matches, while
    // "Hairpin packet" and "Hairpin direction: cres" do not. Marker numbers are not matched and
    // are compared as they stand. Being static, the expression is built once.
    static const std::regex id(R"((Region ID: |Hairpin |Octave )(\d+))");
    // Keyed by the digits alone, without the label, so a region has one name in its packet
    // heading, in its "Region ID" line and in both its start and end packets.
    std::map<std::string, std::string> names;
    std::string out;
    // Marks how far the input has been copied. It points into dump, as the matches do, so dump has
    // to outlive the loop; the caller's temporary lasts until its whole statement is done.
    auto at = dump.cbegin();
    for (std::sregex_iterator it(dump.begin(), dump.end(), id), end; it != end; ++it) {
        // Refers to the match held by the iterator, so it is good only until the loop steps on.
        const std::smatch& m = *it;
        out.append(at, m[0].first);
        // The candidate name is built from the size before insertion, so the first id gets R1. For
        // an id already known, emplace inserts nothing and returns the existing entry: with 7296
        // stored as R1, meeting 7296 again offers R2 but still yields R1. The map grows only on
        // new ids, so the numbers have no gaps.
        const auto inserted = names.emplace(m[2].str(), "R" + std::to_string(names.size() + 1));
        out += m[1].str() + inserted.first->second;
        at = m[0].second;
    }
    // Copies what follows the last match. With no match at all, this is the whole text, returned
    // unchanged.
    out.append(at, dump.cend());
    return out;
}

// Positions in the expected text are fractions of a whole note. With 2 divisions to the quarter,
// the first forward of 4 moves to 1/2, where the second chord symbol stands; the hairpin's stop is
// given there too, and its offset of 2 adds a quarter, hence 3/4. The forward of 8 in measure 2
// puts the coda at 1/1, the end of the bar.
TEST(ConvMusicXmlDump, DirectionsAndChordSymbolsShowPacketByPacket)
{
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    Temp_folder folder;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before dumpFile opens it. Binary mode keeps the line ends as the fixture has them on
    // every platform.
    std::ofstream(folder.path() / "marks.musicxml", std::ios::binary) << kFixture;
    std::string dump;
    std::vector<ustring> warnings;
    ustring error;
    // Without a dump the later checks mean nothing, so a failure ends the test here and prints the
    // error.
    ASSERT_TRUE(dumpFile(folder.file("marks.musicxml"), dump, warnings, error)) << toUtf8(error);
    // The fixture must import without a single warning. A warning fails the test but lets it run
    // on, so the packet comparison is still reported.
    EXPECT_TRUE(warnings.empty());
    const std::size_t metapart = dump.find("Metapart:");
    // Has to stop the test, because substr throws when given npos as its start.
    ASSERT_NE(metapart, std::string::npos);
    // The text is cut before the regions are numbered, so an id standing ahead of the metapart
    // could not take R1. The comparison is of the whole remaining text: a packet or field added,
    // dropped or moved by the importer or the inspector shows up here and needs kExpected changed
    // with it.
    EXPECT_EQ(numberRegions(dump.substr(metapart)), kExpected);
}

}  // namespace
