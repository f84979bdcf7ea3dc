// Defaults of new layouts, the device layouts and the named layouts.
#include "score/document/score_layout_defaults.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score_tools/score_glyphset_ids.h"
#include "score_tools/score_text_helpers.h"
#include "util/name_tables.h"

#include <array>

namespace {

// Part counts from which a full layout gets smaller staves, numbers every
// measure, and takes the larger letter sizes.
constexpr std::uint32_t kMediumScoreParts = 4;
constexpr std::uint32_t kLargeScoreParts = 8;
constexpr std::uint32_t kLegalSizeParts = 10;
constexpr std::uint32_t kTabloidSizeParts = 15;

constexpr std::uint32_t kLeadsheetSystemMeasures = 4;

// A row of page geometry: appendDeviceLayout writes each length unchanged as a float property of
// the layout packet, and title stands in for the null text of kDeviceTexts.
struct Device_layout {
    ustring_view name;
    float width, height;
    float space_height, tab_space_height;
    float left, right, first_page, top, bottom;
    float system_spacing;
    const char16_t* title;
};

// The rows are filled by position, so a change to the member order of Device_layout must be made
// in both. For kIpad, 774 by 864 is the page, 6 and 9 are the two space heights, then come left
// 10, right 45, first page 144, top 10, bottom 10 and system spacing 2.
constexpr Device_layout kIpad = {layoutNameIPad, 774, 864, 6, 9, 10, 45, 144, 10, 10, 2, u"~Title"};
constexpr Device_layout kIphone = {layoutNameIPhone, 432, 576, 4, 12, 5, 10, 144, 10, 5, 2, u"Title"};

// One page text of a device layout; a size or horizontal padding of 0 is not set.
struct Device_text {
    const char16_t* text;  // null: the device's title
    float size;
    std::uint16_t style;
    std::uint16_t horizontal, vertical;
    float padding_horizontal, padding_vertical;
    std::uint16_t first_page;
    bool page_numbering;
};

// The three headings hang from the top of the first page at paddings 40, 76 and 102, one below the
// other. The page number sits at the bottom and skips the first page, so it does not appear
// together with them.
constexpr std::array<Device_text, 4> kDeviceTexts = {{
    {nullptr, 33, kStyleTitle, ENUM_HORZ_ANCHOR_CENTER, ENUM_VERT_ANCHOR_TOP, 0, 40, ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY,
     false},
    {u"Subtitle", 22, kStyleSubtitle, ENUM_HORZ_ANCHOR_CENTER, ENUM_VERT_ANCHOR_TOP, 0, 76,
     ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY, false},
    {u"Composer", 15, kStyleCredit, ENUM_HORZ_ANCHOR_RIGHT, ENUM_VERT_ANCHOR_TOP, 45, 102,
     ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY, false},
    {u"#", 0, kStylePageNumbers, ENUM_HORZ_ANCHOR_CENTER, ENUM_VERT_ANCHOR_BOTTOM, 0, 24,
     ENUM_SHOW_ON_FIRST_SKIP_FIRST_PAGE, true},
}};

void setPageSize(Core_packet& packet, float width, float height)
{
    packet.setFloat(PROP_PAGE_WIDTH, width);
    packet.setFloat(PROP_PAGE_HEIGHT, height);
}

// Fills the packet with the ordinary defaults first and then overwrites what the device changes,
// so that order must stay. What is not overwritten, such as the glyph set, system titles, brackets
// and barlines, remains that of a full layout.
void appendDeviceLayout(Core_packet_list& packets, const Device_layout& device)
{
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    // With one part the defaults number measures at the start of systems, which the device keeps;
    // the letter page and the space height of 5.0 are replaced below.
    setDefaultLayoutProperties(layout, 1, true, false);
    layout.setString(PROP_LAYOUT_NAME, device.name);
    setPageSize(layout, device.width, device.height);
    layout.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_DOWN);
    layout.setFloat(PROP_SPACE_HEIGHT, device.space_height);
    layout.setFloat(PROP_TAB_SPACE_HEIGHT, device.tab_space_height);
    layout.setFloat(PROP_LEFT_MARGIN, device.left);
    layout.setFloat(PROP_RIGHT_MARGIN, device.right);
    layout.setFloat(PROP_FIRST_PAGE_MARGIN, device.first_page);
    layout.setFloat(PROP_TOP_MARGIN, device.top);
    layout.setFloat(PROP_BOTTOM_MARGIN, device.bottom);
    layout.setFloat(PROP_SYSTEM_SPACING, device.system_spacing);
    layout.setFloat(PROP_STAFF_BOUNDS_PAD, 0.0f);
    // The layout must go in ahead of its texts: Score_meta_lists gives a page text to the nearest
    // layout before it.
    packets.pushBack(layout);

    for (const Device_text& entry : kDeviceTexts) {
        Core_packet text(PACKET_PAGE_TEXT);
        text.setString(PROP_PAGE_TEXT, entry.text != nullptr ? entry.text : device.title);
        // The zeros are literals in the table, so the exact comparison is reliable. The page
        // number row has size 0 and gets no font size property.
        if (entry.size != 0)
            text.setFloat(PROP_FONT_SIZE, entry.size);
        text.setEnumCode(PROP_STYLE_ID, entry.style);
        text.setEnumCode(PROP_HORZ_ANCHOR, entry.horizontal);
        text.setEnumCode(PROP_VERT_ANCHOR, entry.vertical);
        if (entry.padding_horizontal != 0)
            text.setFloat(PROP_PADDING_HORIZONTAL, entry.padding_horizontal);
        text.setFloat(PROP_PADDING_VERTICAL, entry.padding_vertical);
        text.setEnumCode(PROP_SHOW_ON_FIRST, entry.first_page);
        if (entry.page_numbering)
            text.setBool(PROP_IS_PAGE_NUMBERING, true);
        packets.pushBack(text);
    }
}

}  // namespace

// Writes only the properties named here and does not clear the packet, so a caller that wants
// other values sets them after this call.
void setDefaultLayoutProperties(Core_packet& packet, std::uint32_t part_count, bool letter_sizes, bool parts_layout)
{
    const bool full = !parts_layout;
    packet.setString(PROP_LAYOUT_NAME, full ? layoutNameFullScore : layoutNameParts);
    // Only a full layout shrinks with its parts: 3 parts give 5.0, 4 to 7 give 4.0, and 8 or more
    // give 3.0. The larger threshold is tested first because 8 parts would also pass the test for
    // 4.
    float space_height = 5.0f;
    if (full && part_count >= kLargeScoreParts)
        space_height = 3.0f;
    else if (full && part_count >= kMediumScoreParts)
        space_height = 4.0f;
    packet.setFloat(PROP_SPACE_HEIGHT, space_height);
    packet.setFloat(PROP_TAB_SPACE_HEIGHT, 6.0f);
    packet.setEnumCode(PROP_GLYPHSET_ID, kGlyphsetDidod);
    packet.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_DOWN);
    // With letter sizes, a full layout of 9 parts gets letter, 10 to 14 get legal (letter width,
    // longer page), and 15 or more get tabloid. A parts layout stays at letter for any count, and
    // without the flag the count plays no role.
    if (!letter_sizes)
        setPageSize(packet, kA4PageWidth, kA4PageHeight);
    else if (parts_layout || part_count < kLegalSizeParts)
        setPageSize(packet, kLetterPageWidth, kLetterPageHeight);
    else if (part_count < kTabloidSizeParts)
        setPageSize(packet, kLetterPageWidth, kLegalPageHeight);
    else
        setPageSize(packet, kTabloidPageWidth, kTabloidPageHeight);
    packet.setFloat(PROP_LEFT_MARGIN, 45.0f);
    packet.setFloat(PROP_RIGHT_MARGIN, 45.0f);
    packet.setFloat(PROP_FIRST_PAGE_MARGIN, 144.0f);
    packet.setFloat(PROP_TOP_MARGIN, 54.0f);
    packet.setFloat(PROP_BOTTOM_MARGIN, 45.0f);
    packet.setFloat(PROP_SYSTEM_SPACING, 3.0f);
    // Depends on part_count alone: up to 7 parts number the start of systems, 8 or more number
    // each measure.
    packet.setEnumCode(PROP_MEASURE_NUMBERING, part_count < kLargeScoreParts ? ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS
                                                                             : ENUM_MEASURE_NUMBERING_EACH_MEASURE);
    packet.setEnumCode(PROP_MEASNUM_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    packet.setFloat(PROP_MEASNUM_OFFSET, 10.0f);
    packet.setEnumCode(PROP_SYSTITLE_FIRST, ENUM_SYSTITLE_FIRST_PART_NAME);
    // The property for the following systems takes its codes from the same enumeration as the one
    // for the first system.
    packet.setEnumCode(PROP_SYSTITLE_FOLLOWING, ENUM_SYSTITLE_FIRST_PART_ABBR);
    // Replaces the two full-score titles just set, so this block has to come after them.
    if (parts_layout) {
        packet.setEnumCode(PROP_SYSTITLE_FIRST, ENUM_SYSTITLE_FIRST_PART_ABBR);
        packet.setEnumCode(PROP_SYSTITLE_FOLLOWING, ENUM_SYSTITLE_FIRST_NONE);
    }
    packet.setEnumCode(PROP_SHOW_BRACKETS, full ? ENUM_SHOW_BRACKETS_GROUPS : ENUM_SHOW_BRACKETS_NONE);
    if (full)
        packet.setEnumCode(PROP_SHOW_BARLINES, ENUM_SHOW_BARLINES_GROUPS);
    if (parts_layout)
        packet.setBool(PROP_PART_LAYOUT, true);
}

void makeIpadLayout(Core_packet_list& packets)
{
    appendDeviceLayout(packets, kIpad);
}

void makeIphoneLayout(Core_packet_list& packets)
{
    appendDeviceLayout(packets, kIphone);
}

// Edits the layout packets in place and adds none, so a header without layouts comes out
// unchanged.
void applyNamedLayout(Score_document& document, ustring_view layout_name)
{
    if (layout_name != kLeadsheetLayoutName)
        return;
    Core_packet_list& header = document.headerPackets();
    std::size_t layouts_seen = 0;
    // The count rises only for layout packets, so other kinds may stand between them; a third
    // layout keeps its values.
    for (Core_packet_node* node = header.firstNode(); node != header.endNode() && layouts_seen < 2;
         node = node->m_next) {
        Core_packet& layout = node->m_packet;
        if (layout.type() != PACKET_LAYOUT_CONTROL)
            continue;
        layout.setEnumCode(PROP_GLYPHSET_ID, kGlyphsetJazz);
        layout.setEnumCode(PROP_MEASURE_NUMBERING, ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS);
        layout.setEnumCode(PROP_SYSTITLE_FOLLOWING, ENUM_SYSTITLE_FIRST_NONE);
        // Only the first layout limits the measures of a system. Its first system shows
        // abbreviations from 2 parts on and no title for a single part; the second layout shows
        // none in either case.
        if (layouts_seen == 0) {
            layout.setUInt32(PROP_MAX_SYSTEM_MEASURES, kLeadsheetSystemMeasures);
            layout.setEnumCode(PROP_SYSTITLE_FIRST,
                               document.partCount() > 1 ? ENUM_SYSTITLE_FIRST_PART_ABBR : ENUM_SYSTITLE_FIRST_NONE);
        } else {
            layout.setEnumCode(PROP_SYSTITLE_FIRST, ENUM_SYSTITLE_FIRST_NONE);
        }
        ++layouts_seen;
    }
}

std::int32_t getGlyphsetId(const Core_packet& layout_control)
{
    // The default is put in beforehand and the status is not looked at, so a getter that leaves
    // code untouched yields the default.
    std::uint16_t code = static_cast<std::uint16_t>(kGlyphsetDefault);
    layout_control.getEnumCode(PROP_GLYPHSET_ID, code);
    return code;
}
