/*
 * Builds MusicXML from small pieces of text and runs whole imports of it, so that tests can
 * compare the exact warning lines. Callers join the pieces into measures. importWarnings() puts
 * the measures into one part or two equal ones, imports them with a fresh reader and returns the
 * reader's lines as UTF-8. A Loss_row pairs such measures with the lines expected of them, which
 * countLine() looks for and joined() prints when a check fails.
 */
#pragma once
// What the import-warnings tests share: small MusicXML pieces and the warnings
// an import of them tells.
#include "convert/conv_musicxml_losses.h"
#include "core/core_property_ids.h"
#include "score/values/score_pitch.h"
#include "tests/convert/conv_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace import_warnings {

using conv_test::part;
using conv_test::partwise;
using conv_test::readText;
using conv_test::scorePart;

// With one division a quarter, the durations in the helpers below are plain counts of quarters,
// and a measure needs four of them.
inline const std::string kAttributes =
    "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
    "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";

// A quarter C5 with the note's attributes and the children after its type.
inline std::string note(const std::string& attributes = {}, const std::string& after_type = {},
                        const std::string& type = "quarter", int duration = 1)
{
    // The attributes go straight after the element's name and must bring their own leading space.
    // Type and duration are not derived from each other: an eighth still lasts 1 unless the caller
    // says otherwise.
    return "<note" + attributes + "><pitch><step>C</step><octave>5</octave></pitch><duration>" +
           std::to_string(duration) + "</duration><voice>1</voice><type>" + type + "</type>" + after_type + "</note>";
}

// A quarter of the pitch, tied on as `tie` says ("start", "stop", both or none).
inline std::string tiedNote(const char* step, bool start, bool stop, bool chord = false)
{
    // A tie is written twice, as the sounding tie element before the voice and as the drawn tied
    // element in the notations. A note in the middle of a chain has its stop before its start.
    std::string ties;
    std::string tied;
    if (stop) {
        ties += "<tie type=\"stop\"/>";
        tied += "<tied type=\"stop\"/>";
    }
    if (start) {
        ties += "<tie type=\"start\"/>";
        tied += "<tied type=\"start\"/>";
    }
    return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step +
           "</step><octave>5</octave></pitch><duration>1</duration>" + ties + "<voice>1</voice><type>quarter</type>" +
           (tied.empty() ? "" : "<notations>" + tied + "</notations>") + "</note>";
}

// A quarter on the file's voice and staff with an arpeggio of the number
// (none when empty), after a backup of `back` quarters.
inline std::string arpeggiated(const char* step, int octave, int voice, int staff, const std::string& number,
                               bool chord = false, int back = 0)
{
    // The backup stands before the note, so that a back of 1 lets this note start together with
    // the quarter just written, in another voice or staff.
    return (back != 0 ? "<backup><duration>" + std::to_string(back) + "</duration></backup>" : std::string()) +
           "<note>" + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>1</duration><voice>" + std::to_string(voice) +
           "</voice><type>quarter</type><staff>" + std::to_string(staff) + "</staff><notations><arpeggiate" +
           (number.empty() ? "" : " number=\"" + number + "\"") + "/></notations></note>";
}

inline std::string notations(const std::string& content)
{
    return "<notations>" + content + "</notations>";
}

inline std::string direction(const std::string& type_content)
{
    return "<direction placement=\"below\"><direction-type>" + type_content + "</direction-type></direction>";
}

inline std::string harmony(const std::string& root_alter, const std::string& bass_alter, const std::string& frame = {})
{
    // The root is always an E and the bass a B; just their alterations vary.
    return "<harmony><root><root-step>E</root-step><root-alter>" + root_alter +
           "</root-alter></root><kind>major</kind><bass><bass-step>B</bass-step><bass-alter>" + bass_alter +
           "</bass-alter></bass>" + frame + "</harmony>";
}

inline std::string frameNote(int string, int fret, const std::string& fingering = {})
{
    return "<frame-note><string>" + std::to_string(string) + "</string><fret>" + std::to_string(fret) + "</fret>" +
           (fingering.empty() ? "" : "<fingering>" + fingering + "</fingering>") + "</frame-note>";
}

inline std::string barline(const char* location, const char* style, const std::string& more = {})
{
    return std::string("<barline location=\"") + location + "\"><bar-style>" + style + "</bar-style>" + more +
           "</barline>";
}

inline std::string ending(const char* location, const std::string& number, const char* type,
                          const std::string& text = {}, const std::string& repeat = {})
{
    // The repeat has to go inside the same barline, after the ending.
    return std::string("<barline location=\"") + location + "\"><ending number=\"" + number + "\" type=\"" + type +
           "\">" + text + "</ending>" + repeat + "</barline>";
}

// The warnings of one import; with two parts, the second a copy of the first.
inline std::vector<std::string> importWarnings(const std::vector<std::string>& measures, int parts = 1)
{
    // The import is checked with EXPECT, as the function returns a value; after a failure the
    // lines gathered so far are still returned.
    Conv_musicxml_reader reader;
    Score_document document;
    std::vector<std::string> out;
    const std::string text = parts == 1 ? partwise(scorePart("P1", "Flute"), part("P1", measures))
                                        : partwise(scorePart("P1", "Flute") + scorePart("P2", "Oboe"),
                                                   part("P1", measures) + part("P2", measures));
    EXPECT_TRUE(readText(reader, text, document)) << toUtf8(reader.m_error);
    for (const ustring& line : reader.warnings())
        out.push_back(toUtf8(line));
    return out;
}

inline std::size_t countLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::size_t(std::count(lines.begin(), lines.end(), line));
}

inline std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The lines have to be complete: the test also compares their number, so a warning left out here
// fails the row.
struct Loss_row {
    const char* what;
    std::vector<std::string> measures;  // the first one after kAttributes
    std::vector<std::string> lines;  // each once in the warnings
    int parts = 1;
};

}  // namespace import_warnings
