#include "graphics/glyphsets/canvas_glyphsets.h"

#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_fonts.h"
#include "graphics/glyphsets/canvas_glyphset_styles.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "text/text_convert.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <tuple>

namespace {

constexpr std::int32_t kBuiltinGlyphsets[] = {kGlyphsetDefault, kGlyphsetDidod, kGlyphsetJazz};

struct Metric {
    std::int32_t property;
    float Canvas_glyphset::*member;
    bool scaled;
};

constexpr Metric kMetrics[] = {
    {PROP_MEAS_START_SPACE, &Canvas_glyphset::m_meas_start_space, false},
    {PROP_MEAS_END_SPACE, &Canvas_glyphset::m_meas_end_space, false},
    {PROP_EMPTY_MEASURE_WIDTH, &Canvas_glyphset::m_empty_measure_width, false},
    {PROP_MINIMUM_TAB_WIDTH, &Canvas_glyphset::m_minimum_tab_width, false},
    {PROP_SYSTEM_START_SPACE, &Canvas_glyphset::m_system_start_space, false},
    {PROP_STAFFLINE_THICKNESS, &Canvas_glyphset::m_staffline_thickness, true},
    {PROP_TABLINE_THICKNESS, &Canvas_glyphset::m_tabline_thickness, true},
    {PROP_BARLINE_THICKNESS, &Canvas_glyphset::m_barline_thickness, true},
    {PROP_THICKLINE_THICKNESS, &Canvas_glyphset::m_thickline_thickness, true},
    {PROP_THICKLINE_GAP, &Canvas_glyphset::m_thickline_gap, true},
    {PROP_REPEAT_DOT_GAP, &Canvas_glyphset::m_repeat_dot_gap, true},
    {PROP_REPEAT_DOT_THICKNESS, &Canvas_glyphset::m_repeat_dot_thickness, true},
    {PROP_ENDING_THICKNESS, &Canvas_glyphset::m_ending_thickness, true},
    {PROP_STEM_THICKNESS, &Canvas_glyphset::m_stem_thickness, true},
    {PROP_LEDGER_LINE_LEFT, &Canvas_glyphset::m_ledger_line_left, true},
    {PROP_LEDGER_LINE_RIGHT, &Canvas_glyphset::m_ledger_line_right, true},
    {PROP_DOT_X_FROM_NOTE, &Canvas_glyphset::m_dot_x_from_note, true},
    {PROP_DOT_X_FROM_DOT, &Canvas_glyphset::m_dot_x_from_dot, true},
    {PROP_DOT_Y_FROM_LINE, &Canvas_glyphset::m_dot_y_from_line, true},
    {PROP_DOT_Y_FROM_SPACE, &Canvas_glyphset::m_dot_y_from_space, true},
    {PROP_DOT_DIAMETER, &Canvas_glyphset::m_dot_diameter, true},
    {PROP_BEAM_THICKNESS, &Canvas_glyphset::m_beam_thickness, true},
    {PROP_BEAM_SPACING, &Canvas_glyphset::m_beam_spacing, true},
    {PROP_FLAG_EXTENSION, &Canvas_glyphset::m_flag_extension, true},
    {PROP_TUPLET_THICKNESS, &Canvas_glyphset::m_tuplet_thickness, false},
    {PROP_TUPLET_NOTCH, &Canvas_glyphset::m_tuplet_notch, false},
    {PROP_TUPLET_DISTANCE, &Canvas_glyphset::m_tuplet_distance, false},
    {PROP_ENDING_NOTCH, &Canvas_glyphset::m_ending_notch, false},
    {PROP_HAIRPIN_THICKNESS, &Canvas_glyphset::m_hairpin_thickness, false},
    {PROP_HAIRPIN_MIN_HEIGHT, &Canvas_glyphset::m_hairpin_min_height, false},
    {PROP_HAIRPIN_MAX_HEIGHT, &Canvas_glyphset::m_hairpin_max_height, false},
    {PROP_TEXT_BORDER_THICKNESS, &Canvas_glyphset::m_text_border_thickness, false},
    {PROP_TEXT_BORDER_PADDING, &Canvas_glyphset::m_text_border_padding, false},
    {PROP_SLIDE_THICKNESS, &Canvas_glyphset::m_slide_thickness, false},
    {PROP_BEND_THICKNESS, &Canvas_glyphset::m_bend_thickness, false},
};

struct Glyph_metric {
    std::int32_t property;
    float Canvas_glyph_define::*member;
};

constexpr Glyph_metric kGlyphMetrics[] = {
    {PROP_X_OFFSET, &Canvas_glyph_define::m_x_offset},
    {PROP_Y_OFFSET, &Canvas_glyph_define::m_y_offset},
    {PROP_LEFT_EXTENT, &Canvas_glyph_define::m_left_extent},
    {PROP_RIGHT_EXTENT, &Canvas_glyph_define::m_right_extent},
    {PROP_ABOVE_EXTENT, &Canvas_glyph_define::m_above_extent},
    {PROP_BELOW_EXTENT, &Canvas_glyph_define::m_below_extent},
    {PROP_X_TO_CENTER, &Canvas_glyph_define::m_x_to_center},
    {PROP_X_TO_RIGHT, &Canvas_glyph_define::m_x_to_right},
    {PROP_X_TO_TUCKED, &Canvas_glyph_define::m_x_to_tucked},
    {PROP_Y_TO_STEM, &Canvas_glyph_define::m_y_to_stem},
};

using Shared_list = std::shared_ptr<const Core_packet_list>;

// The process-wide map of built-in sets: read by any thread (the layouts of
// every window), written when a set is first loaded.
struct Loaded_glyphsets {
    std::shared_mutex mutex;
    std::map<std::int32_t, Shared_list> lists;
    // Held while a set is read, so that a thread which needs a set another
    // is reading waits for it instead of reading it again.
    std::mutex reading;
    // The sets' text styles read from their copies (null: no usable copy),
    // for the sets not read whole; and the lock held while one is read.
    std::map<std::int32_t, Shared_list> styles;
    std::mutex reading_styles;
};

Loaded_glyphsets& loaded()
{
    static Loaded_glyphsets sets;
    return sets;
}

// Null for an id without a file; an empty list when the file cannot be read.
Shared_list readGlyphsetFile(std::int32_t glyphset_id)
{
    ustring name;
    if (!glyphsetFileName(glyphset_id, name))
        return nullptr;
    const std::filesystem::path path = graphicsDataFolder() / kGlyphsetsFolderName / toUtf8(name);
    auto list = std::make_shared<Core_packet_list>();
    Core_storage storage;
    storage.readShippedPacketFile(utf8StringToWide(path.string()), *list);
    return list;
}

// The list of the id, reading and storing it on first use.
Shared_list glyphsetList(std::int32_t glyphset_id)
{
    Loaded_glyphsets& sets = loaded();
    {
        std::shared_lock<std::shared_mutex> lock(sets.mutex);
        if (auto it = sets.lists.find(glyphset_id); it != sets.lists.end())
            return it->second;
    }
    std::lock_guard<std::mutex> reading(sets.reading);
    {
        std::shared_lock<std::shared_mutex> lock(sets.mutex);
        if (auto it = sets.lists.find(glyphset_id); it != sets.lists.end())
            return it->second;
    }
    Shared_list list = readGlyphsetFile(glyphset_id);
    if (!list)
        return nullptr;
    std::unique_lock<std::shared_mutex> lock(sets.mutex);
    // loadAllGlyphsets may have stored it meanwhile; the first one stays.
    return sets.lists.emplace(glyphset_id, std::move(list)).first->second;
}

// The set's text styles from their copy; null when the whole set is read
// already (it holds them) or there is no usable copy.
Shared_list glyphsetStyles(std::int32_t glyphset_id)
{
    Loaded_glyphsets& sets = loaded();
    const auto stored = [&](Shared_list& found) {
        std::shared_lock<std::shared_mutex> lock(sets.mutex);
        if (sets.lists.count(glyphset_id) != 0) {
            found = nullptr;
            return true;
        }
        auto it = sets.styles.find(glyphset_id);
        if (it == sets.styles.end())
            return false;
        found = it->second;
        return true;
    };
    Shared_list found;
    if (stored(found))
        return found;
    std::lock_guard<std::mutex> reading(sets.reading_styles);
    if (stored(found))
        return found;
    ustring name;
    if (!glyphsetFileName(glyphset_id, name))
        return nullptr;
    auto styles = std::make_shared<Core_packet_list>();
    if (!readGlyphsetStylesCopy(graphicsDataFolder() / kGlyphsetsFolderName / toUtf8(name), *styles))
        styles = nullptr;
    std::unique_lock<std::shared_mutex> lock(sets.mutex);
    return sets.styles.emplace(glyphset_id, std::move(styles)).first->second;
}

bool smallFlagOf(const Core_packet& packet)
{
    bool small = false;
    packet.checkStatus(packet.getBool(PROP_SMALL_GLYPHSET, small), PROP_SMALL_GLYPHSET);
    return small;
}

void readControl(Canvas_glyphset& set, const Core_packet& packet)
{
    std::vector<float> table;
    if (packet.checkStatus(packet.getFloatVector(PROP_SPACING_TABLE, table), PROP_SPACING_TABLE) == kPacketOk) {
        set.m_spacing_table = std::move(table);
    }
    for (const Metric& metric : kMetrics) {
        packet.checkStatus(packet.getFloat(metric.property, set.*metric.member), metric.property);
    }
    packet.checkStatus(packet.getBool(PROP_STEM_ROUNDED, set.m_stem_rounded), PROP_STEM_ROUNDED);
}

void readDefine(Canvas_glyphset& set, const Core_packet& packet, float factor)
{
    std::uint16_t id = 0;
    if (packet.checkStatus(packet.getEnumCode(PROP_GLYPH_ID, id), PROP_GLYPH_ID) != kPacketOk)
        return;
    Canvas_glyph_define glyph;
    glyph.m_glyph_id = id;
    packet.checkStatus(packet.getString(PROP_GLYPH_TEXT, glyph.m_glyph_text), PROP_GLYPH_TEXT);
    readFontFromPacket(glyph.m_font, packet);
    glyph.m_font.m_font_size *= factor;
    for (const Glyph_metric& metric : kGlyphMetrics) {
        packet.checkStatus(packet.getFloat(metric.property, glyph.*metric.member), metric.property);
        glyph.*metric.member *= factor;
    }
    set.m_glyphs[id] = std::move(glyph);
}

// Records read from a built-in set, by set and size, at the design staff
// space: every layout and staff size of a score scales the same record, and
// reading one walks every glyph's properties. Entries hold their list, so a
// list read again after clearLoadedGlyphsets never meets an old entry. Any thread.
struct Read_key {
    const Core_packet_list* list;
    bool small;
    bool operator<(const Read_key& other) const { return std::tie(list, small) < std::tie(other.list, other.small); }
};
struct Read_entry {
    Shared_list list;
    Canvas_glyphset set;  // nothing scaled
    // Whether the set defines the fallback glyph; the built-in one is never scaled.
    bool defines_fallback = false;
    // The list's glyph set packets, by type.
    std::shared_ptr<const std::vector<const Core_packet*>> packets;
    // The glyphs at the factor last asked for, shared by every record read
    // at it (0: none yet).
    float scaled_factor = 0.0f;
    Canvas_glyph_table scaled;
};
// A full table starts over.
constexpr std::size_t kMaxReadGlyphsets = 32;

struct Read_glyphsets {
    std::mutex mutex;
    std::map<Read_key, Read_entry> entries;
    // Held while a record of the size (normal, small) is read, so that a
    // thread which needs one another is reading waits for it instead of
    // reading it again.
    std::mutex reading[2];
};

Read_glyphsets& readGlyphsets()
{
    static Read_glyphsets read;
    return read;
}

}  // namespace

int loadAllGlyphsets()
{
    int read = 0;
    for (std::int32_t id : kBuiltinGlyphsets) {
        Shared_list list = readGlyphsetFile(id);
        if (!list || list->empty())
            continue;
        std::unique_lock<std::shared_mutex> lock(loaded().mutex);
        loaded().lists[id] = std::move(list);
        ++read;
    }
    return read;
}

bool loadGlyphset(std::int32_t glyphset_id, Core_packet_list& out)
{
    if (const Shared_list styles = glyphsetStyles(glyphset_id)) {
        for (const Core_packet_node* node = styles->firstNode(); node != styles->endNode(); node = node->m_next)
            out.pushBack(node->m_packet);
        return true;
    }
    Shared_list list = glyphsetList(glyphset_id);
    if (!list)
        return false;
    const Core_packet_node* end = list->endNode();
    for (const Core_packet_node* node = list->firstNode(); node != end; node = node->m_next) {
        if (node->m_packet.type() == PACKET_TEXT_STYLE)
            out.pushBack(node->m_packet);
    }
    return true;
}

void clearLoadedGlyphsets()
{
    {
        std::unique_lock<std::shared_mutex> lock(loaded().mutex);
        loaded().lists.clear();
        loaded().styles.clear();
    }
    std::lock_guard<std::mutex> lock(readGlyphsets().mutex);
    readGlyphsets().entries.clear();
}

namespace {

bool isGlyphsetPacket(const Core_packet& packet)
{
    return packet.type() == PACKET_GLYPHSET_CONTROL || packet.type() == PACKET_GLYPH_DEFINE;
}

// Reads the list's packets of the size into set.
void walkGlyphsetPackets(Canvas_glyphset& set, float factor, bool small, const Core_packet_list& list)
{
    const Core_packet_node* end = list.endNode();
    for (const Core_packet_node* node = list.firstNode(); node != end; node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (!isGlyphsetPacket(packet))
            continue;
        if (smallFlagOf(packet) != small)
            continue;
        if (packet.type() == PACKET_GLYPHSET_CONTROL) {
            readControl(set, packet);
        } else {
            readDefine(set, packet, factor);
        }
    }
}

// The set's "Glyphset control" packets, then its "Glyph define" packets, each
// in list order: the order in which a layout hands a document's copy over.
std::vector<const Core_packet*> glyphsetPacketsByType(const Core_packet_list& list)
{
    std::vector<const Core_packet*> packets;
    for (std::int32_t type : {PACKET_GLYPHSET_CONTROL, PACKET_GLYPH_DEFINE}) {
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            if (node->m_packet.type() == type)
                packets.push_back(&node->m_packet);
        }
    }
    return packets;
}

// True when the list holds just these glyph set packets, in this order.
// Reading them again over a record read from them changes nothing: controls
// and definitions fill apart, the last packet of each winning both times.
bool holdsSamePackets(const Core_packet_list& list, const std::vector<const Core_packet*>& packets)
{
    std::size_t next = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (!isGlyphsetPacket(node->m_packet))
            continue;
        if (next == packets.size() || !(node->m_packet == *packets[next]))
            return false;
        ++next;
    }
    return next == packets.size();
}

// Glyph sizes and metrics as a walk at this factor reads them: a value read
// at the design space times the factor is the value read at the factor.
void scaleGlyphs(Canvas_glyphset& set, float factor, bool defines_fallback)
{
    for (auto& [id, glyph] : set.m_glyphs.own()) {
        if (id == kGlyphFallbackId && !defines_fallback)
            continue;
        glyph.m_font.m_font_size *= factor;
        for (const Glyph_metric& metric : kGlyphMetrics)
            glyph.*metric.member *= factor;
    }
}

// The built-in set's part of the record, before the scaling of the control
// metrics: from the table when it was read before, else read and stored.
Canvas_glyphset builtinPart(const Shared_list& builtin, float factor, bool small,
                            std::shared_ptr<const std::vector<const Core_packet*>>& packets)
{
    Read_glyphsets& read = readGlyphsets();
    const Read_key key{builtin.get(), small};
    Canvas_glyphset set;
    bool defines_fallback = false;
    bool scaled = false;
    const auto stored = [&] {
        std::lock_guard<std::mutex> lock(read.mutex);
        auto it = read.entries.find(key);
        if (it == read.entries.end())
            return false;
        packets = it->second.packets;
        set = it->second.set;
        defines_fallback = it->second.defines_fallback;
        if (it->second.scaled_factor == factor && !it->second.scaled.empty()) {
            set.m_glyphs = it->second.scaled;
            scaled = true;
        }
        return true;
    };
    if (!stored()) {
        std::lock_guard<std::mutex> reading(read.reading[small ? 1 : 0]);
        if (!stored()) {
            walkGlyphsetPackets(set, 1.0f, small, *builtin);
            defines_fallback = set.m_glyphs.count(kGlyphFallbackId) != 0;
            if (!defines_fallback) {
                Canvas_glyphset fallback;
                initGlyphset(fallback);
                set.m_glyphs.emplace(kGlyphFallbackId, fallback.m_glyphs.at(kGlyphFallbackId));
            }
            packets = std::make_shared<const std::vector<const Core_packet*>>(glyphsetPacketsByType(*builtin));
            std::lock_guard<std::mutex> lock(read.mutex);
            if (read.entries.size() >= kMaxReadGlyphsets)
                read.entries.clear();
            read.entries.emplace(key, Read_entry{builtin, set, defines_fallback, packets, 0.0f, {}});
        }
    }
    // At the design space every value reads as stored: the shared table serves.
    if (scaled || factor == 1.0f)
        return set;
    scaleGlyphs(set, factor, defines_fallback);
    std::lock_guard<std::mutex> lock(read.mutex);
    if (auto it = read.entries.find(key); it != read.entries.end()) {
        it->second.scaled_factor = factor;
        it->second.scaled = set.m_glyphs;
    }
    return set;
}

}  // namespace

void readGlyphset(Canvas_glyphset& set, float space, bool small, std::int32_t glyphset_id,
                  const Core_packet_list& document_packets)
{
    const float factor = space / kGlyphsetDesignSpace;
    // The shared list is walked in place: it never changes once stored.
    if (const Shared_list builtin = glyphsetList(glyphset_id)) {
        std::shared_ptr<const std::vector<const Core_packet*>> packets;
        set = builtinPart(builtin, factor, small, packets);
        // A document's copy of the built-in set reads as the set itself.
        if (!holdsSamePackets(document_packets, *packets))
            walkGlyphsetPackets(set, factor, small, document_packets);
    } else {
        initGlyphset(set);
        walkGlyphsetPackets(set, factor, small, document_packets);
    }
    for (const Metric& metric : kMetrics) {
        if (metric.scaled)
            set.*metric.member *= factor;
    }
}

void readGlyphsetRecordAhead(std::int32_t glyphset_id, bool small)
{
    if (const Shared_list builtin = glyphsetList(glyphset_id)) {
        std::shared_ptr<const std::vector<const Core_packet*>> packets;
        builtinPart(builtin, 1.0f, small, packets);
    }
}
