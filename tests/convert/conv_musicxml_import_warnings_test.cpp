// What a MusicXML import cannot hold is told once per kind with its count,
// and every element a reader leaves unread is either listed as ignored on
// purpose or told.
#include "tests/convert/conv_musicxml_import_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace import_warnings {

// Each row is imported on its own. Its lines must each be there exactly once and nothing else may
// be told, so a row checks the count, the wording and the silence about whatever is kept. Whoever
// rewords a loss has to change the line here as well.
TEST(ConvMusicXmlImportWarnings, EachKindIsToldOnceWithItsCount)
{
    // Four quarters fill the 4/4 measure that kAttributes sets up; measures in another time are
    // built from single notes instead.
    const std::string four = note() + note() + note() + note();
    // Goes in as the last argument of ending(), which puts it in the barline of the ending's stop.
    // The row about first endings drawn past their ends writes it a measure later by hand. Its two
    // first endings, one with the repeat too late and one with none, give the count 2.
    const std::string back = "<repeat direction=\"backward\"/>";
    // Loses three things at once: the first fret 5, the height of 4 frets where the diagram has 5,
    // and the fingering 5. The fingering 3 and the two open strings are kept without a word, so
    // the fret frame row expects three lines.
    const std::string frame =
        "<frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets><first-fret>5</first-fret>" +
        frameNote(6, 0) + frameNote(5, 7, "5") + frameNote(4, 7, "3") + frameNote(3, 0) + "</frame>";
    // Many rows set content that is kept beside content that is lost. Of the time signatures, the
    // two with the note symbol share a line with the count 2, the interchangeable one and the 3+2
    // over 8 with a further 3 over 4 get a line each, and the single-number, the plain 3+2 over 8
    // and the common one tell nothing. A kind that carries a name is counted per name: in the
    // marks row the second and the fourth note have a stress, which makes one line with 2.
    const Loss_row rows[] = {
        {"hidden notes; hidden dots and leger lines are kept",
         {note(" print-object=\"no\"") + note(" print-object=\"no\"") +
          note(" print-dot=\"no\"", "<dot/>", "quarter", 1) + note(" print-leger=\"no\"")},
         {"MusicXML: 2 hidden notes were not imported (their time is kept as hidden rests)"}},
        {"mid-measure keys; a hidden key is kept",
         {note() + note() + "<attributes><key print-object=\"no\"><fifths>2</fifths></key></attributes>" + note() +
          note()},
         {"MusicXML: 1 key change inside a measure was moved to the measure's start"}},
        {"naturals of a key change placed after the new key or before the barline",
         {four,
          "<attributes><key><cancel location=\"before-barline\">0</cancel><fifths>2</fifths></key></attributes>" + four,
          "<attributes><key><cancel location=\"right\">2</cancel><fifths>-1</fifths></key></attributes>" + four,
          "<attributes><key><cancel location=\"left\">-1</cancel><fifths>1</fifths></key></attributes>" + four},
         {"MusicXML: 2 key changes' naturals were drawn before their new keys, not where the file places them"}},
        {"multi-measure rests of a file of two parts, each part's counted",
         {"<attributes><measure-style><multiple-rest>2</multiple-rest></measure-style></attributes>"
          "<note><rest measure=\"yes\"/><duration>4</duration><voice>1</voice></note>",
          "<note><rest measure=\"yes\"/><duration>4</duration><voice>1</voice></note>", four},
         {"MusicXML: 2 multi-measure rests are written out measure by measure in the full score (the part layout "
          "shows them)"},
         2},
        {"multi-measure rests of a file of one part, which the full score folds",
         {"<attributes><measure-style><multiple-rest>2</multiple-rest></measure-style></attributes>"
          "<note><rest measure=\"yes\"/><duration>4</duration><voice>1</voice></note>",
          "<note><rest measure=\"yes\"/><duration>4</duration><voice>1</voice></note>", four},
         {}},
        {"barline styles of unknown names; the others are drawn, the closing barline's too",
         {four + barline("right", "dotted"), four + barline("right", "tick"), four + barline("right", "none"),
          four + barline("right", "heavy-heavy"), barline("left", "heavy-light") + four + barline("right", "short"),
          four + barline("right", "wavy"), four + barline("right", "heavy")},
         {"MusicXML: 1 'wavy' barline is drawn as a normal barline"}},
        {"barline styles the score draws, repeat signs whatever their style, and barlines inside measures",
         {four + barline("right", "light-light"), four + barline("right", "light-heavy"),
          four + barline("right", "regular"),
          barline("left", "heavy-light", "<repeat direction=\"forward\"/>") + four +
              barline("right", "heavy-heavy", "<repeat direction=\"backward\"/>"),
          note() + note() + barline("middle", "regular") + note() + note(),
          note() + note() + barline("middle", "dashed") + note() + note(),
          note() + note() + "<barline location=\"middle\"><repeat direction=\"backward\"/></barline>" + note() +
              note()},
         {"MusicXML: 2 barlines inside measures were not drawn in their places"}},
        {"non-traditional keys",
         {four,
          "<attributes><key><key-step>B</key-step><key-alter>-1</key-alter><key-step>E</key-step>"
          "<key-alter>-1</key-alter></key></attributes>" +
              four,
          "<attributes><key><key-step>F</key-step><key-alter>1</key-alter></key></attributes>" + four},
         {"MusicXML: 2 non-traditional key signatures were not imported"}},
        {"nested tuplets",
         {note({}, "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                   "</time-modification>" +
                       notations("<tuplet type=\"start\" number=\"1\"/>")) +
          note({}, "<time-modification><actual-notes>9</actual-notes><normal-notes>4</normal-notes>"
                   "</time-modification>" +
                       notations("<tuplet type=\"start\" number=\"2\"/>")) +
          note({}, notations("<tuplet type=\"stop\" number=\"2\"/><tuplet type=\"stop\" number=\"1\"/>")) + note() +
          note({}, notations("<tuplet type=\"start\" number=\"1\"/>")) +
          note({}, notations("<tuplet type=\"stop\" number=\"1\"/>"))},
         {"MusicXML: 1 nested tuplet is drawn as one tuplet of the combined ratio, outside the tuplet around it"}},
        {"tuplets shown with note values or a curved bracket",
         {note({}, "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                   "</time-modification>" +
                       notations("<tuplet type=\"start\" show-type=\"both\" line-shape=\"curved\">"
                                 "<tuplet-actual><tuplet-number>3</tuplet-number><tuplet-type>eighth</tuplet-type>"
                                 "</tuplet-actual><tuplet-normal><tuplet-number>2</tuplet-number><tuplet-type>eighth"
                                 "</tuplet-type><tuplet-dot/></tuplet-normal></tuplet>")) +
          note({}, "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                   "</time-modification>") +
          note({}, "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                   "</time-modification>" +
                       notations("<tuplet type=\"stop\"/>")) +
          note()},
         {"MusicXML: 1 <tuplet> 'show-type' attribute was not imported",
          "MusicXML: 1 <tuplet> 'line-shape' attribute was not imported",
          "MusicXML: 2 <tuplet-type> elements were not imported", "MusicXML: 1 <tuplet-dot> element was not imported"}},
        {"time signatures drawn as other forms; a single-number one is kept",
         {"<attributes><time symbol=\"single-number\"><beats>3</beats><beat-type>4</beat-type></time></attributes>" +
              note() + note() + note(),
          "<attributes><time symbol=\"note\"><beats>3</beats><beat-type>4</beat-type></time></attributes>" + note() +
              note() + note(),
          "<attributes><time><beats>2</beats><beat-type>4</beat-type><interchangeable><time-relation>equals"
          "</time-relation><beats>6</beats><beat-type>8</beat-type></interchangeable></time></attributes>" +
              note() + note(),
          "<attributes><time><beats>3+2</beats><beat-type>8</beat-type><beats>3</beats><beat-type>4</beat-type>"
          "</time></attributes>" +
              note() + note() + note() + note() + note({}, {}, "eighth", 1),
          "<attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></attributes>" + note() + note() +
              note({}, {}, "eighth", 1),
          "<attributes><time symbol=\"common\"><beats>4</beats><beat-type>4</beat-type></time></attributes>" + four,
          "<attributes><time symbol=\"note\"><beats>3</beats><beat-type>4</beat-type></time></attributes>" + note() +
              note() + note()},
         {"MusicXML: 2 'note' time signatures are drawn as fractions",
          "MusicXML: 1 time signature's interchangeable alternative was not imported",
          "MusicXML: 1 time signature of a grouped numerator and a further fraction is drawn as a fraction per "
          "group"}},
        {"slides of other line styles, wavy slurs, and slides' texts",
         {note({}, notations("<glissando type=\"start\" line-type=\"wavy\">up</glissando>")) +
              note({}, notations("<glissando type=\"stop\" line-type=\"wavy\"/>")) +
              note({}, notations("<glissando type=\"start\" line-type=\"dotted\"/>")) +
              note({}, notations("<glissando type=\"stop\" line-type=\"dotted\"/>")),
          note({}, notations("<slide type=\"start\" line-type=\"dashed\">slide</slide>")) +
              note({}, notations("<slide type=\"stop\" line-type=\"dashed\"/>")) +
              note({}, notations("<glissando type=\"start\" line-type=\"solid\"/><slide type=\"start\"/>")) +
              note({}, notations("<glissando type=\"stop\"/><slide type=\"stop\"/>")),
          note({},
               notations("<glissando type=\"start\" line-type=\"wavy\"/><slur type=\"start\" line-type=\"wavy\"/>")) +
              note({}, notations("<glissando type=\"stop\"/><slur type=\"stop\"/>")) +
              note({}, notations("<slur type=\"start\" line-type=\"dashed\"/>")) +
              note({}, notations("<slur type=\"stop\"/>"))},
         {"MusicXML: 1 dashed slide is drawn as a solid straight line", "MusicXML: 1 slide's text was not imported",
          "MusicXML: 1 <slur> 'line-type' (wavy) attribute was not imported"}},
        {"pedal lines, each told once, and pedals of signs only",
         {direction("<pedal type=\"start\" line=\"yes\"/>") + note() +
              direction("<pedal type=\"change\" line=\"yes\"/>") + note() +
              direction("<pedal type=\"stop\" line=\"yes\"/>") + note() + note(),
          direction("<pedal type=\"start\" line=\"yes\" sign=\"yes\"/>") + note() +
              direction("<pedal type=\"stop\" line=\"yes\"/>") + note() +
              direction("<pedal type=\"start\" line=\"no\"/>") + note() + direction("<pedal type=\"stop\"/>") + note()},
         {"MusicXML: 2 pedal lines are drawn as pedal signs"}},
        {"five voices on one staff, the fourth and fifth merged",
         {[] {
             // Five whole notes from the start of the measure, each followed by a backup of its
             // full length 4 so that the next one starts there too. The file's numbers skip 4, so
             // the fourth voice is its 5 and the fifth its 6. The count of 1 therefore goes by how
             // many voices the staff has and not by numbers above 4, which would give 2.
             std::string voices;
             for (const char* voice : {"1", "2", "3", "5", "6"})
                 voices += std::string("<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration>"
                                       "<voice>") +
                           voice + "</voice><type>whole</type></note><backup><duration>4</duration></backup>";
             return voices;
         }()},
         {"MusicXML: 1 voice beyond a staff's fourth was merged into its fourth voice"}},
        {"brackets of a line type or a line end MusicXML does not define, beside kept ones",
         {direction("<bracket type=\"start\" line-type=\"zigzag\" line-end=\"down\"/>") + note() +
              direction("<bracket type=\"stop\" line-end=\"sideways\"/>") + note() +
              direction("<bracket type=\"start\" line-type=\"dotted\" line-end=\"arrow\"/>") + note() +
              direction("<bracket type=\"stop\" line-end=\"both\"/>") + note(),
          direction("<bracket type=\"start\" line-type=\"solid\" line-end=\"up\"/>") + note() +
              direction("<bracket type=\"stop\" line-end=\"down\"/>") + note() +
              direction("<bracket type=\"start\" line-type=\"wavy\" line-end=\"none\"/>") + note() +
              direction("<bracket type=\"stop\" line-end=\"none\" end-length=\"15\"/>") + note()},
         {"MusicXML: 1 'zigzag' bracket line is drawn solid",
          "MusicXML: 1 bracket end 'sideways' is drawn without a hook"}},
        {"arpeggios of one number over chords of two voices or two staves",
         {"<attributes><staves>2</staves><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
          arpeggiated("C", 5, 1, 1, "1") + arpeggiated("E", 5, 1, 1, "1", true) +
          arpeggiated("C", 3, 5, 2, "1", false, 1) + arpeggiated("G", 3, 5, 2, "1", true) +
          arpeggiated("D", 5, 1, 1, "1") + arpeggiated("B", 4, 2, 1, "1", false, 1) + arpeggiated("E", 5, 1, 1, "1") +
          arpeggiated("C", 3, 5, 2, "2", false, 1) + arpeggiated("F", 5, 1, 1, {}) +
          arpeggiated("F", 3, 5, 2, {}, false, 1)},
         {"MusicXML: 3 arpeggios over chords of several voices or staves are drawn as one arpeggio per chord"}},
        {"long and maxima notes",
         {note({}, {}, "long", 16), note({}, {}, "long", 16), note({}, {}, "maxima", 32)},
         {"MusicXML: 2 'long' notes are drawn with breve noteheads and stems",
          "MusicXML: 1 'maxima' note is drawn with a breve notehead and a stem"}},
        {"a clef of no sign is kept, unshown", {"<attributes><clef><sign>none</sign></clef></attributes>" + four}, {}},
        {"clefs with an octave change the model has no clef for",
         {"<attributes><clef><sign>F</sign><line>4</line><clef-octave-change>1</clef-octave-change></clef>"
          "</attributes>" +
              four,
          "<attributes><clef><sign>C</sign><line>3</line><clef-octave-change>-1</clef-octave-change></clef>"
          "</attributes>" +
              four,
          "<attributes><clef><sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change></clef>"
          "</attributes>" +
              four,
          "<attributes><clef><sign>G</sign><line>2</line><clef-octave-change>1</clef-octave-change></clef>"
          "</attributes>" +
              four},
         {"MusicXML: 1 'F+1' clef is drawn, and its notes placed, without its octave change",
          "MusicXML: 1 'C-1' clef is drawn, and its notes placed, without its octave change"}},
        {"tremolos of more strokes than the model draws; unmeasured ones are kept",
         {note({}, notations("<ornaments><tremolo type=\"single\">6</tremolo></ornaments>")) +
              note({}, notations("<ornaments><tremolo type=\"single\">5</tremolo></ornaments>")) +
              note({}, notations("<ornaments><tremolo type=\"unmeasured\">0</tremolo></ornaments>")) +
              note({}, notations("<ornaments><tremolo>6</tremolo></ornaments>")),
          note({}, notations("<ornaments><tremolo type=\"start\">4</tremolo></ornaments>"), "eighth", 2) +
              note({}, notations("<ornaments><tremolo type=\"stop\">4</tremolo></ornaments>"), "eighth", 2) +
              note({}, {}, "half", 2)},
         {"MusicXML: 2 '6-stroke' tremolos were not imported as written",
          "MusicXML: 1 '4-stroke two-note' tremolo was not imported as written"}},
        {"notehead shapes",
         {note({}, "<notehead>arrow up</notehead>") + note({}, "<notehead>arrow up</notehead>") +
          note({}, "<notehead>fa</notehead>") + note({}, "<notehead filled=\"no\">slash</notehead>") +
          note({}, "<notehead>square</notehead>") + note({}, "<notehead filled=\"no\">normal</notehead>") +
          note({}, "<notehead>cross</notehead>") + note({}, "<notehead>none</notehead>")},
         {"MusicXML: 2 'arrow up' noteheads are drawn as normal noteheads",
          "MusicXML: 1 'fa' notehead is drawn as a normal notehead",
          "MusicXML: 1 unfilled notehead is drawn as its note value's notehead"}},
        {"a rest's head in parentheses",
         {"<note><rest/><duration>1</duration><voice>1</voice><type>quarter</type>"
          "<notehead parentheses=\"yes\">normal</notehead></note>" +
          note({}, "<notehead parentheses=\"yes\">normal</notehead>") + note() + note()},
         {"MusicXML: 1 <notehead> 'parentheses' (on a rest) attribute was not imported"}},
        {"ornaments and marks without a carrier",
         {note({}, notations("<ornaments><shake/><accidental-mark>sharp</accidental-mark></ornaments>"
                             "<ornaments><schleifer/><haydn/></ornaments><non-arpeggiate/>")) +
          note({}, notations("<ornaments><trill-mark/><accidental-mark>flat</accidental-mark></ornaments>"
                             "<articulations><plop/><stress/><unstress/><soft-accent/></articulations>")) +
          note({}, notations("<technical><thumb-position/><double-tongue/><triple-tongue/><heel/><toe/>"
                             "</technical><fermata>angled</fermata>")) +
          note({}, notations("<articulations><stress/></articulations><fermata>square</fermata>"
                             "<fermata>normal</fermata>"))},
         {"MusicXML: 1 'shake' mark was not imported", "MusicXML: 1 'accidental-mark' mark was not imported",
          "MusicXML: 1 'schleifer' mark was not imported", "MusicXML: 1 'haydn' mark was not imported",
          "MusicXML: 1 'non-arpeggiate' mark was not imported", "MusicXML: 1 'plop' mark was not imported",
          "MusicXML: 2 'stress' marks were not imported", "MusicXML: 1 'unstress' mark was not imported",
          "MusicXML: 1 'soft-accent' mark was not imported", "MusicXML: 1 'thumb-position' mark was not imported",
          "MusicXML: 1 'double-tongue' mark was not imported", "MusicXML: 1 'triple-tongue' mark was not imported",
          "MusicXML: 1 'heel' mark was not imported", "MusicXML: 1 'toe' mark was not imported",
          "MusicXML: 1 'angled' fermata is drawn as a normal fermata",
          "MusicXML: 1 'square' fermata is drawn as a normal fermata"}},
        {"turns without a carrier",
         {note({}, notations("<ornaments><inverted-turn/><delayed-turn/><turn/></ornaments>")) +
          note({}, notations("<ornaments><vertical-turn/><inverted-vertical-turn/><delayed-inverted-turn/>"
                             "</ornaments>")) +
          note({}, notations("<ornaments><inverted-turn/></ornaments>")) + note()},
         {"MusicXML: 2 'inverted-turn' marks were not imported", "MusicXML: 1 'delayed-turn' mark was not imported",
          "MusicXML: 1 'vertical-turn' mark was not imported",
          "MusicXML: 1 'inverted-vertical-turn' mark was not imported",
          "MusicXML: 1 'delayed-inverted-turn' mark was not imported"}},
        {"arpeggios over part of a chord",
         {note({}, notations("<arpeggiate/>")) +
          "<note><chord/><pitch><step>E</step><octave>5</octave></pitch>"
          "<duration>1</duration><voice>1</voice><type>quarter</type></note>" +
          note({}, notations("<arpeggiate/>")) +
          "<note><chord/><pitch><step>E</step><octave>5</octave></pitch>"
          "<duration>1</duration><voice>1</voice><type>quarter</type>" +
          notations("<arpeggiate/>") + "</note>" + note() +
          "<note><chord/><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration>"
          "<voice>1</voice><type>quarter</type>" +
          notations("<arpeggiate/>") + "</note>" + note()},
         {"MusicXML: 2 arpeggios over part of a chord are drawn over the whole chord"}},
        {"directions without a carrier; dynamics without a code are expressions showing their letters",
         {direction("<dynamics><pppppp/></dynamics>") + note() + direction("<dynamics><ffffff/></dynamics>") + note() +
              direction("<dynamics><sfpp/></dynamics>") + direction("<dynamics><rf/></dynamics>") + note() +
              direction("<dynamics><rfz/></dynamics>") + direction("<dynamics><rfz/></dynamics>") + note(),
          direction("<symbol>segno</symbol>") + direction("<damp/>") + direction("<damp-all/>") +
              direction("<eyeglasses/>") + direction("<percussion><timpani/></percussion>") +
              direction("<principal-voice type=\"start\" symbol=\"Hauptstimme\"/>") +
              direction("<accordion-registration><accordion-high/></accordion-registration>") +
              direction("<scordatura><accord string=\"6\"><tuning-step>D</tuning-step>"
                        "<tuning-octave>2</tuning-octave></accord></scordatura>") +
              direction("<staff-divide type=\"down\"/>") + direction("<image source=\"a.png\" type=\"image/png\"/>") +
              four,
          // One mark of a dynamics element is kept.
          direction("<dynamics><ff/><rf/></dynamics>") +
              note({}, notations("<dynamics><other-dynamics>sempre</other-dynamics></dynamics>")) + note() + note() +
              note()},
         {"MusicXML: 1 'symbol' direction was not imported", "MusicXML: 1 'damp' direction was not imported",
          "MusicXML: 1 'damp-all' direction was not imported", "MusicXML: 1 'eyeglasses' direction was not imported",
          "MusicXML: 1 'percussion' direction was not imported",
          "MusicXML: 1 'principal-voice' direction was not imported",
          "MusicXML: 1 'accordion-registration' direction was not imported",
          "MusicXML: 1 'scordatura' direction was not imported",
          "MusicXML: 1 'staff-divide' direction was not imported", "MusicXML: 1 'image' direction was not imported",
          "MusicXML: 1 'rf' direction was not imported", "MusicXML: 1 'other-dynamics' mark was not imported"}},
        {"note = note metronome marks, dotted and plain",
         {direction("<metronome><beat-unit>quarter</beat-unit><beat-unit>half</beat-unit></metronome>") + note() +
          direction("<metronome parentheses=\"yes\"><beat-unit>quarter</beat-unit><beat-unit-dot/>"
                    "<beat-unit>half</beat-unit></metronome>") +
          note() + note() + note()},
         {"MusicXML: 2 note = note metronome marks were not imported"}},
        {"double-flat and double-sharp chord roots and basses",
         {harmony("-2", "0") + note() + harmony("2", "-2") + note() + harmony("-2", "2") + note() + harmony("1", "0") +
          note()},
         {"MusicXML: 3 double-flat or double-sharp chord roots were imported as natural",
          "MusicXML: 2 double-flat or double-sharp chord basses were imported as natural"}},
        {"fret frames",
         {harmony("0", "0", frame) + four},
         {"MusicXML: 1 chord frame's first fret was not imported",
          "MusicXML: 1 chord frame of other than 5 frets is drawn 5 frets tall",
          "MusicXML: 1 chord frame's fingering 5 was not imported"}},
        {"endings the model shows: a first ending 1, 2 and a last ending 3 of one measure",
         {four, ending("left", "1, 2", "start") + four + ending("right", "1, 2", "stop", {}, back),
          ending("left", "3", "start") + four + ending("right", "3", "discontinue")},
         {},
         2},
        {"endings the model shows: numbers as a range, and in the text of an empty number",
         {four, ending("left", "1-2", "start") + four + ending("right", "1-2", "stop", {}, back),
          ending("left", "3", "start") + four + ending("right", "3", "discontinue"),
          ending("left", "", "start", "1.") + four + ending("right", "", "stop", {}, back),
          ending("left", "2", "start") + four + ending("right", "2", "discontinue")},
         {},
         2},
        {"first endings drawn past their ends: one that stops before its repeat, one without a repeat",
         {four, ending("left", "1", "start") + four + ending("right", "1", "stop"),
          four + "<barline location=\"right\">" + back + "</barline>",
          ending("left", "2", "start") + four + ending("right", "2", "discontinue"),
          ending("left", "1", "start") + four + ending("right", "1", "stop"),
          ending("left", "2", "start") + four + ending("right", "2", "discontinue"), four},
         {"MusicXML: 2 first endings are drawn past their ends, up to the next repeat or the score's end",
          "MusicXML: 1 ending '2' was not imported"}},
        {"endings of other numbers than 1 to k and k + 1",
         {four, ending("left", "1, 3", "start") + four + ending("right", "1, 3", "stop", {}, back),
          ending("left", "2, 4", "start") + four + ending("right", "2, 4", "discontinue"), four},
         {"MusicXML: 1 ending '1, 3' was not imported", "MusicXML: 1 ending '2, 4' was not imported"}},
        {"endings the model cannot show, each counted once in two parts",
         {four + ending("right", "1", "stop", {}, back),
          ending("left", "1", "start") + four + ending("right", "1", "stop", {}, back),
          ending("left", "2", "start") + four, four + ending("right", "2", "stop"),
          ending("left", "3, 5, 7", "start") + four + ending("right", "3, 5, 7", "stop", {}, back),
          ending("left", "", "start") + four + ending("right", "", "stop", {}, back),
          ending("left", "1", "start", "First time") + four + ending("right", "1", "stop", {}, back), four},
         {"MusicXML: 1 ending '3, 5, 7' was not imported", "MusicXML: 1 ending '' was not imported",
          "MusicXML: 1 ending 'First time' was not imported", "MusicXML: 1 ending the file does not give was added"},
         2},
        {"print settings the model cannot hold: a name changed after the start is; spacing, breaks and a first "
         "abbreviation are not",
         {four,
          "<print new-system=\"yes\" page-number=\"2\" staff-spacing=\"80\"><page-layout><page-height>1500"
          "</page-height><page-margins><left-margin>70</left-margin></page-margins></page-layout><system-layout>"
          "<system-margins><left-margin>20</left-margin></system-margins><system-distance>100</system-distance>"
          "<system-dividers><left-divider print-object=\"no\"/><right-divider print-object=\"no\"/>"
          "</system-dividers></system-layout><staff-layout><staff-distance>70</staff-distance></staff-layout>"
          "<measure-numbering>system</measure-numbering><part-name-display><display-text>Fl. II</display-text>"
          "</part-name-display></print>" +
              four,
          "<print new-page=\"yes\"><system-layout><system-dividers><left-divider print-object=\"yes\"/>"
          "</system-dividers></system-layout><measure-numbering>none</measure-numbering>"
          "<part-abbreviation-display><display-text>Fl.</display-text></part-abbreviation-display></print>" +
              four},
         {"MusicXML: 1 <print> 'page-number' attribute was not imported",
          "MusicXML: 1 <page-height> element was not imported", "MusicXML: 1 <page-margins> element was not imported",
          "MusicXML: 1 <system-margins> element was not imported",
          "MusicXML: 1 <system-dividers> element was not imported",
          "MusicXML: 1 <measure-numbering> element was not imported",
          "MusicXML: 1 <part-name-display> element was not imported"}},
        {"figured bass",
         {"<figured-bass><figure><figure-number>6</figure-number></figure><figure><figure-number>4</figure-number>"
          "</figure></figured-bass>" +
          note() +
          "<figured-bass><figure><figure-number>7</figure-number></figure>"
          "</figured-bass>" +
          note() + note() + note()},
         {"MusicXML: 3 figured-bass figures were not imported"}},
        {"syllables placed above the staff; below is where they stand",
         {note({}, "<lyric number=\"1\" placement=\"above\"><text>a</text></lyric>") +
          note({}, "<lyric number=\"1\" placement=\"above\"><text>b</text></lyric>"
                   "<lyric number=\"2\" placement=\"above\"><text>c</text></lyric>") +
          note({}, "<lyric number=\"1\" placement=\"below\"><text>d</text></lyric>") + note()},
         {"MusicXML: 3 syllables placed above their staff are set below it"}},
    };
    // The rows share nothing: importWarnings() makes a new reader for each, so a count cannot run
    // over from one row to the next.
    for (const Loss_row& row : rows) {
        SCOPED_TRACE(row.what);
        // A copy, since the rows are const and the first measure is about to change.
        std::vector<std::string> measures = row.measures;
        // A row needs at least one measure, as front() of an empty vector is undefined. Where a
        // row begins with attributes of its own, such as the 3/4 time or the clef without a sign,
        // they come second, after these.
        measures.front() = kAttributes + measures.front();
        // The number of parts changes what is told. The same multi-measure rest gives a line with
        // 2 in a file of two parts, one for each part, and none in a file of one part. Endings, on
        // the other hand, are counted once for the score although both parts hold them.
        const std::vector<std::string> warnings = importWarnings(measures, row.parts);
        // Whole lines are compared, so a wrong number fails just like a wrong word. The arpeggio
        // row shows how a count comes about: number 1 over two staves, number 1 over voices 1 and
        // 2, and a pair without numbers over two staves make 3, while the pair numbered 1 and 2 is
        // not one arpeggio and stays out.
        for (const std::string& line : row.lines)
            EXPECT_EQ(countLine(warnings, line), 1u) << line << "\nin:\n" << joined(warnings);
        // The loop above cannot see a line that the row does not list, so the sizes are compared
        // as well. This is what proves silence: in the row of unknown barline styles, dotted,
        // tick, short and the others pass only because nothing but wavy is told.
        EXPECT_EQ(warnings.size(), row.lines.size()) << joined(warnings);
    }
}

// Ties that a later note of their pitch stops stay; a tie to another pitch
// and one that nothing ends would end in a stub and are dropped with a count.
TEST(ConvMusicXmlImportWarnings, TiesThatFindNoNoteOfTheirPitchAreDroppedAndCounted)
{
    // C5 starts a tie but a D5 follows, and F5 starts one with nothing after it: these two are
    // dropped. The chord of E5 and G5 is tied note by note to the next chord, A5 is tied over the
    // bar line, and B5 reaches its end past the C5 between them. So what counts is a later note of
    // the same pitch that stops the tie, not the very next note.
    const std::vector<std::string> measures = {
        kAttributes + tiedNote("C", true, false) + tiedNote("D", false, true) +  // to another pitch
            tiedNote("E", true, false) + tiedNote("G", true, false, true) + tiedNote("E", false, true) +
            tiedNote("G", false, true, true) + tiedNote("A", true, false),  // a chord, then across the bar line
        tiedNote("A", false, true) + tiedNote("B", true, false) + tiedNote("C", false, false) +
            tiedNote("B", false, true) +  // to a later note
            tiedNote("F", true, false),  // the last note
    };
    // Read here and not with importWarnings(), because the ties are looked up in the document
    // afterwards.
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, partwise(scorePart("P1", "Flute"), part("P1", measures)), document));
    // Turned into UTF-8 so that the expected lines can be plain string literals.
    std::vector<std::string> warnings;
    for (const ustring& line : reader.warnings())
        warnings.push_back(toUtf8(line));
    // Both causes, another pitch and no note at all, fall under one kind, which gives one line
    // with 2. Comparing the whole vector also rules out any other warning.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"MusicXML: 2 ties that no note of their pitch ends were not imported"});
    ASSERT_EQ(document.partsVector().size(), 1u);
    // One name for each tie packet. A tie is a single packet for its whole span, so the four pairs
    // of start and stop that hold give four names.
    std::vector<std::string> tied;
    for (const Core_packet& tie : conv_test::ofType(document.partsVector()[0].packetList(), PACKET_TIE)) {
        // The attached pitch is read as a 32-bit property, while the pitch is made from a 16-bit
        // code, hence the cast below.
        std::int32_t code = 0;
        tie.getInt(PROP_ATTACHED_PITCH, code);
        Score_pitch pitch;
        pitch.fromCode(std::uint16_t(code));
        tied.push_back(toUtf8(pitch.toString()));
    }
    // In the order of the packet list: the two notes of the chord, then A5 and B5 as they come in
    // time. C5 and F5 must be absent, so a tie that is counted as dropped has really gone from the
    // part.
    EXPECT_EQ(tied, (std::vector<std::string>{"E5", "G5", "A5", "B5"}));
}

// Let ring: a tie out of the note that ends at no note, one a chord note;
// where the next note holds the pitch the tie would end there, so it is
// dropped and counted.
TEST(ConvMusicXmlImportWarnings, LetRingTiesEndAtNoNoteUnlessTheirPitchFollows)
{
    // Writes only the tied element, with no tie element beside it, unlike tiedNote(), which writes
    // both.
    const auto ringing = [](const char* step, bool chord) {
        return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step +
               "</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type>"
               "<notations><tied type=\"let-ring\"/></notations></note>";
    };
    // The chord of C5 and E5 rings and a D5 follows, so both its ties stay. That D5 rings too and
    // is followed by another D5, so it is the one that is dropped. The last two notes are plain
    // and fill up the measure.
    const std::vector<std::string> measures = {kAttributes + ringing("C", false) + ringing("E", true) +
                                               ringing("D", false) + tiedNote("D", false, false) +
                                               tiedNote("F", false, false)};
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, partwise(scorePart("P1", "Guitar"), part("P1", measures)), document));
    std::vector<std::string> warnings;
    for (const ustring& line : reader.warnings())
        warnings.push_back(toUtf8(line));
    // The count is for the D5 alone; the two ties of the chord tell nothing, and the names
    // gathered below show that they were kept.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"MusicXML: 1 let-ring tie before a note of its pitch was not imported"});
    ASSERT_EQ(document.partsVector().size(), 1u);
    std::vector<std::string> tied;
    // A let-ring tie is a tie packet like any other, found by the same type and with its pitch in
    // the same property, though it has no second note.
    for (const Core_packet& tie : conv_test::ofType(document.partsVector()[0].packetList(), PACKET_TIE)) {
        std::int32_t code = 0;
        tie.getInt(PROP_ATTACHED_PITCH, code);
        Score_pitch pitch;
        pitch.fromCode(std::uint16_t(code));
        tied.push_back(toUtf8(pitch.toString()));
    }
    // The order in which the ties of one chord are stored is no part of the rule under test, so
    // the names are sorted first.
    std::sort(tied.begin(), tied.end());
    EXPECT_EQ(tied, (std::vector<std::string>{"C5", "E5"}));
    // The let-ring line that playback reads is hidden: the ties show it.
    const std::vector<Core_packet> lines =
        conv_test::ofType(document.partsVector()[0].packetList(), PACKET_GUITAR_TECHNIQUE);
    // Without this check the loop below would pass on an import that made no line at all.
    EXPECT_FALSE(lines.empty());
    for (const Core_packet& line : lines) {
        // Starts as false, so it cannot pass by default, and the status in the next check tells a
        // missing property from one that is set to false.
        bool hidden = false;
        EXPECT_EQ(line.getBool(PROP_HIDDEN, hidden), kPacketOk);
        EXPECT_TRUE(hidden);
    }
}

// A kind added without its lines would print nothing, or crash.
TEST(ConvMusicXmlImportWarnings, EveryKindHasALineForOneAndForMany)
{
    // Runs over the values from 0 up to count, which therefore has to stay behind all real kinds;
    // one placed after it would not be looked at here.
    for (std::size_t k = 0; k < std::size_t(Conv_musicxml_loss::count); ++k) {
        // A kind has no printable name here, so a failure shows its position in the enumeration.
        SCOPED_TRACE(k);
        const Conv_musicxml_loss_text& text = musicxmlLossText(Conv_musicxml_loss(k));
        // These two are ASSERT because the string views further down read through the pointers,
        // and making one from a null pointer is undefined.
        ASSERT_NE(text.m_one, nullptr);
        ASSERT_NE(text.m_many, nullptr);
        // Compared as text, since two pointers may differ even where the wording is the same.
        // Equal texts would mean that a kind has the same form for one and for many.
        EXPECT_NE(std::u16string_view(text.m_one), std::u16string_view(text.m_many));
    }
    // Counts directly on the collector, without an import, to fix the adding up and the number
    // format by themselves.
    Conv_musicxml_losses losses;
    // The third argument adds many at once, and a call without it adds one: 2406 + 1 = 2407,
    // printed with a comma before the last three digits. The same kind with the same name falls
    // together, which is why these two calls give one line.
    losses.count(Conv_musicxml_loss::mark, u"shake", 2406);
    losses.count(Conv_musicxml_loss::mark, u"shake");
    // A kind without a name: its text stands alone, and the count of 1 takes the singular form.
    losses.count(Conv_musicxml_loss::figured_bass);
    EXPECT_EQ(losses.lines(), (std::vector<ustring>{u"MusicXML: 2,407 'shake' marks were not imported",
                                                    u"MusicXML: 1 figured-bass figure was not imported"}));
}

// The part's instrument plays every note; a note that names another
// instrument of a pitched part is counted.
TEST(ConvMusicXmlImportWarnings, NotesOfAnotherInstrumentOfTheirPartAreCounted)
{
    // Written out by hand because scorePart() takes just an id and a name, and this part needs two
    // instruments. P1-I1 is the one that plays the part; P1-I2 is the other one that its notes can
    // name.
    const std::string list =
        "<score-part id=\"P1\"><part-name>Flute</part-name>"
        "<score-instrument id=\"P1-I1\"><instrument-name>Flute</instrument-name></score-instrument>"
        "<score-instrument id=\"P1-I2\"><instrument-name>Piccolo</instrument-name>"
        "</score-instrument></score-part>";
    // The instrument element stands between duration and voice, where the format wants it. The
    // notes are all the same C5, so only the id can make a difference.
    const auto played = [](const char* id) {
        return std::string("<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration>"
                           "<instrument id=\"") +
               id + "\"/><voice>1</voice><type>quarter</type></note>";
    };
    struct Row {
        const char* what;
        std::string measure;
        std::vector<std::string> lines;
    };
    // Naming the part's own instrument on each note is no loss, so the first row expects silence.
    // In the second the middle two of four notes name P1-I2, which gives 2; the change back to
    // P1-I1 is not counted.
    const Row rows[] = {
        {"the part's instrument", played("P1-I1") + played("P1-I1") + played("P1-I1") + played("P1-I1"), {}},
        {"the second instrument",
         played("P1-I1") + played("P1-I2") + played("P1-I2") + played("P1-I1"),
         {"MusicXML: 2 notes of other instruments of their part are played by the part's instrument"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        Score_document document;
        // The attributes are added here and not in the rows, which hold the four notes alone.
        ASSERT_TRUE(readText(reader, partwise(list, part("P1", {kAttributes + row.measure})), document));
        std::vector<std::string> warnings;
        for (const ustring& line : reader.warnings())
            warnings.push_back(toUtf8(line));
        EXPECT_EQ(warnings, row.lines);
    }
}

// A key wider than a signature holds is respelled: a loss that --strict sees.
TEST(ConvMusicXmlImportWarnings, KeysBeyondSevenAreCountedAsDrops)
{
    const std::string four = note() + note() + note() + note();
    // The keys go 0, -9, 10, -9. The second -9 comes after a 10, so it is a change of its own and
    // is counted again. Twelve fifths lead back to the same sound: -9 + 12 = 3 is three sharps and
    // 10 - 12 = -2 is two flats, both within the seven that a signature holds.
    const std::string text =
        partwise(scorePart("P1", "Flute"),
                 part("P1", {kAttributes + four, "<attributes><key><fifths>-9</fifths></key></attributes>" + four,
                             "<attributes><key><fifths>10</fifths></key></attributes>" + four,
                             "<attributes><key><fifths>-9</fifths></key></attributes>" + four}));
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, text, document)) << toUtf8(reader.m_error);
    std::vector<std::string> warnings;
    for (const ustring& line : reader.warnings())
        warnings.push_back(toUtf8(line));
    // The number of fifths works like a name within the kind, so each value gets its own line, and
    // the line for 10 takes the singular in both key and equal.
    EXPECT_EQ(warnings, (std::vector<std::string>{"MusicXML: 2 keys of -9 fifths are drawn as their enharmonic equals",
                                                  "MusicXML: 1 key of 10 fifths is drawn as its enharmonic equal"}));
    // Counts keys and not lines: 2 + 1 = 3 from two lines. A key that is drawn in another spelling
    // is still a drop here.
    EXPECT_EQ(reader.droppedCount(), 3u);
}

// What a chord frame or figured bass loses is told by name and counted as
// dropped, so that --strict fails; a first fret that the diagram finds for
// itself from the frets is no loss.
TEST(ConvMusicXmlImportWarnings, FrameAndFiguredBassLossesAreNamedAndDropped)
{
    // Wraps the frame in a chord symbol whose root and bass have alteration 0, so that neither
    // tells a double alteration, and adds four quarters to fill the measure. The height is fixed
    // at 5, the one that is drawn as it is, so rows vary only the first fret, the notes and the
    // number of strings.
    const auto frame = [](const std::string& first, const std::string& notes, const std::string& strings = "6") {
        return harmony("0", "0",
                       "<frame><frame-strings>" + strings + "</frame-strings><frame-frets>5</frame-frets>" + first +
                           notes + "</frame>") +
               note() + note() + note() + note();
    };
    struct Row {
        const char* what;
        std::string measure;
        // A line can carry the offending value: both frame-notes on string 7 fall under '7', and
        // fret 120 is told together with the loss of its string. The open string 1 beside that
        // fret is kept and needs no line.
        std::vector<std::string> lines;
        // The sum of the numbers in the row's lines, as one line can stand for several losses. The
        // row with a seventh string has 1 for the frame and 2 for its frame-notes on string 7,
        // together 3.
        std::size_t dropped;
    };
    // The first three rows turn on where the diagram starts by itself. Frets 3 to 5 lie within the
    // first five, so it starts at the nut and the file's 3 is lost. With frets 5 to 7 it starts at
    // 5, the lowest fret that is pressed, which is just what the file asks for. With frets 7 to 9
    // it starts at 7, but a file that gives no first fret means 1, so this is told too. Open
    // strings, fret 0, do not count as the lowest.
    const Row rows[] = {
        {"a shape at the third fret is drawn from the nut",
         frame("<first-fret>3</first-fret>", frameNote(5, 3) + frameNote(4, 5) + frameNote(3, 5) + frameNote(1, 3)),
         {"MusicXML: 1 chord frame's first fret was not imported"},
         1},
        {"a barre at the fifth fret is drawn from it",
         frame("<first-fret>5</first-fret>", frameNote(6, 5) + frameNote(5, 7) + frameNote(4, 7) + frameNote(1, 0)),
         {},
         0},
        {"frets up to 7 without a first fret are drawn from fret 7",
         frame({}, frameNote(6, 7) + frameNote(5, 9) + frameNote(1, 0)),
         {"MusicXML: 1 chord frame's first fret was not imported"},
         1},
        {"a seventh string",
         frame({}, frameNote(7, 0) + frameNote(7, 2) + frameNote(3, 2) + frameNote(1, 0), "7"),
         {"MusicXML: 1 chord frame of 7 strings is drawn with 6",
          "MusicXML: 2 chord frames' strings '7' were dropped (frames are read on a six-string guitar)"},
         3},
        {"four strings",
         frame({}, frameNote(4, 0) + frameNote(3, 2) + frameNote(2, 3) + frameNote(1, 2), "4"),
         {"MusicXML: 1 chord frame of 4 strings is drawn with 6"},
         1},
        {"a barre",
         frame({}, "<frame-note><string>6</string><fret>1</fret><barre type=\"start\"/></frame-note>" +
                       frameNote(5, 3) + frameNote(4, 3) + frameNote(3, 2) +
                       "<frame-note><string>1</string><fret>1</fret><barre type=\"stop\"/></frame-note>"),
         {"MusicXML: 1 chord frame's barre is drawn as a dot on each string under it"},
         1},
        {"a fret past the neck",
         frame({}, frameNote(2, 120) + frameNote(1, 0)),
         {"MusicXML: 1 chord frame's fret '120' is out of range; its string was dropped"},
         1},
        {"figured bass",
         "<figured-bass><figure><figure-number>6</figure-number></figure><figure><figure-number>4</figure-number>"
         "</figure></figured-bass>" +
             note() + note() + note() + note(),
         {"MusicXML: 2 figured-bass figures were not imported"},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        Score_document document;
        // ASSERT leaves the whole test, so the rows after a failed import are not run; the message
        // adds the reader's own error text.
        ASSERT_TRUE(
            readText(reader, partwise(scorePart("P1", "Guitar"), part("P1", {kAttributes + row.measure})), document))
            << toUtf8(reader.m_error);
        std::vector<std::string> warnings;
        for (const ustring& line : reader.warnings())
            warnings.push_back(toUtf8(line));
        // The order of the lines is fixed here as well, whereas the first test only looks for
        // their presence: the frame's number of strings is told before the strings that were
        // dropped.
        EXPECT_EQ(warnings, row.lines);
        // The lines only tell the user; this number is what --strict goes by, so a loss that is
        // told but not counted would let a strict import pass.
        EXPECT_EQ(reader.droppedCount(), row.dropped);
    }
}

// A group's name is drawn beside its staves, so naming a group, in its
// display form too, tells nothing.
TEST(ConvMusicXmlImportWarnings, NamedPartGroupsTellNothing)
{
    // The attributes are part of the measure here, since all three parts use it and each needs its
    // own divisions and clef.
    const std::string four = kAttributes + note() + note() + note() + note();
    // Two groups use the same number one after the other, so the first has to be closed before the
    // second opens. The first holds P1 and P2 and has a name with its display form; the second
    // holds P3 alone and has only an abbreviation with its display form. Either way of naming a
    // group is covered.
    const std::string text =
        partwise("<part-group type=\"start\" number=\"1\"><group-name>Strings</group-name>"
                 "<group-name-display><display-text>Str</display-text><accidental-text>flat</accidental-text>"
                 "</group-name-display></part-group>" +
                     scorePart("P1", "1") + scorePart("P2", "2") +
                     "<part-group type=\"stop\" number=\"1\"/><part-group type=\"start\" number=\"1\">"
                     "<group-abbreviation>Br.</group-abbreviation><group-abbreviation-display><display-text>B."
                     "</display-text></group-abbreviation-display></part-group>" +
                     scorePart("P3", "3") + "<part-group type=\"stop\" number=\"1\"/>",
                 part("P1", {four}) + part("P2", {four}) + part("P3", {four}));
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, text, document)) << toUtf8(reader.m_error);
    // Compared with an empty vector, and not asked for empty(), so that a failure prints the lines
    // that were told.
    EXPECT_EQ(reader.warnings(), std::vector<ustring>{});
    // Zero means that --strict accepts a score with named groups.
    EXPECT_EQ(reader.droppedCount(), 0u);
}

// The ground the tables above stand on: kAttributes and a plain note() must be silent by
// themselves. The first test compares the number of lines, so a warning about these shared pieces
// would fail its rows for something they are not about.
TEST(ConvMusicXmlImportWarnings, PlainMeasuresTellNothing)
{
    // importWarnings() also checks that the import succeeds, so the empty list cannot pass for a
    // file that failed to load.
    EXPECT_TRUE(importWarnings({kAttributes + note() + note() + note() + note()}).empty());
}

}  // namespace import_warnings
