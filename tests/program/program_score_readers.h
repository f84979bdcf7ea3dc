/*
 * Turns two kinds of text, a packet dump and MusicXML, into short strings and lists in which a
 * score's content can be compared at a glance. On the dump side, one pass splits the text into
 * packets and a second gives them positions; the readers of chord symbols, lyrics and endings
 * filter that list, and the first two look up the notes at the same measure and position. On the
 * MusicXML side, regular expressions pick out the elements, with no parser behind them, so
 * entities stay as written and nesting is seen only where a pattern spans it. The functions keep
 * no state between calls beyond two compiled patterns.
 */
#pragma once
// Readers of what a score written from nothing leaves: the notes and packets
// of its dump and the items of its exported MusicXML.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace program_score_from_nothing_test {

namespace fs = std::filesystem;

// The notes and rests of a dump, in order, without the voice 1 that copies
// name and entered notes leave out.
inline std::string itemsOf(const std::string& dump)
{
    // A match runs to the first closing bracket, so the matches can be joined without a separator.
    static const std::regex item(R"(\[(Notes|Rest)[^\]]*\])");
    std::string out;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), item); it != std::sregex_iterator(); ++it)
        out += std::regex_replace(it->str(), std::regex(" v1 "), " ");
    return out;
}

// The separator goes between copies only: "a" three times with ", " gives "a, a, a". Zero or
// negative times give an empty string.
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
    // The bracketed text of the last marker heading above the packet; empty before the first
    // marker.
    std::string measure;
    // The count divided by the divisions, so 2 of 8 gives 0.25. Stays 0 when either property is
    // missing or the divisions are 0.
    double position = 0;
    // A name that comes twice in a packet keeps its last value.
    std::map<std::string, std::string> properties;
};

inline std::vector<Dumped_packet> packetsOf(const std::string& dump)
{
    std::vector<Dumped_packet> out;
    std::string measure;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        // Indentation tells the lines apart: two spaces open a packet, four or more hold a
        // property. Both tests are needed, since a property line also starts with two spaces.
        if (line.rfind("  ", 0) == 0 && line.rfind("    ", 0) != 0 && line.find(" packet") != std::string::npos) {
            // Pushed before the measure is updated below, so a marker packet itself still carries
            // the measure before it.
            out.push_back({line.substr(2), measure, 0, {}});
            if (line.find("Marker point packet [Marker") != std::string::npos)
                measure = line.substr(line.find('['));
            continue;
        }
        // The first ": " splits the line, so a value may contain another. "    Staff: 1" becomes
        // the name "Staff" and the value "1".
        const std::size_t colon = line.find(": ");
        // Properties before the first packet have no owner and are dropped. The four leading
        // spaces also ensure that the colon is at index 4 or later, so the length taken below
        // cannot wrap round.
        if (out.empty() || line.rfind("    ", 0) != 0 || colon == std::string::npos)
            continue;
        out.back().properties[line.substr(4, colon - 4)] = line.substr(colon + 2);
    }
    // Needs its own pass, because a packet's properties follow its heading and are complete only
    // once the lines are read.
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
    // The first match in dump order wins. Comparing the doubles exactly works because equal
    // fractions of whole numbers divide to the same value: 1/4 and 2/8 both give 0.25.
    for (const Dumped_packet& packet : packets) {
        if (packet.heading.rfind("Notes packet [Notes ", 0) != 0 || packet.measure != at.measure ||
            packet.position != at.position)
            continue;
        const std::size_t end = packet.heading.rfind(']');
        // The pitch is the last word inside the brackets: a heading ending in " 5600]" gives
        // "5600". The prefix tested above contains a space, so this search finds one.
        const std::size_t start = packet.heading.rfind(' ', end) + 1;
        return packet.heading.substr(start, end - start);
    }
    return "nothing";
}

inline std::string capitalised(std::string text)
{
    // An empty text has no first character to change. The cast matters because toupper is
    // undefined for negative char values, which bytes beyond ASCII can be.
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Each chord symbol of a dump as its root, label and bass over the pitch of
// the notes at its place, in order.
inline std::string chordSymbolsOn(const std::string& dump, bool withLabels = true)
{
    // Kept as a whole list, since the notes at a symbol's place may come before or after it in the
    // dump.
    const std::vector<Dumped_packet> packets = packetsOf(dump);
    std::string out;
    for (const Dumped_packet& packet : packets) {
        if (packet.heading != "Chord symbol packet")
            continue;
        const auto property = [&](const char* name) {
            const auto found = packet.properties.find(name);
            return found == packet.properties.end() ? std::string() : found->second;
        };
        // Root "c", label "m7" and bass "g" over pitch 5600 come out as "Cm7/G on 5600". Without
        // labels the bass still shows: "C/G on 5600".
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
        // The hyphen comes before the underscores: "la" that goes on with a count of 2 gives
        // "la-__". The count must not be negative, as it becomes a string length.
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
        // Takes the last word without the closing bracket: in "[Marker m8]" the space is at 7 and
        // the size is 11, so two characters from 8 give "m8". A measure without a space is used
        // whole.
        const std::size_t number = packet.measure.rfind(' ');
        const std::string measure = number == std::string::npos
                                        ? packet.measure
                                        : packet.measure.substr(number + 1, packet.measure.size() - number - 2);
        out += (out.empty() ? "" : " ") + measure;
    }
    return out;
}

// The first text of each element named in a piece of MusicXML, in order.
inline std::vector<std::string> xmlTexts(const std::string& xml, const std::string& element)
{
    std::vector<std::string> out;
    // After the name only a space or ">" may follow, so "beat" does not match "beat-type".
    // Elements with children or in self-closing form are passed over, while an empty pair gives an
    // empty string. The name enters the pattern unescaped.
    const std::regex pattern("<" + element + "(?: [^>]*)?>([^<]*)</" + element + ">");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

// The value of the attribute on the element's first tag; empty without.
inline std::string xmlAttribute(const std::string& xml, const std::string& element, const std::string& attribute)
{
    std::smatch match;
    // The space before the attribute keeps "type" from matching the tail of a longer name. Tags of
    // the element that lack the attribute are skipped until one has it.
    const std::regex pattern("<" + element + "(?: [^>]*)? " + attribute + "=[\"']([^\"']*)[\"']");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string();
}

// An exported MusicXML as a musician reads it, one line per measure
// ("m3: ..."), each of its items in order: key, time, clef, tempo, words,
// chord symbols (kind, text, degrees, bass), hairpins, pedals, barlines,
// endings, repeats, and each note or rest as its pitch and type with what it carries
// (dot, chord, grace, dynamic, triplet, tie, slur, staccato, staff, voice,
// lyric). Before the measures, the title and the composer.
inline std::string musicXmlItems(const std::string& xml)
{
    std::string out;
    for (const std::string& title : xmlTexts(xml, "work-title"))
        out += "title " + title + "\n";
    for (const std::string& title : xmlTexts(xml, "movement-title"))
        out += "movement " + title + "\n";
    {
        std::smatch match;
        if (std::regex_search(xml, match, std::regex(R"(<creator type=["']composer["']>([^<]*)</creator>)")))
            out += "composer " + match[1].str() + "\n";
    }
    // Notes and harmonies are matched whole, and the search resumes after them, so dynamics inside
    // a note are not listed again as items of their own. [\s\S] is used because a dot does not
    // match line breaks. "[ >]" keeps "<time" from taking "<time-modification".
    static const std::regex item(
        R"(<measure [^>]*number=["']([^"']*)["'][^>]*>|<note[ >][\s\S]*?</note>|)"
        R"(<harmony[ >][\s\S]*?</harmony>|<key[ >][\s\S]*?</key>|<time[ >][\s\S]*?</time>|)"
        R"(<clef[ >][\s\S]*?</clef>|<metronome[ >][\s\S]*?</metronome>|<words[^>]*>[^<]*</words>|)"
        R"(<dynamics[ >][\s\S]*?</dynamics>|<wedge [^>]*>|<pedal [^>]*>|<ending [^>]*>|)"
        R"(<repeat [^>]*>|<backup>|<bar-style>[^<]*</bar-style>)");
    const auto first = [](const std::string& text, const std::string& element) {
        const std::vector<std::string> texts = xmlTexts(text, element);
        return texts.empty() ? std::string() : texts.front();
    };
    // Also sees self-closing tags such as <dot/>, which xmlTexts does not.
    const auto has = [](const std::string& text, const std::string& element) {
        return std::regex_search(text, std::regex("<" + element + "[ />]"));
    };
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
        const std::string text = it->str();
        std::string said;
        if (text.rfind("<measure", 0) == 0) {
            // A line break goes in only if the text does not already end in one, as it does after
            // the titles. Parts are not marked, so a further part shows only through its measures.
            out += (out.empty() || out.back() == '\n' ? "" : "\n") + std::string("m") + (*it)[1].str() + ":";
            continue;
        }
        if (text.rfind("<note", 0) == 0) {
            const std::string alter = first(text, "alter");
            // Truncated to whole semitones, so an alter of 0.5 shows no accidental. Step B, alter
            // -1, octave 4 reads "Bb4"; F, 2, 5 reads "F##5".
            const int semitones = alter.empty() ? 0 : int(std::stod(alter));
            said = has(text, "rest") ? std::string("rest")
                                     : first(text, "step") +
                                           std::string(std::size_t(std::abs(semitones)), semitones > 0 ? '#' : 'b') +
                                           first(text, "octave");
            said += " " + first(text, "type");
            for (const char* mark : {"dot", "chord", "staccato"})
                if (has(text, mark))
                    said += std::string(" ") + mark;
            if (has(text, "grace"))
                said += xmlAttribute(text, "grace", "slash") == "yes" ? " grace-slashed" : " grace";
            {
                std::smatch dynamic;
                if (std::regex_search(text, dynamic, std::regex(R"(<dynamics[^>]*>\s*<(\w+))")))
                    said += " " + dynamic[1].str();
            }
            if (has(text, "time-modification"))
                said += " " + first(text, "actual-notes") + ":" + first(text, "normal-notes");
            // Only the first type found for a mark counts, so a note tied on both sides shows just
            // the tie written first.
            for (const char* mark : {"tied", "slur", "tuplet"})
                if (const std::string type = xmlAttribute(text, mark, "type"); !type.empty())
                    said += std::string(" ") + mark + "-" + type;
            // Staff 1 and voice 1 go unsaid; only other numbers are written out.
            if (const std::string staff = first(text, "staff"); !staff.empty() && staff != "1")
                said += " staff" + staff;
            if (const std::string voice = first(text, "voice"); !voice.empty() && voice != "1")
                said += " voice" + voice;
            if (has(text, "lyric")) {
                // Only the first verse's text is read: "la" with the syllabic "begin" gives "la"
                // in quotes, then /begin.
                said += " \"" + first(text, "text") + "\"";
                if (const std::string syllabic = first(text, "syllabic"); !syllabic.empty())
                    said += "/" + syllabic;
                if (has(text, "extend"))
                    said += "/extend";
            }
        } else if (text.rfind("<harmony", 0) == 0) {
            said = "chord " + first(text, "root-step") + (first(text, "root-alter") == "-1" ? "b" : "") +
                   (first(text, "root-alter") == "1" ? "#" : "") + " " + first(text, "kind");
            if (const std::string text_attribute = xmlAttribute(text, "kind", "text"); !text_attribute.empty())
                said += "(" + text_attribute + ")";
            const std::vector<std::string> values = xmlTexts(text, "degree-value");
            const std::vector<std::string> alters = xmlTexts(text, "degree-alter");
            const std::vector<std::string> types = xmlTexts(text, "degree-type");
            // The three lists are paired by index, and the size checks cover lists shorter than
            // the values. Type "add", value 9 and alter -1 give "degree-add9(-1)"; an alter of 0
            // is left out.
            for (std::size_t i = 0; i < values.size(); ++i)
                said += " degree-" + (i < types.size() ? types[i] : "") + values[i] +
                        (i < alters.size() && alters[i] != "0" ? "(" + alters[i] + ")" : "");
            if (const std::string bass = first(text, "bass-step"); !bass.empty())
                said += "/" + bass;
        } else if (text.rfind("<key", 0) == 0) {
            said = "key " + first(text, "fifths") + " " + first(text, "mode");
        } else if (text.rfind("<time", 0) == 0) {
            said = "time " + first(text, "beats") + "/" + first(text, "beat-type");
        } else if (text.rfind("<clef", 0) == 0) {
            // Every clef element is listed: one written twice is a fault.
            const std::string number = xmlAttribute(text, "clef", "number");
            const std::string clef = first(text, "sign") + first(text, "line");
            said = "clef " + clef;
            if (!number.empty())
                said += " staff" + number;
        } else if (text.rfind("<metronome", 0) == 0) {
            said = "tempo " + first(text, "beat-unit") + "=" + first(text, "per-minute");
        } else if (text.rfind("<words", 0) == 0) {
            said = "words " + first(text, "words");
        } else if (text.rfind("<dynamics", 0) == 0) {
            std::smatch match;
            // The dynamic is the name of the child element, so <mf/> inside reads "mf"; "?" stands
            // for one with no child.
            said = std::regex_search(text, match, std::regex(R"(<dynamics[^>]*>\s*<(\w+))")) ? match[1].str() : "?";
        } else if (text.rfind("<backup", 0) == 0) {
            said = "backup";
        } else if (text.rfind("<bar-style", 0) == 0) {
            said = "barline " + first(text, "bar-style");
        } else {
            std::smatch name;
            // Wedges, pedals, endings and repeats arrive here. The attributes follow the order of
            // the list below, not that of the tag, as in "ending type=start number=1".
            std::regex_search(text, name, std::regex(R"(<(\w+))"));
            said = name[1].str();
            for (const char* attribute : {"type", "number", "direction"})
                if (const std::string value = xmlAttribute(text, name[1].str(), attribute); !value.empty())
                    said += std::string(" ") + attribute + "=" + value;
        }
        // The comma follows the last item of a measure too, so a measure with one quarter rest
        // reads "m1: rest quarter,".
        out += " " + said + ",";
    }
    return out + "\n";
}

inline std::string fileText(const fs::path& file)
{
    // Binary mode keeps line endings as stored. A file that cannot be opened reads as empty text,
    // with no error raised.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

}  // namespace program_score_from_nothing_test
