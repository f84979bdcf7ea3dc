// The shipped list files into instrument lists, and the upgrade of a
// document's legacy instruments to the built-in library.
#include "score/document/score_document.h"
#include "score/records/pitch_list_packets.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_instrument_packet_reads.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cwctype>

namespace {

// The catalogue of this module's own texts ("Basic").
constexpr const char* kSourceFile = "ui_instrument_list.cpp";

// Fills an instrument list from the packets of a shipped file and moves a document's legacy
// instruments to the built-in library. loadPacketList picks and opens the file,
// readInstrumentPackets walks its packets, and each instrument packet is first read in full and
// only then applied to the entries and groups. The first accepted packet of an id creates the
// entry, and later packets of that id only add to it, so the order of packets in the file matters.
// The upgrade works on a document's header packets and only looks ids up in the legacy list, which
// has to be built beforehand.
unit_vector toUnits(const ustring& text)
{
    return unit_vector(text.begin(), text.end());
}

// A string property, translated with the list file as its source; empty
// when absent.
ustring readText(const Core_packet_view& view, std::int32_t id, const char* source, ustring_view key)
{
    ustring text;
    // An absent property and an empty text end alike, as an empty string that is never passed to
    // translate. A property that is there but unreadable leaves through the exception of
    // checkStatus instead.
    if (view.packet().checkStatus(view.getString(id, text), id) != kPacketOk || text.empty())
        return ustring();
    return translate(text, source, key);
}

using instrument_reads::readBytes;
using instrument_reads::readEnum;
using instrument_reads::readFlag;
using instrument_reads::readPitches;
using instrument_reads::readUnsigned;

bool instrumentListFileIsSpace(char16_t c)
{
    // The answer follows the current C locale and looks at one UTF-16 unit at a time.
    return std::iswspace(static_cast<std::wint_t>(c)) != 0;
}

// Trimmed as a whole, split at every ',' and ';', the pieces kept as they
// are (empty ones too). A text with nothing but white space names nothing.
std::vector<ustring> splitImportNames(const ustring& text)
{
    // Only the ends of the whole text are trimmed. " Flute, Fl.; " becomes "Flute, Fl.;" and
    // splits into "Flute", " Fl." and an empty piece; the blank before "Fl." stays, and the stored
    // names are later compared as they are.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && instrumentListFileIsSpace(text[begin]))
        ++begin;
    while (end > begin && instrumentListFileIsSpace(text[end - 1]))
        --end;
    std::vector<ustring> names;
    // Without this return a blank text would reach the final push_back and yield one empty name
    // instead of none.
    if (begin == end)
        return names;
    ustring piece;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] == u',' || text[i] == u';') {
            names.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(text[i]);
        }
    }
    // The last piece has no separator behind it to push it, so it is added here, even when it is
    // empty.
    names.push_back(piece);
    return names;
}

// The properties only the packet that creates an entry gives it.
void readEntryProperties(const Core_packet_view& v, const char* source, UI_instrument_entry& e)
{
    const Core_packet& p = v.packet();
    readEnum(v, PROP_SHOW_TRANSPOSITION, e.m_show_transposition);
    readUnsigned(v, PROP_INSTRUMENT_RANGE_LOW, e.m_range_low);
    readUnsigned(v, PROP_INSTRUMENT_RANGE_HIGH, e.m_range_high);
    float gain = 0.0f;
    // The gain goes through a local, so an entry whose packet has no gain keeps its default rather
    // than 0.
    if (p.checkStatus(v.getFloat(PROP_TRACK_GAIN, gain), PROP_TRACK_GAIN) == kPacketOk)
        e.m_track_gain = gain;
    readFlag(v, PROP_SOUNDS_ENABLED, e.m_sounds_enabled);
    readUnsigned(v, PROP_COMPAT_IID, e.m_compat_id);
    readUnsigned(v, PROP_UPGRADE_IID, e.m_upgrade_id);
    readBytes(p, PROP_GM_IMPORT, e.m_gm_import);
    readUnsigned(v, PROP_GM_EXPORT, e.m_gm_export);
    readUnsigned(v, PROP_DRUM_SET_ID, e.m_drum_set_id);
    readEnum(v, PROP_GLISS_STYLE, e.m_gliss_style);
    readUnsigned(v, PROP_BRACKET_GROUP, e.m_bracket_group);
    readUnsigned(v, PROP_BARLINE_GROUP, e.m_barline_group);
    readUnsigned(v, PROP_TEMPO_GROUP, e.m_tempo_group);
    // readText cannot tell absent from empty, so the presence test is what keeps the entry's
    // default when the packet lacks the property.
    if (v.hasProperty(PROP_MIXER_GROUP))
        e.m_mixer_group = toUnits(readText(v, PROP_MIXER_GROUP, source, ustring_view()));
    readUnsigned(v, PROP_ORCHESTRAL_ORDER, e.m_orchestral_order);
    readEnum(v, PROP_PART_SETUP_TYPE, e.m_part_setup_type);
    readEnum(v, PROP_CLEF_TYPE, e.m_clef_type);
    readPitches(p, PROP_FIXED_PITCHES, e.m_fixed_pitches);
    readPitches(p, PROP_TAB_TUNING, e.m_tab_tuning);
    readBytes(p, PROP_TAB_SHORTNING, e.m_tab_shortening);
    ustring text;
    // Export and import names are taken untranslated, unlike the mixer group above, so they are
    // the same in every language.
    if (p.checkStatus(v.getString(PROP_EXPORT_NAME, text), PROP_EXPORT_NAME) == kPacketOk)
        e.m_export_name = toUnits(text);
    text.clear();
    if (p.checkStatus(v.getString(PROP_IMPORT_NAMES, text), PROP_IMPORT_NAMES) == kPacketOk)
        e.m_import_names = splitImportNames(text);
    readEnum(v, PROP_IMPORT_GENRE, e.m_import_genre);
}

// What every packet of an id adds to its entry: a name pair, group
// memberships, a sounding. Read whole before anything is applied, so that a
// packet that cannot be read leaves the list as it was.
struct Packet_extras {
    // Stays false when the track name is absent or empty. No pair is then appended, so a position
    // in the entry's m_names counts the packets that carried a name, not all packets of the id.
    bool m_has_name = false;
    UI_instrument_name_pair m_name;
    bool m_has_group = false;
    unit_vector m_group;
    // Asks for membership of the "Basic" group in addition to m_group, so one packet can put its
    // id into two groups.
    bool m_basic = false;
    bool m_has_sounding = false;
    UI_instrument_sounding m_sounding;
};

// Works on the packet alone and never touches the list, so an exception from any read here leaves
// entries and groups unchanged.
Packet_extras readPacketExtras(const Core_packet_view& v, const char* source)
{
    Packet_extras x;
    const ustring name = readText(v, PROP_TRACK_NAME, source, u"Track name");
    if (!name.empty()) {
        x.m_has_name = true;
        // The abbreviation may be empty and is still stored with its name; an abbreviation without
        // a name is not read at all.
        x.m_name = {toUnits(name), toUnits(readText(v, PROP_TRACK_ABBR, source, u"Track abbr"))};
    }
    ustring group = readText(v, PROP_SETUP_GROUP, source, u"Setup group");
    if (!group.empty()) {
        // The alternative group replaces the setup group and does not add a second one. It is
        // looked at only when the setup group has text, so an alternative on its own gives no
        // membership.
        if (v.hasProperty(PROP_ALT_SETUP_GROUP))
            group = readText(v, PROP_ALT_SETUP_GROUP, source, u"Alt setup group");
        x.m_has_group = true;
        x.m_group = toUnits(group);
    }
    readFlag(v, PROP_INCLUDE_IN_BASIC_GROUP, x.m_basic);
    // The direction decides whether there is a sounding. A packet with a pitch or octave but no
    // direction adds none, and a field missing beside the direction keeps the default of the
    // struct.
    if (v.hasProperty(PROP_SOUNDING_DIRECTION)) {
        x.m_has_sounding = true;
        readEnum(v, PROP_SOUNDING_DIRECTION, x.m_sounding.m_direction);
        readEnum(v, PROP_SOUNDING_PITCH, x.m_sounding.m_pitch);
        readUnsigned(v, PROP_SOUNDING_OCTAVE, x.m_sounding.m_octave);
        readUnsigned(v, PROP_SOUNDING_C_OCTAVE, x.m_sounding.m_c_octave);
    }
    return x;
}

// The entry must already be in the list, because at() throws for an unknown id;
// readInstrumentPacket therefore inserts a new entry before it calls this.
void applyExtras(const Packet_extras& x, std::uint32_t id, UI_instrument_list& list)
{
    UI_instrument_entry& e = list.m_entries.at(id);
    if (x.m_has_name)
        e.m_names.push_back(x.m_name);
    if (x.m_has_group)
        list.addToGroup(x.m_group, id);
    if (x.m_basic)
        list.addToGroup(toUnits(translate(u"Basic", kSourceFile)), id);
    if (x.m_has_sounding) {
        // m_sounding holds the latest sounding while m_soundings collects them all in packet
        // order. After two packets with soundings A and B, m_sounding is B and m_soundings is A,
        // B.
        e.m_sounding = x.m_sounding;
        e.m_soundings.push_back(x.m_sounding);
    }
}

// Handles one packet as a new entry or as an addition. If two packets carry id 40, the first sets
// range, clef and the other entry properties, and the second contributes only its name pair,
// groups and sounding; any entry properties in it are ignored.
void readInstrumentPacket(UI_instrument_list& list, std::int32_t kind, bool soundsOnly, const Core_packet& p,
                          const char* source)
{
    const Core_packet_view view(p);
    std::uint32_t id = 0;
    if (p.checkStatus(view.getUInt32(PROP_INSTRUMENT_ID, id), PROP_INSTRUMENT_ID) != kPacketOk)
        return;
    const bool known = list.m_entries.find(id) != list.m_entries.end();
    UI_instrument_entry entry;
    if (!known) {
        entry.m_playback_link = kind;
        entry.m_instrument_id = id;
        const ustring denote = readText(view, PROP_SETUP_DENOTE, source, u"Setup denote");
        // Only a packet that would create an entry needs a denote text; additions to a known id do
        // without it.
        if (denote.empty())
            return;
        entry.m_setup_denote = toUnits(denote);
        readEntryProperties(view, source, entry);
        // A packet turned away here leaves its id unknown, so a later packet with the same id is
        // again treated as the first one and may still create the entry.
        if (soundsOnly && !entry.m_sounds_enabled)
            return;
    }
    const Packet_extras extras = readPacketExtras(view, source);
    // Inserted only after the extras were read. Inserting earlier would leave a half-filled entry
    // behind when one of those reads throws, and later packets would take the id as known.
    if (!known)
        list.m_entries.emplace(id, std::move(entry));
    applyExtras(extras, id, list);
}

}  // namespace

void readInstrumentPackets(UI_instrument_list& list, std::int32_t kind, bool soundsOnly,
                           const Core_packet_list& packets, const char* source)
{
    std::int32_t n = 0;
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        // Counts packets of every type, so the number in the log is the packet's place in the
        // whole file, starting at 1.
        ++n;
        if (node->m_packet.type() != PACKET_LIST_INSTRUMENT)
            continue;
        // The guard is inside the loop so that one unreadable packet costs only itself and the
        // walk goes on with the next.
        try {
            readInstrumentPacket(list, kind, soundsOnly, node->m_packet, source);
        } catch (const Core_packet_error& error) {
            logMessage(kLogErrors, u"Error: instrument list %S, packet %d passed over (%S)", source, n, error.what());
        }
    }
}

void loadPacketList(UI_instrument_list& list, std::int32_t kind, bool soundsOnly)
{
    // Only entries are cleared, not groups, so the list should come in new, as the registry passes
    // it.
    list.m_entries.clear();
    const bool legacy = kind == kLegacyListKind;
    const ustring path = appDataPath(kInstrumentListFolder, legacy ? kLegacyInstrumentsFile : kBuiltinInstrumentsFile);
    Core_storage storage;
    Core_packet_list packets;
    // The list then has no entries, which the registry takes as unbuilt, so the next request tries
    // the file again.
    if (!storage.readShippedPacketFile(path, packets))
        return;
    readInstrumentPackets(list, kind, soundsOnly, packets, legacy ? "LegacyInstruments.tpk" : "BuiltinInstruments.tpk");
}

void UI_instrument_list::upgradeLegacyInstruments(Score_document& document)
{
    // While the legacy list is unbuilt this is the shared empty list, and no packet is moved. The
    // reference stays good through the walk even if another thread refills the list, since
    // replaced lists are kept.
    const UI_instrument_list& legacyList = ifBuilt(kLegacyListKind);
    bool moved = false;
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_INSTRUMENT)
            continue;
        // A packet without a link property keeps this start value and so counts as built-in, not
        // legacy, and is passed over.
        std::uint16_t link = kBuiltinListKind;
        packet.checkStatus(packet.getEnumCode(PROP_PLAYBACK_LINK, link), PROP_PLAYBACK_LINK);
        std::uint32_t id = 0;
        if (link != kLegacyListKind ||
            packet.checkStatus(packet.getUInt32(PROP_INSTRUMENT_ID, id), PROP_INSTRUMENT_ID) != kPacketOk)
            continue;
        const auto found = legacyList.m_entries.find(id);
        if (found == legacyList.m_entries.end())
            continue;
        // The id and the link change together, since an id has meaning only within the list of its
        // link. A moved packet no longer has link 2, so a second run passes it over.
        packet.checkStatus(packet.setUInt32(PROP_INSTRUMENT_ID, found->second.m_upgrade_id), PROP_INSTRUMENT_ID);
        packet.checkStatus(packet.setEnumCode(PROP_PLAYBACK_LINK, kBuiltinListKind), PROP_PLAYBACK_LINK);
        moved = true;
    }
    // Rebuilt once after the walk, not per packet, and not at all when the document had nothing to
    // move.
    if (moved)
        rebuildInstrumentTable(document);
}

void UI_instrument_list::buildUpgradeMap(const UI_instrument_list& list, std::map<std::uint32_t, std::uint32_t>& map)
{
    map.clear();
    // The walk ascends by id and plain assignment overwrites. If entries 10 and 12 both have
    // upgrade id 300, map[300] is first 10 and ends as 12.
    for (const auto& [id, entry] : list.m_entries)
        map[entry.m_upgrade_id] = entry.m_instrument_id;
}
