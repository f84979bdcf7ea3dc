// The MusicXML part list: part groups, the parts and their instruments.
#include "convert/conv_instrument_lookup.h"
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "score/values/score_pitch.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Names longer than this are taken as they are; no instrument name comes
// near it.
constexpr std::size_t kMaxPatternBytes = 400;
constexpr std::uint32_t kLegacyDrumsetId = 2690;
constexpr std::int32_t kLegacyUnpitchedNumber = 447;
constexpr std::int32_t kLegacyOctaveTwoNumber = 602;
constexpr std::uint16_t kLegacyDefaultSection = 200;
constexpr std::uint32_t kPlaceholderInstrumentId = 98;

struct Open_group {
    ustring m_symbol;
    bool m_barline = false;
    bool m_mensurstrich = false;  // barlines only between the staves
    std::uint16_t m_number = 0;  // the group number the reader gave it
};

// The suffix matchers below split a name at a space, the part before it
// kept: the longest such part where the name ends in a key ("... in Bb"),
// the shortest before a bracket or a number. The kept part holds no line
// break; a suffix's free characters neither.
bool hasNoLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// "in " or "en " and one or two characters, then "b" and "#", each optional.
bool isKeyTail(std::string_view tail)
{
    if (!tail.starts_with("in ") && !tail.starts_with("en "))
        return false;
    const std::string_view key = tail.substr(3);
    for (std::size_t length = 1; length <= 2 && length <= key.size(); ++length) {
        const std::string_view rest = key.substr(length);
        if (hasNoLineBreak(key.substr(0, length)) && (rest.empty() || rest == "b" || rest == "#" || rest == "b#"))
            return true;
    }
    return false;
}

// " (" then at least one character, ")" last.
bool isBracketTail(std::string_view tail)
{
    return tail.size() >= 3 && tail.starts_with("(") && tail.back() == ')' &&
           hasNoLineBreak(tail.substr(1, tail.size() - 2));
}

bool isNumberTail(std::string_view tail)
{
    return (tail.size() == 1 && tail[0] >= '1' && tail[0] <= '9') || tail == "i" || tail == "ii" || tail == "iii" ||
           tail == "iv";
}

// "in" or "en", spaces, a note letter, "b", "-flat" or " flat" perhaps, then
// perhaps " alto" or " basso", bracketed or not.
bool isPitchTail(std::string_view tail)
{
    if (!tail.starts_with("in") && !tail.starts_with("en"))
        return false;
    std::size_t at = 2;
    while (at < tail.size() && tail[at] == ' ')
        ++at;
    if (at >= tail.size() || std::string_view("cdefgab").find(tail[at]) == std::string_view::npos)
        return false;
    const std::string_view after = tail.substr(at + 1);
    for (const std::string_view flat : {"", "b", "-flat", " flat"}) {
        if (!after.starts_with(flat))
            continue;
        const std::string_view rest = after.substr(flat.size());
        if (rest.empty())
            return true;
        if (rest[0] != ' ')
            continue;
        for (const std::string_view register_name : {"alto", "basso"}) {
            for (const std::string_view written : {"", "(", ")", "()"}) {
                std::string form(1, ' ');
                if (written == "(" || written == "()")
                    form += '(';
                form += register_name;
                if (written == ")" || written == "()")
                    form += ')';
                if (rest == form)
                    return true;
            }
        }
    }
    return false;
}

// The part before the space where the tail matches, the longest or the
// shortest; false when no space splits the text so.
bool splitAtSpace(std::string_view text, bool longest, bool (*isTail)(std::string_view), std::string_view& kept,
                  std::string_view& tail)
{
    if (text.size() > kMaxPatternBytes)
        return false;
    const std::size_t line_break = std::min(text.find_first_of("\r\n"), text.size());
    const std::size_t last = std::min(line_break, text.size() - std::min<std::size_t>(text.size(), 1));
    for (std::size_t i = 0; i <= last && i < text.size(); ++i) {
        const std::size_t at = longest ? last - i : i;
        if (text[at] == ' ' && isTail(text.substr(at + 1))) {
            kept = text.substr(0, at);
            tail = text.substr(at + 1);
            return true;
        }
    }
    return false;
}

std::string trimmed(const std::string& text)
{
    return toUtf8(convTrim(utf8StringToWide(text)));
}

ustring trimmedText(const Conv_xml& xml, std::int32_t elem)
{
    return convTrim(xml.text(elem));
}

// A name the file does not print is kept as the part's name, while its
// instruments' staff titles stay empty.
// The text of a "part-name-display" or "part-abbreviation-display": its
// display texts and accidentals in order.
ustring displayText(const Conv_xml& xml, std::int32_t display)
{
    ustring text;
    for (std::int32_t e = xml.firstChild(display); e != 0; e = xml.next(e)) {
        if (xml.is(e, u"display-text")) {
            text += xml.text(e);
        } else if (xml.is(e, u"accidental-text")) {
            const ustring name = xml.text(e);
            if (name == u"flat")
                text += u"\u266D";
            else if (name == u"natural")
                text += u"\u266E";
            else if (name == u"sharp")
                text += u"\u266F";
        }
    }
    return text;
}

// The name as the file prints it: its display form, else its text as written.
ustring writtenName(const Conv_xml& xml, std::int32_t score_part, const char16_t* name, const char16_t* display)
{
    if (const std::int32_t shown = xml.child(score_part, display); shown != 0)
        return displayText(xml, shown);
    return trimmedText(xml, xml.child(score_part, name));
}

// The staff titles show the names as the file writes them: no key is
// added, whether the part transposes or not.
void nameInstrumentsAsWritten(const Conv_xml& xml, std::int32_t score_part, Conv_musicxml_part_state& part)
{
    const ustring name = writtenName(xml, score_part, u"part-name", u"part-name-display");
    if (name.empty())
        return;
    // Without an abbreviation the later systems show no name.
    const ustring abbreviation = writtenName(xml, score_part, u"part-abbreviation", u"part-abbreviation-display");
    for (auto& [id, instrument] : part.m_instruments) {
        instrument.m_track_name = unit_vector(name.begin(), name.end());
        instrument.m_track_abbr = unit_vector(abbreviation.begin(), abbreviation.end());
        instrument.m_show_transposition = ENUM_SHOW_TRANSPOSITION_NONE;
    }
}

void hideUnprintedNames(const Conv_xml& xml, std::int32_t score_part, Conv_musicxml_part_state& part)
{
    const bool name_hidden = xml.attr(xml.child(score_part, u"part-name"), u"print-object") == u"no";
    const std::int32_t abbreviation = xml.child(score_part, u"part-abbreviation");
    // Without an abbreviation element a hidden name hides both.
    const bool abbreviation_hidden = abbreviation != 0 ? xml.attr(abbreviation, u"print-object") == u"no" : name_hidden;
    for (auto& [id, instrument] : part.m_instruments) {
        if (name_hidden)
            instrument.m_track_name.clear();
        if (abbreviation_hidden)
            instrument.m_track_abbr.clear();
    }
}

}  // namespace

bool Conv_musicxml_reader::readPrintName(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t display,
                                         bool first_measure)
{
    const Conv_xml xml(markup);
    const bool full = xml.is(display, u"part-name-display");
    const ustring text = xml.attr(display, u"print-object") == u"no" ? ustring() : displayText(xml, display);
    const unit_vector shown(text.begin(), text.end());
    bool kept = !part.m_instruments.empty();
    for (auto& [id, instrument] : part.m_instruments) {
        unit_vector& name = full ? instrument.m_track_name : instrument.m_track_abbr;
        if (name == shown)
            continue;
        // The first measure's names, and the first abbreviation a part gets,
        // name the part from its start; a later change has no carrier.
        if (!first_measure && (full || !name.empty())) {
            kept = false;
            continue;
        }
        name = shown;
        if (full)
            instrument.m_show_transposition = ENUM_SHOW_TRANSPOSITION_NONE;
    }
    if (!kept && full && !first_measure) {
        part.m_print_name_elem = display;
        part.m_print_name = text;
    }
    return kept;
}

ustring Conv_musicxml_reader::stripKeySuffix(const ustring& name)
{
    const ustring trimmed_name = convTrim(name);
    const std::string text = toUtf8(trimmed_name);
    std::string_view kept;
    std::string_view tail;
    if (splitAtSpace(text, true, &isKeyTail, kept, tail))
        return utf8StringToWide(std::string(kept));
    return trimmed_name;
}

std::string Conv_musicxml_reader::instrumentNameText(const ustring& name_text)
{
    std::string text = toUtf8(name_text);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (const std::size_t open = text.find('['); open != std::string::npos)
        text[open] = '(';
    if (const std::size_t close = text.find(']'); close != std::string::npos)
        text[close] = ')';
    std::string_view kept;
    std::string_view tail;
    // A bracketed part needs something before it.
    if (text.size() > 1 && text.size() <= kMaxPatternBytes && hasNoLineBreak(std::string_view(text).substr(0, 1)) &&
        splitAtSpace(std::string_view(text).substr(1), false, &isBracketTail, kept, tail))
        text = trimmed(text.substr(0, kept.size() + 1));
    if (splitAtSpace(text, false, &isNumberTail, kept, tail)) {
        const std::string first = trimmed(std::string(kept));
        // The second violins are an instrument of their own.
        if (!((tail == "2" || tail == "ii") && (first == "violin" || first == "violini")))
            text = first;
    }
    if (splitAtSpace(text, true, &isPitchTail, kept, tail))
        text = trimmed(std::string(kept));
    return text;
}

void Conv_musicxml_reader::readPartList(Util_markup& markup, std::int32_t part_list)
{
    const Conv_xml xml(markup);
    countUnreadAttributes(markup, part_list);
    std::uint16_t counter = kConvFirstGroupNumber;
    std::uint16_t brace = 0;
    std::uint16_t bracket = 0;
    std::uint16_t sub_bracket = 0;
    std::uint16_t barline = 0;
    std::uint16_t mensurstrich = 0;
    std::multimap<std::int32_t, Open_group> open;
    for (std::int32_t e = xml.firstChild(part_list); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"part-group") {
            std::int32_t number = 0;
            if (!parseInt(xml.attr(e, u"number"), number))
                number = 0;
            const ustring type = xml.attr(e, u"type");
            readGroupName(markup, e, number);
            // A new start of an open number ends the group that number had.
            if (type == u"start" || type == u"stop")
                open.erase(number);
            if (type == u"start") {
                Conv_xml_forward in_group(xml, e);
                Open_group group;
                group.m_symbol = xml.text(in_group.find(u"group-symbol"));
                const ustring group_barline = xml.text(in_group.find(u"group-barline"));
                group.m_barline = group_barline == u"yes";
                group.m_mensurstrich = group_barline == u"Mensurstrich";
                // A group inside or overlapping an open one of its kind joins
                // it: its barlines join through both, and the one brace a
                // staff holds stays the outer one. A bracket inside or
                // overlapping a bracket is its sub-bracket; a third one joins
                // the second.
                group.m_number = counter;
                if (group.m_barline && barline == 0)
                    barline = counter;
                if (group.m_mensurstrich && mensurstrich == 0)
                    mensurstrich = counter;
                if (group.m_symbol == u"brace" && brace == 0)
                    brace = counter;
                else if (group.m_symbol == u"bracket" && bracket == 0)
                    bracket = counter;
                else if (group.m_symbol == u"bracket" && sub_bracket == 0)
                    sub_bracket = counter;
                open.emplace(number, group);
                ++counter;
            }
            const auto anyOpen = [&open](const auto& is_kind) {
                return std::any_of(open.begin(), open.end(), [&](const auto& entry) { return is_kind(entry.second); });
            };
            if (!anyOpen([](const Open_group& g) { return g.m_barline; }))
                barline = 0;
            if (!anyOpen([](const Open_group& g) { return g.m_symbol == u"brace"; }))
                brace = 0;
            if (!anyOpen([](const Open_group& g) { return g.m_mensurstrich; }))
                mensurstrich = 0;
            // A bracket ends with its own group: a sub-bracket that overlaps
            // it goes on alone over the parts after it.
            if (!anyOpen([bracket](const Open_group& g) { return g.m_number == bracket; }))
                bracket = 0;
            if (!anyOpen([sub_bracket](const Open_group& g) { return g.m_number == sub_bracket; }))
                sub_bracket = 0;
            continue;
        }
        if (tag != u"score-part")
            continue;
        const ustring id = xml.attr(e, u"id");
        if (id.empty())
            continue;
        m_part_ids.push_back(id);
        Conv_musicxml_part_state& part = m_parts[id];
        if (brace != 0)
            part.m_brace_group = brace;
        if (bracket != 0)
            part.m_bracket_group = bracket;
        if (sub_bracket != 0)
            part.m_sub_bracket_group = sub_bracket;
        if (barline != 0)
            part.m_barline_group = barline;
        if (mensurstrich != 0)
            part.m_mensurstrich_group = mensurstrich;
        if (id.size() > 4 && id.find(u"-xtab") != ustring::npos)
            part.m_is_tab_part = true;
        part.m_hidden = m_from_legacy_reader && xml.attr(e, u"x-hidden") == u"yes";
        part.m_id = id;
        Conv_xml_forward in_part(xml, e);
        part.m_part_name = stripKeySuffix(xml.text(in_part.find(u"part-name")));
        part.m_part_abbreviation = stripKeySuffix(xml.text(in_part.find(u"part-abbreviation")));
        bool any_instrument = false;
        if (!m_from_old_dolet) {
            for (std::int32_t s = xml.child(e, u"score-instrument"); s != 0; s = xml.child(e, u"score-instrument", s)) {
                any_instrument = true;
                if (m_from_legacy_reader)
                    readLegacyScoreInstrument(markup, s, part);
                else
                    readScoreInstrument(markup, s, part);
            }
        }
        if (!any_instrument)
            instrumentFromPartName(part);
        if (!m_from_legacy_reader)
            nameInstrumentsAsWritten(xml, e, part);
        hideUnprintedNames(xml, e, part);
        declareSplitParts(part, counter);
        joinNamedGroups(part);
    }
}

void Conv_musicxml_reader::readGroupName(Util_markup& markup, std::int32_t elem, std::int32_t number)
{
    const Conv_xml xml(markup);
    const ustring type = xml.attr(elem, u"type");
    if (type == u"stop") {
        for (Conv_musicxml_group_name& group : m_group_names) {
            if (group.m_number == number)
                group.m_open = false;
        }
        return;
    }
    if (type != u"start")
        return;
    // A new start of an open number ends the group that number had.
    for (Conv_musicxml_group_name& group : m_group_names) {
        if (group.m_number == number)
            group.m_open = false;
    }
    Conv_musicxml_group_name group;
    group.m_number = number;
    // The names as the page shows them: their display forms where given.
    group.m_name = convTrim(writtenName(xml, elem, u"group-name", u"group-name-display"));
    group.m_abbreviation = convTrim(writtenName(xml, elem, u"group-abbreviation", u"group-abbreviation-display"));
    if (!group.m_name.empty() || !group.m_abbreviation.empty())
        m_group_names.push_back(group);
}

void Conv_musicxml_reader::joinNamedGroups(const Conv_musicxml_part_state& part)
{
    for (Conv_musicxml_group_name& group : m_group_names) {
        if (!group.m_open)
            continue;
        group.m_part_ids.push_back(part.m_id);
        group.m_part_ids.insert(group.m_part_ids.end(), part.m_split_ids.begin(), part.m_split_ids.end());
    }
}

void Conv_musicxml_reader::declareSplitParts(Conv_musicxml_part_state& part, std::uint16_t& group_counter)
{
    if (part.m_split_ids.empty())
        return;
    warn(formatWideString(u"MusicXML: part %s has %d staves; it was imported as %d parts of at most %d staves",
                          part.m_id.c_str(), part.m_file_staves, std::int32_t(part.m_split_ids.size()) + 1,
                          std::int32_t(kConvPartStaves)));
    // The parts read as one instrument: one barline group and the brace the
    // assembly gives them; no bracket the file does not ask for.
    if (part.m_barline_group == 0)
        part.m_barline_group = group_counter++;
    for (const ustring& split_id : part.m_split_ids) {
        m_part_ids.push_back(split_id);
        Conv_musicxml_part_state& split = m_parts[split_id];
        split.m_id = split_id;
        split.m_part_name = part.m_part_name;
        split.m_part_abbreviation = part.m_part_abbreviation;
        split.m_brace_group = part.m_brace_group;
        split.m_bracket_group = part.m_bracket_group;
        split.m_sub_bracket_group = part.m_sub_bracket_group;
        split.m_barline_group = part.m_barline_group;
        split.m_mensurstrich_group = part.m_mensurstrich_group;
        split.m_is_tab_part = part.m_is_tab_part;
        split.m_is_percussion = part.m_is_percussion;
        split.m_unpitched = part.m_unpitched;
        split.m_hidden = part.m_hidden;
        // The same instruments, each a track of its own.
        split.m_instruments = part.m_instruments;
        for (auto& [id, instrument] : split.m_instruments)
            instrument.m_track_ref = std::uint32_t(m_next_instrument_ref++);
    }
}

void Conv_musicxml_reader::readScoreInstrument(Util_markup& markup, std::int32_t elem, Conv_musicxml_part_state& part)
{
    const Conv_xml xml(markup);
    const ustring id = xml.attr(elem, u"id");
    if (id.empty()) {
        logMessage(kLogErrors, u"MusicXML: score-instrument has no ID attribute");
        return;
    }
    if (const std::int32_t sound = xml.child(elem, u"instrument-sound")) {
        matchInstrument(part, id, trimmedText(xml, sound), part.m_part_abbreviation, part.m_part_name);
        return;
    }
    const std::int32_t name_elem = xml.child(elem, u"instrument-name");
    const ustring exact = name_elem != 0 ? trimmedText(xml, name_elem) : part.m_part_name;
    const std::int32_t abbr_elem = xml.child(elem, u"instrument-abbreviation");
    const ustring abbreviation = abbr_elem != 0 ? trimmedText(xml, abbr_elem) : part.m_part_abbreviation;
    matchInstrument(part, id, exact, abbreviation, part.m_part_name.empty() ? ustring(u"basic") : part.m_part_name);
}

void Conv_musicxml_reader::instrumentFromPartName(Conv_musicxml_part_state& part)
{
    ustring name_text = part.m_part_name;
    if (name_text.empty())
        name_text = u"basic";
    else if (name_text == u"Percussion")
        name_text = u"drumset";
    matchInstrument(part, part.m_id, part.m_part_name, part.m_part_abbreviation, name_text);
}

void Conv_musicxml_reader::matchInstrument(Conv_musicxml_part_state& part, const ustring& instrument_id,
                                           const ustring& exact_text, const ustring&, const ustring& name_text)
{
    Core_packet packet(PACKET_INSTRUMENT);
    packet.setEnumCode(PROP_PLAYBACK_LINK, ENUM_PLAYBACK_LINK_BUILT_IN_3);
    packet.setUInt32(PROP_INSTRUMENT_ID, kPlaceholderInstrumentId);
    Conv_instrument_query query;
    query.m_exact_text = exact_text;
    query.m_name_text = instrumentNameText(name_text);
    Conv_instrument_groups groups;
    // The entry's barline group joins the barlines of its family; its
    // bracket is not taken: an imported score brackets only the file's groups.
    if (matchListedInstrument(query, packet, groups) && part.m_barline_group == 0)
        part.m_barline_group = groups.m_barline_group;
    packet.setString(PROP_TRACK_NAME, part.m_part_name);
    packet.setString(PROP_TRACK_ABBR, part.m_part_abbreviation);
    Score_instrument instrument;
    instrument.readProperties(packet);
    instrument.m_track_ref = std::uint32_t(m_next_instrument_ref++);
    part.m_instruments[instrument_id] = instrument;
}

void Conv_musicxml_reader::readLegacyScoreInstrument(Util_markup& markup, std::int32_t elem,
                                                     Conv_musicxml_part_state& part)
{
    const Conv_xml xml(markup);
    const ustring id = xml.attr(elem, u"id");
    if (id.empty()) {
        logMessage(kLogErrors, u"MusicXML: score-instrument has no ID attribute");
        return;
    }
    Core_packet packet(PACKET_INSTRUMENT);
    const ustring mute = xml.attr(elem, u"mute");
    const ustring solo = xml.attr(elem, u"solo");
    const ustring pan_text = xml.attr(elem, u"pan");
    const ustring volume_text = xml.attr(elem, u"volume");
    const auto setNames = [&]() {
        packet.setString(PROP_TRACK_NAME, stripKeySuffix(xml.childText(elem, u"instrument-name")));
        packet.setString(PROP_TRACK_ABBR, stripKeySuffix(xml.childText(elem, u"instrument-abbreviation")));
    };
    setNames();
    Conv_instrument_groups groups;
    const std::int32_t staff_props = xml.child(elem, u"estaffproperties");
    if (staff_props != 0 && xml.attr(staff_props, u"staff-type") == u"multi-percussion-staff") {
        Conv_instrument_query query;
        query.m_entry_id = kLegacyDrumsetId;
        matchListedInstrument(query, packet, groups);
        part.m_is_percussion = true;
    }
    const std::int32_t info = xml.child(elem, u"epartinfo");
    if (info != 0 && !part.m_is_percussion) {
        std::int32_t ins_id = 0;
        std::int32_t sec_id = 0;
        if (!parseIntInRange(xml.attr(info, u"ins-id"), ins_id, 0, 1000))
            ins_id = 0;
        if (!parseIntInRange(xml.attr(info, u"sec-id"), sec_id, 0, 20))
            sec_id = 0;
        Conv_instrument_query query;
        query.m_instrument_number = ins_id;
        matchListedInstrument(query, packet, groups);
        std::int32_t transposition = 0;
        // Half steps of a written C; more than four octaves either way is no transposition.
        if (!parseIntInRange(xml.attr(info, u"transposition"), transposition, -98, 98))
            transposition = 0;
        Score_pitch pitch(0, std::int8_t(transposition / 2));
        pitch.respellWithin(1, 1);
        const std::int32_t octaves = pitch.m_diatone / 7;
        packet.setEnumCode(PROP_SOUNDING_DIRECTION,
                           pitch.m_diatone < 0 ? ENUM_SOUNDING_DIRECTION_DOWN : ENUM_SOUNDING_DIRECTION_UP);
        packet.setEnumCode(PROP_SOUNDING_PITCH, std::uint16_t(pitch.spelledIndex()));
        const std::uint8_t octave = ins_id == kLegacyOctaveTwoNumber ? 2 : std::uint8_t(std::abs(octaves));
        packet.setUInt8(PROP_SOUNDING_OCTAVE, octave);
        packet.setUInt8(PROP_SOUNDING_C_OCTAVE, octave);
        setNames();
        const std::uint16_t section = sec_id == 0 ? kLegacyDefaultSection : std::uint16_t(sec_id);
        part.m_bracket_group = section;
        part.m_barline_group = section;
        if (ins_id == kLegacyUnpitchedNumber)
            part.m_unpitched = true;
    }
    if (mute == u"true")
        packet.setBool(PROP_TRACK_MUTE, true);
    if (solo == u"true")
        packet.setBool(PROP_TRACK_SOLO, true);
    std::int32_t pan = 0;
    if (parseIntInRange(pan_text, pan, 0, 100))
        packet.setFloat(PROP_TRACK_PAN, float(pan - 50) / 50.0f);
    std::int32_t volume = 100;
    if (!parseIntInRange(volume_text, volume, 0, 100))
        volume = 100;
    packet.setFloat(PROP_TRACK_GAIN, float(60.0 * std::log(volume + 1.0) / std::log(101.0) - 60.0));
    if (!packet.hasProperty(PROP_TRACK_PAN_L) || !packet.hasProperty(PROP_TRACK_PAN_R)) {
        float p = 0;
        if (packet.getFloat(PROP_TRACK_PAN, p) != kPacketOk)
            p = 0;
        packet.setFloat(PROP_TRACK_PAN_L, p > 0 ? 2 * p - 1 : -1.0f);
        packet.setFloat(PROP_TRACK_PAN_R, p < 0 ? 2 * p + 1 : 1.0f);
    }
    Score_instrument instrument;
    instrument.readProperties(packet);
    instrument.m_track_ref = std::uint32_t(m_next_instrument_ref++);
    part.m_instruments[id] = instrument;
}
