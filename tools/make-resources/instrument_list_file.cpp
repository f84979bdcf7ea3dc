// The instrument lists' packets from the table rows: one "List instrument"
// packet per row, and a second one with the same id for a row's other name.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/pitch_list.h"
#include "tools/make-resources/instrument_table.h"
#include "tools/make-resources/shipped_resources.h"

#include <string>

namespace {

// What a family gives its entries. Groups number brackets and barlines alike.
struct Family_defaults {
    Instrument_family m_family;
    const char16_t* m_group;  // "Setup group" and "Mixer group"; null: in no group
    const char16_t* m_setup_type;
    const char16_t* m_clef;
    const char16_t* m_genre;
    std::uint32_t m_order;  // "Orchestral order" of the family's first row
    // Written as both bracket group and barline group; 0 leaves both out. The pitched and
    // unpitched percussion families share the number 3.
    std::uint16_t m_bracket;
};

// familyOf takes the first match, and a family without an entry makes its rows fail.
constexpr Family_defaults kFamilies[] = {
    {Instrument_family::special, nullptr, u"stnd", u"tr", u"none", 0, 0},
    {Instrument_family::woodwind, u"Woodwinds", u"stnd", u"tr", u"orch", 1000, 1},
    {Instrument_family::brass, u"Brass", u"stnd", u"tr", u"orch", 2000, 2},
    {Instrument_family::pitched_percussion, u"Percussion", u"stnd", u"tr", u"orch", 3000, 3},
    {Instrument_family::percussion, u"Percussion", u"perc", u"pc", u"orch", 3100, 3},
    {Instrument_family::drum_set, u"Percussion", u"drum", u"pc", u"popj", 3200, 0},
    {Instrument_family::voice, u"Voices", u"stnd", u"tr", u"chor", 4000, 6},
    {Instrument_family::fretted, u"Guitars", u"sttb", u"tr", u"popj", 4500, 0},
    {Instrument_family::keyboard, u"Keyboards", u"grnd", u"tr", u"orch", 5000, 0},
    {Instrument_family::synth, u"Synthesizers", u"stnd", u"tr", u"popj", 5500, 0},
    {Instrument_family::plucked, u"Plucked Strings", u"stnd", u"tr", u"orch", 5800, 0},
    {Instrument_family::strings, u"Strings", u"stnd", u"tr", u"orch", 6000, 5},
    {Instrument_family::general, u"Other", u"stnd", u"tr", u"orch", 7000, 0},
};

const Family_defaults* familyOf(Instrument_family family)
{
    for (const Family_defaults& f : kFamilies) {
        if (f.m_family == family)
            return &f;
    }
    return nullptr;
}

// How a transposing instrument's sound differs from its notation: direction, pitch and whole
// octaves. bb and bb_octave differ only in the octave count, and pure octave shifts use pitch c.
struct Sounding_codes {
    Instrument_sounding m_sounding;
    const char16_t* m_direction;
    const char16_t* m_pitch;
    std::uint8_t m_octaves;
};

// concert has no entry because writeSounding returns before the lookup.
constexpr Sounding_codes kSoundings[] = {
    {Instrument_sounding::bb, u"down", u"b-", 0},
    {Instrument_sounding::bb_octave, u"down", u"b-", 1},
    {Instrument_sounding::f, u"down", u"f", 0},
    {Instrument_sounding::eb, u"down", u"e-", 0},
    {Instrument_sounding::eb_octave, u"down", u"e-", 1},
    {Instrument_sounding::octave_up, u"up", u"c", 1},
    {Instrument_sounding::two_octaves_up, u"up", u"c", 2},
    {Instrument_sounding::octave_down, u"down", u"c", 1},
};

const Sounding_codes* soundingOf(Instrument_sounding sounding)
{
    for (const Sounding_codes& s : kSoundings) {
        if (s.m_sounding == sounding)
            return &s;
    }
    return nullptr;
}

// "45 46 49-52" into program numbers; false for anything else.
bool parsePrograms(const char16_t* text, std::vector<std::uint8_t>& programs)
{
    // Cleared first, so null text yields an empty list and counts as success. After a failure the
    // list may hold the programs read so far.
    programs.clear();
    if (text == nullptr)
        return true;
    std::u16string_view rest(text);
    while (!rest.empty()) {
        const std::size_t blank = rest.find(u' ');
        // Without a blank, find gives npos and substr takes the whole rest. One blank at the very
        // end is accepted, as it leaves rest empty; two blanks in a row make an empty token, which
        // the range test below refuses since first is still 0.
        const std::u16string_view token = rest.substr(0, blank);
        rest = blank == std::u16string_view::npos ? std::u16string_view() : rest.substr(blank + 1);
        unsigned first = 0;
        unsigned last = 0;
        unsigned* target = &first;
        for (char16_t c : token) {
            // Only the first hyphen switches to the upper bound. In 1-2-3 the second one finds
            // target already at last, matches neither branch and fails the text.
            if (c == u'-' && target == &first) {
                target = &last;
            } else if (c >= u'0' && c <= u'9') {
                *target = *target * 10 + static_cast<unsigned>(c - u'0');
            } else {
                return false;
            }
        }
        if (target == &first)
            last = first;
        // The bounds are 1 to 128, which also fit the byte they are stored in. An open range such
        // as 5- leaves last at 0 and fails on first > last; a single 45 has become 45 to 45 and
        // passes.
        if (first < 1 || last > 128 || first > last)
            return false;
        for (unsigned p = first; p <= last; ++p)
            programs.push_back(static_cast<std::uint8_t>(p));
    }
    return true;
}

// Writes one row's properties and turns each packet status into a bool, so that a && chain stops
// at the first failure with its reason in m_error. Null texts, false flags, empty lists and, in
// number and small, zeros are skipped and count as success. It holds references, which must
// outlive it.
class Instrument_list_file_row_writer {
public:
    Instrument_list_file_row_writer(Core_packet& packet, const Instrument_row& row, ustring& error)
        : m_packet(packet), m_row(row), m_error(error)
    {}

    bool text(std::int32_t id, const char16_t* value)
    {
        return value == nullptr || check(m_packet.setString(id, value), id);
    }
    bool enumValue(std::int32_t id, const char16_t* value)
    {
        if (value == nullptr)
            return true;
        const std::uint16_t code = enumCodeFromText(id, value);
        return check(code == 0 ? kPacketBadIdTranslation : m_packet.setEnumCode(id, code), id);
    }
    bool flag(std::int32_t id, bool value) { return !value || check(m_packet.setBool(id, true), id); }
    // Zero normally counts as no value and is left out; always writes it regardless, as for the
    // instrument id that ties a row's two packets together.
    bool number(std::int32_t id, std::uint32_t value, bool always = false)
    {
        return (value == 0 && !always) || check(m_packet.setUInt32(id, value), id);
    }
    bool small(std::int32_t id, std::uint32_t value)
    {
        return value == 0 || check(m_packet.setInt(id, static_cast<std::int32_t>(value)), id);
    }
    bool bytes(std::int32_t id, const std::vector<std::uint8_t>& values)
    {
        return values.empty() || check(m_packet.setUInt8Vector(id, values), id);
    }
    bool pitches(std::int32_t id, const char16_t* names)
    {
        if (names == nullptr)
            return true;
        std::vector<Score_pitch> list;
        // The names are parsed before anything is written, so a bad list is reported as such and
        // leaves this property unset.
        if (!parsePitchList(list, names))
            return fail(u"bad pitch list");
        return check(writePitchList(list, m_packet, id), id);
    }
    // Returns false so a caller can set the reason and leave in one statement. The row's name must
    // not be null, since a string is built from it.
    bool fail(const char16_t* why)
    {
        m_error = u"instrument " + std::u16string(m_row.m_name) + u": " + why;
        return false;
    }

private:
    bool check(std::int32_t status, std::int32_t id)
    {
        if (status == kPacketOk)
            return true;
        const Core_property_info* info = propertyInfo(id);
        m_error = u"instrument " + std::u16string(m_row.m_name) + u": " + (info != nullptr ? info->m_name : u"?") +
                  u": " + packetStatusName(status);
        return false;
    }

    Core_packet& m_packet;
    const Instrument_row& m_row;
    ustring& m_error;
};

bool writeSounding(Instrument_list_file_row_writer& w, const Instrument_row& row)
{
    if (row.m_sounding == Instrument_sounding::concert)
        return true;
    const Sounding_codes* s = soundingOf(row.m_sounding);
    if (s == nullptr)
        return w.fail(u"unknown sounding");
    // An octave shift keeps the key, so only a pitch other than c gets inky. bb_octave is written
    // as down, b-, 1 and inky; octave_up as up, c, 1 and none. For bb the octave count is 0, so
    // small leaves out both octave properties.
    const bool inKey = std::u16string_view(s->m_pitch) != u"c";
    return w.enumValue(PROP_SOUNDING_DIRECTION, s->m_direction) && w.enumValue(PROP_SOUNDING_PITCH, s->m_pitch) &&
           w.small(PROP_SOUNDING_OCTAVE, s->m_octaves) && w.small(PROP_SOUNDING_C_OCTAVE, s->m_octaves) &&
           w.enumValue(PROP_SHOW_TRANSPOSITION, inKey ? u"inky" : u"none");
}

// The program a row exports with: its own, else its first import program.
bool exportProgram(const Instrument_row& row, std::uint8_t& program)
{
    std::vector<std::uint8_t> programs;
    if (!parsePrograms(row.m_gm_programs, programs) || row.m_gm_export > 128)
        return false;
    // 0 means no program. A row with export 0 and the programs 45 46 gets 45; with no programs
    // either it stays 0.
    program = row.m_gm_export != 0 ? row.m_gm_export : programs.empty() ? 0 : programs.front();
    return true;
}

// A legacy row without a program of its own plays as its upgrade does.
std::uint8_t upgradeProgram(const Instrument_row& row)
{
    // Searches the built-in rows whichever table the row itself comes from. Only one step is
    // taken: the upgrade's own upgrade is not followed.
    for (std::size_t i = 0; i < kBuiltinInstrumentRowCount; ++i) {
        std::uint8_t program = 0;
        if (kBuiltinInstrumentRows[i].m_id == row.m_upgrade_id && exportProgram(kBuiltinInstrumentRows[i], program))
            return program;
    }
    return 0;
}

bool instrumentListFileBuildRow(const Instrument_row& row, std::uint32_t order, Core_packet& packet, ustring& error)
{
    packet = Core_packet(PACKET_LIST_INSTRUMENT);
    Instrument_list_file_row_writer w(packet, row, error);
    const Family_defaults* family = familyOf(row.m_family);
    std::vector<std::uint8_t> programs;
    std::uint8_t gmExport = 0;
    if (family == nullptr)
        return w.fail(u"unknown family");
    if (!parsePrograms(row.m_gm_programs, programs) || !exportProgram(row, gmExport))
        return w.fail(u"bad General MIDI programs");
    // Reached with 0 only if the row has neither an export nor an import program, so its own
    // program takes precedence. If the upgrade has none either, gmExport stays 0 and small omits
    // the property.
    if (gmExport == 0 && row.m_upgrade_id != 0)
        gmExport = upgradeProgram(row);
    // The row's own setup type and clef win over the family's. The chain stops at the first
    // failure, which leaves the packet incomplete and its reason in error.
    return w.number(PROP_INSTRUMENT_ID, row.m_id, true) && w.text(PROP_SETUP_DENOTE, row.m_name) &&
           w.text(PROP_TRACK_NAME, row.m_name) && w.text(PROP_TRACK_ABBR, row.m_abbr) &&
           w.flag(PROP_SOUNDS_ENABLED, true) && w.text(PROP_SETUP_GROUP, family->m_group) &&
           w.flag(PROP_INCLUDE_IN_BASIC_GROUP, row.m_basic) && w.small(PROP_BRACKET_GROUP, family->m_bracket) &&
           w.small(PROP_BARLINE_GROUP, family->m_bracket) && w.text(PROP_MIXER_GROUP, family->m_group) &&
           w.number(PROP_ORCHESTRAL_ORDER, order) &&
           w.enumValue(PROP_PART_SETUP_TYPE, row.m_setup_type != nullptr ? row.m_setup_type : family->m_setup_type) &&
           w.enumValue(PROP_CLEF_TYPE, row.m_clef != nullptr ? row.m_clef : family->m_clef) &&
           w.small(PROP_INSTRUMENT_RANGE_LOW, row.m_range_low) &&
           w.small(PROP_INSTRUMENT_RANGE_HIGH, row.m_range_high) && writeSounding(w, row) &&
           w.pitches(PROP_TAB_TUNING, row.m_tab_tuning) && w.number(PROP_DRUM_SET_ID, row.m_drum_set) &&
           w.enumValue(PROP_GLISS_STYLE, row.m_gliss) && w.text(PROP_EXPORT_NAME, row.m_name) &&
           w.text(PROP_IMPORT_NAMES, row.m_imports) && w.enumValue(PROP_IMPORT_GENRE, family->m_genre) &&
           w.bytes(PROP_GM_IMPORT, programs) && w.small(PROP_GM_EXPORT, gmExport) &&
           w.number(PROP_COMPAT_IID, row.m_compat_id) && w.number(PROP_UPGRADE_IID, row.m_upgrade_id);
}

bool buildAltNames(const Instrument_row& row, Core_packet& packet, ustring& error)
{
    // A new packet, so the second one carries only the id, the other name and its abbreviation,
    // and none of the main packet's properties.
    packet = Core_packet(PACKET_LIST_INSTRUMENT);
    Instrument_list_file_row_writer w(packet, row, error);
    return w.number(PROP_INSTRUMENT_ID, row.m_id, true) && w.text(PROP_TRACK_NAME, row.m_alt_name) &&
           w.text(PROP_TRACK_ABBR, row.m_alt_abbr);
}

bool buildRows(const Instrument_row* rows, std::size_t count, Core_packet_list& packets, ustring& error)
{
    packets.clear();
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Instrument_row& row = rows[i];
        // With previous starting at 0, this refuses an id of 0, a duplicate and a step back alike:
        // after 12, both 12 and 11 fail.
        if (row.m_id <= previous) {
            error = u"instrument " + std::u16string(row.m_name) + u": ids must rise";
            return false;
        }
        previous = row.m_id;
        Core_packet packet;
        const Family_defaults* family = familyOf(row.m_family);
        // i counts through the whole table, not within the family, so rows of one family keep
        // their table order: a woodwind row at index 3 gets 1003. An unknown family gets 0 here
        // and is refused by the call below.
        const std::uint32_t order = family != nullptr ? family->m_order + static_cast<std::uint32_t>(i) : 0;
        if (!instrumentListFileBuildRow(row, order, packet, error))
            return false;
        packets.pushBack(packet);
        if (row.m_alt_name != nullptr) {
            if (!buildAltNames(row, packet, error))
                return false;
            packets.pushBack(packet);
        }
    }
    return true;
}

}  // namespace

bool buildInstrumentListPackets(Instrument_list_file file, Core_packet_list& packets, ustring& error)
{
    if (file == Instrument_list_file::legacy)
        return buildRows(kLegacyInstrumentRows, kLegacyInstrumentRowCount, packets, error);
    return buildRows(kBuiltinInstrumentRows, kBuiltinInstrumentRowCount, packets, error);
}
