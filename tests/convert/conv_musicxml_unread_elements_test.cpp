// Every element and attribute a MusicXML reader leaves unread is either
// listed as ignored on purpose, with its reason, or told.
#include "tests/convert/conv_musicxml_import_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace import_warnings {

// One measure with "{}" where the element goes, under each parent a reader walks.
struct Parent_row {
    // Serves as the trace label and as the key that the ignored-elements test looks up, so its
    // spelling has to equal the parent name in that table.
    const char* parent;
    // Holds the content of a measure without the measure tag itself. Each row has one "{}", and
    // withChild fills only the first, so a second would stay in the text as stray characters.
    std::string measure;
};

// Builds the rows anew on each call. The parents that can hold other content, such as direction
// and dynamics, already have some beside the placeholder, so the element under test is not the
// only thing the reader meets there.
std::vector<Parent_row> parentRows()
{
    // Each row adds one note of its own to these three, before, after or around the placeholder,
    // so a measure has four notes whichever parent is tested.
    const std::string rest = note() + note() + note();
    // The "note" row spells its note out in full because the placeholder has to stand among the
    // note's own children, between the duration and the voice. A new parent needs a row here
    // before the ignored-elements table can name it.
    return {
        {"measure", kAttributes + "{}" + note() + rest},
        {"attributes", kAttributes + "<attributes>{}</attributes>" + note() + rest},
        {"print", kAttributes + "<print>{}</print>" + note() + rest},
        {"system-layout", kAttributes + "<print><system-layout>{}</system-layout></print>" + note() + rest},
        {"note", kAttributes +
                     "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration>{}"
                     "<voice>1</voice><type>quarter</type></note>" +
                     rest},
        {"notations", kAttributes + note({}, notations("{}")) + rest},
        {"ornaments", kAttributes + note({}, notations("<ornaments>{}</ornaments>")) + rest},
        {"technical", kAttributes + note({}, notations("<technical>{}</technical>")) + rest},
        {"articulations", kAttributes + note({}, notations("<articulations>{}</articulations>")) + rest},
        {"direction", kAttributes + "<direction><direction-type><words>dolce</words></direction-type>{}</direction>" +
                          note() + rest},
        {"direction-type", kAttributes + direction("{}") + note() + rest},
        {"dynamics", kAttributes + direction("<dynamics><p/>{}</dynamics>") + note() + rest},
    };
}

// Takes the measure by value, so a row can be filled several times. An empty child takes the
// placeholder out, which gives the baseline file: "<print>{}</print>" becomes "<print></print>",
// and with "<x/>" it becomes "<print><x/></print>".
std::string withChild(std::string measure, const std::string& child)
{
    // The 2 is the length of "{}". If a row had no placeholder, find would give npos and replace
    // would throw std::out_of_range, so such a row stops the test instead of passing unnoticed.
    measure.replace(measure.find("{}"), 2, child);
    return measure;
}

// Imports each measure twice, without and with the unknown element, and judges only the
// difference. Warnings that the surrounding measure gives by itself therefore do not disturb the
// result.
TEST(ConvMusicXmlImportWarnings, AnElementNoReaderReadsIsToldUnderEveryParent)
{
    for (const Parent_row& row : parentRows()) {
        SCOPED_TRACE(row.parent);
        // This is the baseline for the same parent. It is not required to be empty, only to be one
        // line shorter than the list with the unknown elements.
        const std::vector<std::string> plain = importWarnings({withChild(row.measure, "")});
        // Two copies show that equal elements are gathered into one line with a count: the list
        // has to grow by one line, not by two.
        const std::vector<std::string> told =
            importWarnings({withChild(row.measure, "<made-up-element/><made-up-element/>")});
        // Has to be fatal: once it holds, the list has at least one line, so the call of back()
        // below is valid.
        ASSERT_EQ(told.size(), plain.size() + 1) << joined(told);
        // The added line is looked for only at the end of the list, so the test also relies on
        // unread elements being told after the other warnings.
        const std::string& line = told.back();
        // The trailing space closes the number, so that a count such as 20 would not match. The
        // three searches are independent and leave the exact wording between them open.
        EXPECT_NE(line.find("MusicXML: 2 "), std::string::npos) << line;
        EXPECT_NE(line.find("made-up-element"), std::string::npos) << line;
        EXPECT_NE(line.find("were not imported"), std::string::npos) << line;
    }
}

// The table itself drives this test, so a row added there is checked without a change here,
// provided its parent is among parentRows().
TEST(ConvMusicXmlImportWarnings, ElementsIgnoredOnPurposeAreListedWithAReasonAndTellNothing)
{
    const std::vector<Parent_row> parents = parentRows();
    // With an empty table the loop below would run no checks and the test would pass without
    // proving anything.
    ASSERT_FALSE(musicxmlIgnoredElements().empty());
    for (const Conv_musicxml_ignored& row : musicxmlIgnoredElements()) {
        const std::string parent = toUtf8(row.m_parent);
        const std::string element = toUtf8(row.m_element);
        SCOPED_TRACE(parent + "/" + element);
        // Counts UTF-16 units, so a reason needs at least eleven of them. This turns away empty or
        // token reasons but cannot judge what they say.
        EXPECT_GT(std::u16string_view(row.m_reason).size(), 10u);
        // Compares a std::string with a C string, so the match is by content and exact, including
        // case.
        const auto found =
            std::find_if(parents.begin(), parents.end(), [&](const Parent_row& p) { return parent == p.parent; });
        // Fatal because found is dereferenced next. It ends the whole test, so the table rows
        // after one with an unknown parent are not checked in that run.
        ASSERT_NE(found, parents.end()) << "no reader walks the parent";
        const std::vector<std::string> plain = importWarnings({withChild(found->measure, "")});
        // The element gets the text "1" instead of being empty, so the row has to stay silent for
        // an element with content too.
        const std::vector<std::string> ignored =
            importWarnings({withChild(found->measure, "<" + element + ">1</" + element + ">")});
        // Compares the complete lists, so a line that is added, lost, reworded or moved fails, not
        // only one that names the element.
        EXPECT_EQ(ignored, plain) << joined(ignored);
    }
}

// Where an element stands in a small file: the header and part list and the
// measure, with "@" where the element's attributes go.
struct Attribute_place {
    // A label for the place more than a tag name: "sound", "direction sound" and "metronome sound"
    // all mark a sound element, but in different surroundings, and tests pick one by its full
    // label.
    const char* element;
    std::string part_list;
    // Unlike the measure of Parent_row, this one includes the measure tags, since the "measure"
    // row has to put attributes on the opening tag.
    std::string measure;
    // Empty for the places that need no header. In each row one of the three strings holds the
    // single "@".
    std::string header;
};

// Paired elements such as slur, wedge and pedal carry the "@" on their start, and the matching
// stop follows without it. The pair is thus complete, and the tested attributes stand on one
// element only.
std::vector<Attribute_place> attributePlaces()
{
    const std::string flute = scorePart("P1", "Flute");
    const std::string q = note();
    // Left open on purpose: the content and the closing tag are added by the users of this string.
    // It holds no "@", so attributes land on the measure only in the "measure" row, which writes
    // its own opening tag.
    const std::string m = "<measure number=\"1\">" + kAttributes;
    // Shortens the rows whose element lies inside the measure: it supplies the usual part list,
    // opens and closes the measure and leaves the header empty. Rows that mark the header, the
    // part list or the measure tag have to be written out.
    const auto plain = [&](const char* element, const std::string& content) {
        return Attribute_place{element, flute, m + content + "</measure>", {}};
    };
    const std::string pair_end = "<step>D</step>";
    // An ordinary measure of four notes for the rows whose "@" stands outside the measure.
    const std::string four = m + q + q + q + q + "</measure>";
    // The "@" follows the element name or its last attribute directly, without a space, so the
    // inserted text has to bring its own. Labels have to be unique, because placeOf takes the
    // first match.
    return {
        {"creator", flute, four, "<identification><creator type=\"composer\"@>A. Composer</creator></identification>"},
        {"rights", flute, four, "<identification><rights@>Fixture rights</rights></identification>"},
        {"work-title", flute, four, "<work><work-title@>Work</work-title></work>"},
        {"score-part", "<score-part id=\"P1\"@><part-name>Flute</part-name></score-part>", four, {}},
        {"part-name", "<score-part id=\"P1\"><part-name@>Flute</part-name></score-part>", four, {}},
        {"part-group",
         "<part-group type=\"start\" number=\"1\"@><group-name>Winds</group-name></part-group>" + flute +
             "<part-group type=\"stop\" number=\"1\"/>",
         four,
         {}},
        {"measure", flute, "<measure number=\"1\"@>" + kAttributes + q + q + q + q + "</measure>", {}},
        plain("clef", "<attributes><clef@><sign>F</sign><line>4</line></clef></attributes>" + q + q + q + q),
        plain("time",
              "<attributes><time@><beats>4</beats><beat-type>4</beat-type></time></attributes>" + q + q + q + q),
        plain("cancel", "<attributes><key><cancel@>0</cancel><fifths>2</fifths></key></attributes>" + q + q + q + q),
        plain("multiple-rest", "<attributes><measure-style><multiple-rest@>2</multiple-rest></measure-style>"
                               "</attributes>" +
                                   q + q + q + q),
        plain("note", note("@") + q + q + q),
        plain("grace", "<note><grace@/><pitch><step>D</step><octave>5</octave></pitch><voice>1</voice>"
                       "<type>eighth</type></note>" +
                           q + q + q + q),
        plain("rest", "<note><rest@/><duration>1</duration><voice>1</voice><type>quarter</type></note>" + q + q + q),
        plain("dot", note({}, "<dot@/>", "half", 3) + q),
        plain("accidental", note({}, "<accidental@>natural</accidental>") + q + q + q),
        plain("beam", note({}, "<beam number=\"1\"@>begin</beam>", "eighth") +
                          note({}, "<beam number=\"1\">end</beam>", "eighth") + q + q + q),
        plain("lyric", note({}, "<lyric number=\"1\"@><syllabic>single</syllabic><text>la</text></lyric>") + q + q + q),
        plain("tied", "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><tie type=\"start\"/>"
                      "<voice>1</voice><type>quarter</type><notations><tied type=\"start\"@/></notations></note>" +
                          tiedNote("C", false, true) + q + q),
        plain("slur", note({}, notations("<slur type=\"start\" number=\"1\"@/>")) +
                          note({}, notations("<slur type=\"stop\" number=\"1\"/>")) + q + q),
        plain("tuplet", note({}, "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                 "</time-modification>" +
                                     notations("<tuplet type=\"start\"@/><tuplet type=\"stop\"/>")) +
                            q + q + q),
        plain("slide",
              note({}, notations("<slide type=\"start\"@/>")) + note({}, notations("<slide type=\"stop\"/>")) + q + q),
        plain("glissando", note({}, notations("<glissando type=\"start\"@/>")) +
                               note({}, notations("<glissando type=\"stop\"/>")) + q + q),
        plain("wavy-line", note({}, notations("<ornaments><trill-mark/><wavy-line type=\"start\"@/></ornaments>")) +
                               note({}, notations("<ornaments><wavy-line type=\"stop\"/></ornaments>")) + q + q),
        plain("tremolo",
              note({}, notations("<ornaments><tremolo type=\"single\"@>3</tremolo></ornaments>")) + q + q + q),
        plain("fermata", note({}, notations("<fermata type=\"upright\"@/>")) + q + q + q),
        plain("arpeggiate", note({}, notations("<arpeggiate@/>")) + q + q + q),
        plain("sound", "<sound@/>" + q + q + q + q),
        plain("direction sound", "<direction><direction-type><words>Allegro</words></direction-type><sound@/>"
                                 "</direction>" +
                                     q + q + q + q),
        plain("metronome sound", "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>90"
                                 "</per-minute></metronome></direction-type><sound@/></direction>" +
                                     q + q + q + q),
        plain("direction", "<direction placement=\"below\"@><direction-type><words>dolce</words></direction-type>"
                           "</direction>" +
                               q + q + q + q),
        plain("words", direction("<words@>dolce</words>") + q + q + q + q),
        plain("offset", "<direction><direction-type><words>dolce</words></direction-type><offset@>0</offset>"
                        "</direction>" +
                            q + q + q + q),
        plain("rehearsal", direction("<rehearsal@>A</rehearsal>") + q + q + q + q),
        plain("wedge", direction("<wedge type=\"crescendo\"@/>") + q + q + direction("<wedge type=\"stop\"/>") + q + q),
        plain("dashes", direction("<dashes type=\"start\" number=\"1\"@/>") + q + q +
                            direction("<dashes type=\"stop\" number=\"1\"/>") + q + q),
        plain("bracket", direction("<bracket type=\"start\" number=\"1\" line-end=\"down\"@/>") + q + q +
                             direction("<bracket type=\"stop\" number=\"1\" line-end=\"down\"/>") + q + q),
        plain("octave-shift", direction("<octave-shift type=\"down\" size=\"8\"@/>") + q + q +
                                  direction("<octave-shift type=\"stop\" size=\"8\"/>") + q + q),
        plain("pedal", direction("<pedal type=\"start\"@/>") + q + q + direction("<pedal type=\"stop\"/>") + q + q),
        plain("harmony", "<harmony@><root><root-step>C</root-step></root><kind>major</kind></harmony>" + q + q + q + q),
        plain("frame", "<harmony><root><root-step>C</root-step></root><kind>major</kind><frame@><frame-strings>6"
                       "</frame-strings><frame-frets>4</frame-frets>" +
                           frameNote(1, 0) + "</frame></harmony>" + q + q + q + q),
        plain("print", "<print@/>" + q + q + q + q),
        plain("barline", q + q + q + q + "<barline location=\"right\"@><bar-style>light-heavy</bar-style></barline>"),
        plain("repeat", q + q + q + q + "<barline location=\"right\"><repeat direction=\"backward\"@/></barline>"),
        plain("ending", "<barline location=\"left\"><ending number=\"1\" type=\"start\"@/></barline>" + q + q + q + q +
                            "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/>"
                            "<repeat direction=\"backward\"/></barline>"),
    };
}

// The warnings of the place's file with the attributes on its element.
std::vector<std::string> warningsWithAttributes(const Attribute_place& place, const std::string& attributes)
{
    // Works on a copy and leaves a text without "@" unchanged, so it can be applied to all three
    // strings without knowing which one is marked. With " x=\"1\"" the text "<clef@>" becomes
    // "<clef x=\"1\">", and with an empty string it becomes "<clef>".
    const auto filled = [&](std::string text) {
        if (const std::size_t at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, attributes);
        return text;
    };
    // A new reader and document for each call keep the warnings of one file out of the next, which
    // the comparisons of two calls depend on.
    Conv_musicxml_reader reader;
    Score_document document;
    const std::string text =
        partwise(filled(place.part_list), "<part id=\"P1\">" + filled(place.measure) + "</part>", filled(place.header));
    // Not fatal, because the function returns a value and the fatal assertions of GoogleTest need
    // a void function. After a failed read the warnings gathered so far are still returned.
    EXPECT_TRUE(readText(reader, text, document)) << toUtf8(reader.m_error);
    std::vector<std::string> out;
    for (const ustring& line : reader.warnings())
        out.push_back(toUtf8(line));
    return out;
}

// Returns a reference into the caller's vector, which therefore has to outlive it and must not be
// empty.
const Attribute_place& placeOf(const std::vector<Attribute_place>& places, const std::string& element)
{
    const auto found = std::find_if(places.begin(), places.end(),
                                    [&](const Attribute_place& place) { return element == place.element; });
    EXPECT_NE(found, places.end()) << "no place for " << element;
    // An unknown label has already failed the expectation above. The first place is returned only
    // so that the caller has something valid to go on with, and its further results mean nothing.
    return found != places.end() ? *found : places.front();
}

// Every row of the table tells nothing where it stands; a row for every
// element ("*") on every element the places show.
TEST(ConvMusicXmlImportWarnings, AttributesIgnoredOnPurposeAreListedWithAReasonAndTellNothing)
{
    // Kept in a local for the whole test because the loop below stores pointers to its elements.
    const std::vector<Attribute_place> places = attributePlaces();
    // Guards against a pass in which no row was checked.
    ASSERT_FALSE(musicxmlIgnoredAttributes().empty());
    for (const Conv_musicxml_ignored_attribute& row : musicxmlIgnoredAttributes()) {
        const std::string element = toUtf8(row.m_element);
        const std::string attribute = toUtf8(row.m_attribute);
        SCOPED_TRACE(element + " " + attribute);
        EXPECT_GT(std::u16string_view(row.m_reason).size(), 10u);
        // Pointers avoid copying the strings of a place, and they let a row for one element and a
        // row for "*" go through the same loop.
        std::vector<const Attribute_place*> where;
        if (element == "*") {
            for (const Attribute_place& place : places)
                where.push_back(&place);
        } else {
            where.push_back(&placeOf(places, element));
        }
        // A "*" row reads two files for each place, so the run time grows with the places times
        // the number of such rows.
        for (const Attribute_place* place : where) {
            SCOPED_TRACE(place->element);
            // The baseline comes from the same place with the "@" removed, so warnings of the
            // surrounding file cancel out.
            const std::vector<std::string> plain = warningsWithAttributes(*place, "");
            // The value is "1" whatever the attribute means, so a listed attribute has to be
            // silent whatever its value. It must not be one the place already writes on that
            // element, since XML forbids an attribute twice on one tag.
            const std::vector<std::string> ignored = warningsWithAttributes(*place, " " + attribute + "=\"1\"");
            EXPECT_EQ(ignored, plain) << joined(ignored);
        }
    }
}

// An attribute that no reader reads and the table does not list is told with
// its element and count, wherever the element stands; the attributes the
// readers read tell nothing of their own.
TEST(ConvMusicXmlImportWarnings, AnAttributeNoReaderReadsIsToldWithItsElement)
{
    // An empty told list is a check too: it states that the attributes are read or ignored without
    // a line of their own.
    struct Row {
        const char* element;
        // Starts with a space, for the reason given at the places, and may hold several
        // attributes. One row uses single quotes, which XML allows as well.
        std::string attributes;
        std::vector<std::string> told;  // the lines that name an attribute
    };
    // Several rows come in pairs that show where the limit lies. The attribute print-object is
    // told on a clef but not on a part name, and times is silent at 3 but told at 300. For
    // "direction sound" the line names plain <sound>, the tag and not the label.
    const Row rows[] = {
        {"note", " made-up-attribute=\"1\"", {"MusicXML: 1 <note> 'made-up-attribute' attribute was not imported"}},
        {"note",
         " made-up-attribute=\"1\" other-attribute=\"2\"",
         {"MusicXML: 1 <note> 'made-up-attribute' attribute was not imported",
          "MusicXML: 1 <note> 'other-attribute' attribute was not imported"}},
        {"direction",
         " made-up-attribute='x'",
         {"MusicXML: 1 <direction> 'made-up-attribute' attribute was not imported"}},
        {"note", " print-lyric=\"no\" default-x=\"12\"", {}},
        {"direction", " system=\"only-top\"", {}},
        {"measure", " text=\"12a\"", {"MusicXML: 1 <measure> 'text' attribute was not imported"}},
        {"measure", " implicit=\"yes\" width=\"200\"", {}},
        // Below the measure's children, and in the part list.
        {"slur", " line-type=\"dashed\"", {}},
        {"slur", " placement=\"below\" bezier-x=\"10\"", {}},
        {"clef", " print-object=\"no\"", {"MusicXML: 1 <clef> 'print-object' attribute was not imported"}},
        {"ending", " made-up-attribute=\"1\"", {"MusicXML: 1 <ending> 'made-up-attribute' attribute was not imported"}},
        {"repeat", " times=\"3\"", {}},
        {"repeat", " times=\"300\"", {"MusicXML: 1 <repeat> 'times' attribute was not imported"}},
        // The naturals' place is told apart; rests drawn as old rest signs are not drawn so.
        {"cancel", " location=\"left\"", {}},
        {"multiple-rest",
         " use-symbols=\"yes\"",
         {"MusicXML: 1 <multiple-rest> 'use-symbols' attribute was not imported"}},
        // A sound's tempo plays, with a metronome mark or without one; one that is no tempo is lost.
        {"sound", " tempo=\"90\"", {}},
        {"direction sound", " tempo=\"90\"", {}},
        {"sound", " tempo=\"fast\"", {"MusicXML: 1 <sound> 'tempo' attribute was not imported"}},
        {"direction sound", " tempo=\"0\"", {"MusicXML: 1 <sound> 'tempo' attribute was not imported"}},
        {"metronome sound", " tempo=\"90\" dynamics=\"80\"", {}},
        {"words", " enclosure=\"rectangle\" font-size=\"12\"", {}},
        {"wedge",
         " niente=\"yes\" made-up-attribute=\"1\"",
         {"MusicXML: 1 <wedge> 'made-up-attribute' attribute was not imported"}},
        {"score-part",
         " made-up-attribute=\"1\"",
         {"MusicXML: 1 <score-part> 'made-up-attribute' attribute was not imported"}},
        {"part-name", " print-object=\"no\"", {}},
        {"creator",
         " made-up-attribute=\"1\"",
         {"MusicXML: 1 <creator> 'made-up-attribute' attribute was not imported"}},
    };
    // Built once and shared by the rows, since placeOf returns references into it.
    const std::vector<Attribute_place> places = attributePlaces();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.element) + row.attributes);
        // Only lines with " attribute" are kept, which matches the singular and the plural. Other
        // warnings of the place do not count, so this test says nothing about them.
        std::vector<std::string> told;
        for (const std::string& line : warningsWithAttributes(placeOf(places, row.element), row.attributes))
            if (line.find(" attribute") != std::string::npos)
                told.push_back(line);
        // The order matters as well: for the note with two unknown attributes the lines have to
        // come in the order in which the attributes are written.
        EXPECT_EQ(told, row.told);
    }
    // Each kind once, with the count of the notes that have it.
    const std::string twice =
        kAttributes + note(" made-up-attribute=\"1\"") + note(" made-up-attribute=\"2\"") + note() + note();
    // Each measure has two notes with the attribute and the file has two such measures, so 2 x 2
    // gives 4 in a single line. The values "1" and "2" differ, which shows that the count goes by
    // element and name, not by value.
    EXPECT_EQ(countLine(importWarnings({twice, twice}),
                        "MusicXML: 4 <note> 'made-up-attribute' attributes were not imported"),
              1u);
    // A part split off a part of five staves reads the measure again, but
    // its attributes are told once.
    const std::string five = "<attributes><divisions>1</divisions><staves>5</staves></attributes>" +
                             note(" made-up-attribute=\"1\"") + note() + note() + note();
    // The expected text has the count 1 and the singular form, so a second count from reading the
    // measure again would change the line to 2 and the search would find nothing.
    EXPECT_EQ(countLine(importWarnings({five}), "MusicXML: 1 <note> 'made-up-attribute' attribute was not imported"),
              1u);
}

}  // namespace import_warnings
