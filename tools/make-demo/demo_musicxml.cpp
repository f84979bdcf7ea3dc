// The demo piece's opening as a MusicXML file: what the import reads.
#include "tools/make-demo/demo_score.h"

// Returns a fixed MusicXML document, held as one string literal, for exercising the import. It
// writes the staves part by part: the bracketed part list comes first, then the measures of P1 and
// P2, whose numbers match so that the two run side by side. The two parts change meter together in
// measure 3, while the repeat, the ending and the double bar are written in P1 alone.
std::string demoMusicXml()
{
    // The text starts right after the opening parenthesis because an XML declaration must be the
    // very first thing in a document; a line break before it would make the text ill-formed.
    // Durations are in divisions, 2 to a quarter note: a 4/4 measure takes 4 x 2 = 8, and the
    // 3+2/8 measure holds five eighths of 1 each, hence 5. A change of divisions means rescaling
    // the durations in that part.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.0 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="3.0">
  <work><work-title>Etude for Two</work-title></work>
  <movement-title>Allegretto</movement-title>
  <identification>
    <creator type="composer">Scrivo demo</creator>
    <encoding><software>make-demo</software></encoding>
  </identification>
  <defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>
    <page-layout><page-height>1500</page-height><page-width>1160</page-width></page-layout></defaults>
  <part-list>
    <part-group number="1" type="start"><group-symbol>bracket</group-symbol><group-barline>yes</group-barline></part-group>
    <score-part id="P1"><part-name>Flute</part-name><score-instrument id="P1-I1"><instrument-name>Flute</instrument-name></score-instrument></score-part>
    <score-part id="P2"><part-name>Violoncello</part-name><part-abbreviation>Vc.</part-abbreviation></score-part>
    <part-group number="1" type="stop"/>
  </part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>2</divisions><key><fifths>1</fifths><mode>major</mode></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <barline location="left"><repeat direction="forward"/></barline>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>8</duration><type>whole</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>8</duration><type>whole</type></note>
      <barline location="right"><ending number="1" type="stop"/><repeat direction="backward"/></barline>
    </measure>
    <measure number="3">
      <attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></attributes>
      <note><pitch><step>B</step><octave>4</octave></pitch><duration>5</duration></note>
      <barline location="right"><bar-style>light-light</bar-style></barline>
    </measure>
  </part>
  <part id="P2">
    <measure number="1">
      <attributes><divisions>2</divisions><key><fifths>1</fifths><mode>major</mode></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>F</sign><line>4</line></clef></attributes>
      <note><pitch><step>G</step><octave>2</octave></pitch><duration>8</duration><type>whole</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>8</duration><type>whole</type></note>
    </measure>
    <measure number="3">
      <attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></attributes>
      <note><pitch><step>G</step><octave>2</octave></pitch><duration>5</duration></note>
    </measure>
  </part>
</score-partwise>
)";
}
