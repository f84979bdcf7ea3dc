// The packets of an instrument preset (a score file that describes one
// instrument by example) read into an instrument entry. Nothing read here is
// translated.
#include "score_tools/instruments/ui_instrument_entry.h"
#include "score_tools/instruments/ui_instrument_packet_reads.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "util/log.h"

#include <cstdint>

using namespace instrument_reads;

namespace {

// Builds a single instrument entry out of the packets of a preset score. readPresetPackets sets
// the defaults, walks the packets in file order and hands each known type to its reader, which
// writes straight into the entry. A field changes only when a packet carries its property, so
// later packets override earlier ones, while name pairs and soundings pile up. The entry stays on
// the default playback link unless a usable plug-in setting turns up.
constexpr std::int32_t kDefaultLink = 1;
constexpr std::int32_t kUserPresetLink = 6;
constexpr std::int32_t kChromaticGliss = 3;

// Gives an empty vector for an absent property as well as for an empty text, so callers that must
// keep an old value test hasProperty first.
unit_vector readUnits(const Core_packet_view& view, std::int32_t id)
{
    ustring text;
    if (view.packet().checkStatus(view.getString(id, text), id) != kPacketOk)
        return unit_vector();
    return unit_vector(text.begin(), text.end());
}

ustring readText(const Core_packet_view& view, std::int32_t id)
{
    ustring text;
    // The status is not needed because text stays empty when the property is absent; the call
    // still matters, since it raises the error for a property that cannot be read.
    view.packet().checkStatus(view.getString(id, text), id);
    return text;
}

// The name pair, tab tuning and sounding both preset packet types carry.
void readSharedProperties(const Core_packet_view& v, UI_instrument_entry& e)
{
    const Core_packet& p = v.packet();
    // The shortening is read only beside a tuning, so a packet with a shortening alone leaves both
    // fields as they were.
    if (v.hasProperty(PROP_TAB_TUNING)) {
        readPitches(p, PROP_TAB_TUNING, e.m_tab_tuning);
        readBytes(p, PROP_TAB_SHORTNING, e.m_tab_shortening);
    }
    unit_vector name = readUnits(v, PROP_TRACK_NAME);
    // Pairs are appended, so a preset whose list packet and instrument packet both carry a track
    // name ends with two, in file order. An abbreviation without a name is dropped.
    if (!name.empty())
        e.m_names.push_back({std::move(name), readUnits(v, PROP_TRACK_ABBR)});
    if (v.hasProperty(PROP_SOUNDING_DIRECTION)) {
        UI_instrument_sounding sounding;
        readEnum(v, PROP_SOUNDING_DIRECTION, sounding.m_direction);
        readEnum(v, PROP_SOUNDING_PITCH, sounding.m_pitch);
        readUnsigned(v, PROP_SOUNDING_OCTAVE, sounding.m_octave);
        readUnsigned(v, PROP_SOUNDING_C_OCTAVE, sounding.m_c_octave);
        // The last sounding read becomes the current one, and m_soundings keeps the earlier ones
        // as well.
        e.m_sounding = sounding;
        e.m_soundings.push_back(sounding);
    }
}

}  // namespace

std::uint32_t UI_instrument_entry::storedPluginId(std::uint32_t id)
{
    // Two ids stand for one plug-in here; both are stored as kPlkPluginId, so later comparisons
    // need to know only that one. Any other id passes unchanged.
    return id == kPlkReversedPluginId ? kPlkPluginId : id;
}

// Writes into the entry as it goes, unlike the list-file reader. If a property in the middle
// raises the packet error, the fields before it keep their new values and those after it their old
// ones.
void UI_instrument_entry::readListInstrumentPacket(const Core_packet& packet)
{
    const Core_packet_view v(packet);
    readFloat(v, PROP_TRACK_GAIN, m_track_gain);
    readUnsigned(v, PROP_INSTRUMENT_ID, m_instrument_id);
    // Without the presence test a packet lacking the property would wipe a text set earlier,
    // because readUnits returns empty for it.
    if (v.hasProperty(PROP_SETUP_DENOTE))
        m_setup_denote = readUnits(v, PROP_SETUP_DENOTE);
    readUnsigned(v, PROP_BARLINE_GROUP, m_barline_group);
    readUnsigned(v, PROP_TEMPO_GROUP, m_tempo_group);
    if (v.hasProperty(PROP_MIXER_GROUP))
        m_mixer_group = readUnits(v, PROP_MIXER_GROUP);
    readUnsigned(v, PROP_ORCHESTRAL_ORDER, m_orchestral_order);
    readEnum(v, PROP_PART_SETUP_TYPE, m_part_setup_type);
    readEnum(v, PROP_CLEF_TYPE, m_clef_type);
    readEnum(v, PROP_GLISS_STYLE, m_gliss_style);
    readUnsigned(v, PROP_INSTRUMENT_RANGE_LOW, m_range_low);
    readUnsigned(v, PROP_INSTRUMENT_RANGE_HIGH, m_range_high);
    if (v.hasProperty(PROP_SETUP_GROUP))
        m_setup_group_text = readText(v, PROP_SETUP_GROUP);
    readSharedProperties(v, *this);
}

// Takes far less than the list packet: gain, gliss style and the shared properties. The instrument
// id in such a packet is not read, so it cannot replace the one from a list packet.
void UI_instrument_entry::readInstrumentPacket(const Core_packet& packet)
{
    const Core_packet_view v(packet);
    readFloat(v, PROP_TRACK_GAIN, m_track_gain);
    readEnum(v, PROP_GLISS_STYLE, m_gliss_style);
    readSharedProperties(v, *this);
}

void UI_instrument_entry::readPresetPackets(const Core_packet_list& packets)
{
    // The defaults come before the walk so that packets can override them: the link becomes 6 with
    // a usable plug-in setting, and the gliss style follows whatever either instrument packet
    // carries.
    m_playback_link = kDefaultLink;
    m_mixer_group = unit_vector(u"Preset", u"Preset" + 6);
    m_gliss_style = kChromaticGliss;
    std::int32_t n = 0;
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        ++n;
        const Core_packet& p = node->m_packet;
        try {
            switch (p.type()) {
            case PACKET_PLUGIN_SETTING: {
                const Core_packet_view v(p);
                // An absent slot counts as none.
                std::uint32_t slot = UINT32_MAX;
                std::uint32_t id = 0;
                bool enabled = false;
                std::vector<std::uint8_t> data;
                // Everything goes into locals first, so a setting that fails to read or is turned
                // down below leaves the entry's plug-in fields alone.
                readUnsigned(v, PROP_PLUGIN_ID, id);
                readBytes(p, PROP_PLUGIN_DATA, data);
                readFlag(v, PROP_PLUGIN_ENABLED, enabled);
                readUnsigned(v, PROP_PLUGIN_SLOT, slot);
                // Only an enabled plug-in in slot 0 with an id and data counts. A missing enabled
                // flag leaves false and so turns the setting down too.
                if (slot != 0 || id == 0 || data.empty() || !enabled)
                    break;
                m_playback_link = kUserPresetLink;
                m_plugin_id = storedPluginId(id);
                m_plugin_data = std::move(data);
                // Parameters held from before do not carry over to the new plug-in data.
                m_plugin_params.clear();
                break;
            }
            case PACKET_LIST_INSTRUMENT:
                readListInstrumentPacket(p);
                break;
            case PACKET_INSTRUMENT:
                readInstrumentPacket(p);
                break;
            case PACKET_RULES: {
                const Core_packet_view v(p);
                ustring name = readText(v, PROP_RULES_NAME);
                ustring data = readText(v, PROP_RULES_DATA);
                // Name and data are taken only as a pair; a packet with just one of them keeps the
                // rules read earlier.
                if (!name.empty() && !data.empty()) {
                    m_rules_name = std::move(name);
                    m_rules_data = std::move(data);
                }
                break;
            }
            default:
                break;
            }
        } catch (const Core_packet_error& error) {
            logMessage(kLogErrors, u"Error: instrument preset packet %d passed over (%S)", n, error.what());
        }
    }
}
