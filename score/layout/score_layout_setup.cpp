// Score_layout set-up: from the document's "Layout control" packets, the
// handwriting view's layout, and the settings read from one packet.
#include "score/layout/score_layout.h"

#include "core/core_property_ids.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_document.h"
#include "score/document/score_layout_defaults.h"
#include "score/document/score_meta_lists.h"
#include "score/layout/score_layout_control_table.h"
#include "score/values/value_list.h"

#include <cstdint>
#include <vector>

namespace {

// What a set-up stores before it reads the document's packet.
constexpr float kSetupSpaceHeight = 5.0f;
constexpr float kSetupTabSpaceHeight = 6.0f;
constexpr float kSetupScreenViewFactor = 1.0f;
constexpr float kSetupPageWidth = 612.0f;
constexpr float kSetupPageHeight = 792.0f;

// Staff spaces after the widest staff title.
constexpr float kTitleGapSpaces = 1.5f;

constexpr char16_t kHandwritingName[] = u"handwriting";

// The ids are read unsigned and converted one by one to the signed type that part lists use. The
// read status is dropped, so a read that adds nothing gives an empty list.
std::vector<std::int32_t> readIdList(const Core_packet& packet, std::int32_t property)
{
    std::vector<std::uint32_t> ids;
    packet.getUInt32Vector(property, ids);
    return std::vector<std::int32_t>(ids.begin(), ids.end());
}

std::vector<std::int32_t> partIds(const Score_document& document)
{
    std::vector<std::int32_t> ids;
    for (const Score_part& part : document.partsVector())
        ids.push_back(static_cast<std::int32_t>(part.partId()));
    return ids;
}

// The metapart's "Glyphset control" packets, then its "Glyph define" packets.
Core_packet_list glyphPackets(const Score_meta_lists& lists)
{
    Core_packet_list packets;
    if (const Core_packet_list* controls = lists.findGroup(PACKET_GLYPHSET_CONTROL))
        packets.appendList(*controls);
    if (const Core_packet_list* defines = lists.findGroup(PACKET_GLYPH_DEFINE))
        packets.appendList(*defines);
    return packets;
}

// A read value, else for an absent property the row's read default.
template <typename T>
void readSetting(const Layout_setting& setting, T& member, T value, std::int32_t status, T read_default)
{
    // Any other outcome leaves member alone: a failed read, or an absent property in a row without
    // a read default. That is how values stored before the read, such as the space height of 5,
    // can survive it.
    if (status == kPacketOk)
        member = value;
    else if (status == kPacketNoValue && setting.has_read_default)
        member = read_default;
}

}  // namespace

// Driven by the settings table: each row gives a property, its kind and, except for text, the
// member to fill through a member pointer. What the method leaves untouched keeps its earlier
// value, so callers store presets before it and overrides after it.
void Score_layout::readLayoutControl(const Core_packet& packet)
{
    for (const Layout_setting& setting : layoutControlSettings()) {
        const std::int32_t property = setting.property;
        switch (setting.kind) {
        case Layout_setting_kind::Text: {
            ustring name;
            const std::int32_t status = packet.checkStatus(packet.getString(property, name), property);
            readSetting(setting, m_layout_name, std::move(name), status, ustring());
            break;
        }
        case Layout_setting_kind::Bool: {
            bool value = false;
            const std::int32_t status = packet.checkStatus(packet.getBool(property, value), property);
            // One numeric default column serves the non-text kinds; for a flag, any value but 0
            // means true.
            readSetting(setting, this->*setting.flag, value, status, setting.read_default != 0.0);
            break;
        }
        case Layout_setting_kind::Float: {
            float value = 0.0f;
            const std::int32_t status = packet.checkStatus(packet.getFloat(property, value), property);
            readSetting(setting, this->*setting.number, value, status, static_cast<float>(setting.read_default));
            break;
        }
        case Layout_setting_kind::UInt32: {
            std::uint32_t value = 0;
            const std::int32_t status = packet.checkStatus(packet.getUInt32(property, value), property);
            readSetting(setting, this->*setting.code, value, status, static_cast<std::uint32_t>(setting.read_default));
            break;
        }
        case Layout_setting_kind::Enum: {
            std::uint16_t value = 0;
            const std::int32_t status = packet.checkStatus(packet.getEnumCode(property, value), property);
            // readSetting deduces a single T from the member, the value and the default, so the
            // 16-bit code must be widened first or the call would not compile.
            readSetting(setting, this->*setting.code, std::uint32_t{value}, status,
                        static_cast<std::uint32_t>(setting.read_default));
            break;
        }
        }
    }
}

// Works from spaceSize() and m_glyphset_id as they are at the call, so it has to follow the steps
// that store the layout's sizes. The two sets differ only in the flag, true for the small one.
void Score_layout::buildGlyphsets(const Core_packet_list& glyph_packets)
{
    const auto id = static_cast<std::int32_t>(m_glyphset_id);
    readGlyphset(m_glyphset, spaceSize(), false, id, glyph_packets);
    readGlyphset(m_small_glyphset, spaceSize(), true, id, glyph_packets);
}

// The lists are read before the other overload takes the lock, and they live until it returns.
void Score_layout::setupFromDocument(Score_document& document, bool includeHidden, bool forceDown)
{
    Score_meta_lists lists;
    lists.readMetaPacketLists(document);
    setupFromDocument(document, lists, includeHidden, forceDown);
}

// Order matters here: presets, then the packet's settings, then what is derived from them (glyph
// sets, titles, gap), then the part list and finally the chord diagrams, which walk that list.
void Score_layout::setupFromDocument(Score_document& document, const Score_meta_lists& lists, bool includeHidden,
                                     bool forceDown)
{
    const Score_layout_lock held = lock(kLockReadLayoutParams);
    // These five are stored before the lists are checked, so they are reset even when the layout
    // has no entry and the method returns early.
    m_space_height = kSetupSpaceHeight;
    m_tab_space_height = kSetupTabSpaceHeight;
    m_screen_view_factor = kSetupScreenViewFactor;
    m_page_width = kSetupPageWidth;
    m_page_height = kSetupPageHeight;

    const Score_meta_layout* entry = lists.getLayoutControl(static_cast<std::int32_t>(m_layout_index));
    const Score_meta_layout* first = lists.getLayoutControl(0);
    // The first layout is required even for another index, since its text styles are a base for
    // the others. On this return, members other than the five presets stay as they were.
    if (entry == nullptr || first == nullptr)
        return;

    Core_packet packet = entry->m_layout_control;
    // Set before readLayoutControl runs, so the forced mode is read in the same way as a stored
    // one.
    if (forceDown)
        packet.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_DOWN);
    m_page_texts = entry->m_page_texts;

    // Later styles override earlier ones: the glyph set's, the first
    // layout's, the layout's own.
    m_text_styles.clear();
    // The glyph set id comes straight from the packet because its settings are read into the
    // members only further down.
    loadGlyphset(getGlyphsetId(packet), m_text_styles);
    // For index 0 the entry is the first layout itself, and its styles would be appended twice.
    if (m_layout_index != 0)
        m_text_styles.appendList(first->m_text_styles);
    m_text_styles.appendList(entry->m_text_styles);

    readLayoutControl(packet);
    buildGlyphsets(glyphPackets(lists));
    // A part layout only keeps the title packets and marks them pending; ensureStaffTitles builds
    // the titles on demand. Old titles are cleared at once so that none from an earlier set-up
    // remain. Other layouts build here, which also resets the pending flag.
    if (m_part_layout) {
        m_staff_titles.clear();
        m_staff_titles_measured = false;
        m_pending_staff_titles = entry->m_staff_titles;
        m_staff_titles_pending = true;
    } else {
        buildStaffTitles(document, entry->m_staff_titles);
    }

    const Score_part* shown = m_part_layout ? document.findPart(static_cast<std::int32_t>(m_part_id)) : nullptr;
    // A part layout whose part is not found falls back to the layout name, which readLayoutControl
    // must have read by now.
    m_title = shown != nullptr ? shown->partName() : m_layout_name;
    // With a space size of 5 the gap is 1.5 * 5 = 7.5.
    m_title_gap = kTitleGapSpaces * spaceSize();

    if (m_part_layout) {
        m_part_list = {static_cast<std::int32_t>(m_part_id)};
    } else {
        m_part_list = partIds(document);
        // includeHidden skips only the removal; the packet's part order is applied in both cases.
        if (!includeHidden)
            removeListedValues(m_part_list, readIdList(packet, PROP_PART_HIDDEN));
        sortByReferenceOrder(m_part_list, readIdList(packet, PROP_PART_ORDER));
    }

    // One part needs no bracket, unless the packet asks for one.
    if (m_part_list.size() == 1) {
        // readLayoutControl may already have put a read default into this member. The second read
        // separates a value really present in the packet, which is kept, from such a default,
        // which gives way to none. An empty or longer part list skips this block.
        m_show_brackets = ENUM_SHOW_BRACKETS_NONE;
        std::uint16_t code = 0;
        if (packet.checkStatus(packet.getEnumCode(PROP_SHOW_BRACKETS, code), PROP_SHOW_BRACKETS) == kPacketOk)
            m_show_brackets = code;
    }

    rebuildChordDiagrams(document);
}

// Must run after readLayoutControl, whose values it replaces, and before buildGlyphsets, so that
// the glyph sets are built with the layout's final sizes.
void Score_layout::applyHandwritingDefaults()
{
    m_space_height = 20.0f;
    m_tab_space_height = 20.0f;
    m_screen_view_factor = 1.0f;
    m_page_mode = kPageModeContinuous;
    m_left_margin = 0.0f;
    m_right_margin = 0.0f;
    m_top_margin = 0.0f;
    m_first_page_margin = 0.0f;
    m_bottom_margin = 0.0f;
    m_gutter_margin = 0.0f;
    m_continuous_inset = 5.0f;
    m_systitle_first = ENUM_SYSTITLE_FIRST_NONE;
    m_systitle_following = ENUM_SYSTITLE_FIRST_NONE;
    m_measure_numbering = ENUM_MEASURE_NUMBERING_EACH_MEASURE;
    m_measnum_side = ENUM_MEASNUM_STAFF_SIDE_ABOVE;
    m_staff_bounds_pad = 0.0f;
    m_video_staff_views = ENUM_VIDEO_STAFF_VIEWS_NONE;
    m_show_summary_chords = ENUM_SHOW_SUMMARY_CHORDS_NONE;
}

// Takes its settings from layout 0, whatever m_layout_index says. Unlike the document set-up it
// drops the page texts, keeps hidden parts in the list and leaves staff titles and chord diagrams
// as they are.
void Score_layout::setupHandwritingLayout(Score_document& document)
{
    const Score_layout_lock held = lock(kLockReadLayoutParams);
    Score_meta_lists lists;
    lists.readMetaPacketLists(document);
    const Score_meta_layout* first = lists.getLayoutControl(0);
    if (first == nullptr)
        return;

    const Core_packet& packet = first->m_layout_control;
    m_page_texts.clear();
    m_text_styles.clear();
    loadGlyphset(getGlyphsetId(packet), m_text_styles);
    readLayoutControl(packet);
    applyHandwritingDefaults();
    buildGlyphsets(glyphPackets(lists));
    // Stored after readLayoutControl, which would otherwise put the packet's layout name back.
    m_layout_name = kHandwritingName;
    m_title = kHandwritingName;
    m_part_list = partIds(document);
    sortByReferenceOrder(m_part_list, readIdList(packet, PROP_PART_ORDER));
}
