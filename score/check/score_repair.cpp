// Repair and upgrade after loading: the document packets, the metapart and
// each part, each in the order the steps depend on.
#include "score/check/score_repair.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/document/score_header.h"
#include "score/document/score_layout_defaults.h"
#include "score/document/score_meta_lists.h"
#include "score/document/score_uuid.h"
#include "score/maps/score_region_builders.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>

namespace {

// Packs four characters with the first in the top byte, so fcc("titl") is 0x7469746C. The array
// type counts the terminator, so a literal of any other length does not compile. Going through
// uint8_t keeps a character above 0x7F from sign-extending into the higher bytes.
constexpr std::uint32_t fcc(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Tempo assumed ahead of the first tempo packet, and for a tempo packet whose beats per minute
// cannot be read.
constexpr float kDefaultTempoBpm = 90.0F;

// The status of the read is dropped, so callers cannot tell an absent property from one that holds
// an empty string.
ustring stringValue(const Core_packet& packet, std::int32_t property_id)
{
    ustring value;
    packet.getString(property_id, value);
    return value;
}

// ---- A. document packets

void upgradePagePadding(Core_packet& text)
{
    if (!text.hasProperty(PROP_VERT_ANCHOR) || !text.hasProperty(PROP_HORZ_ANCHOR))
        return;
    if (text.hasProperty(PROP_PADDING_VERTICAL) && text.hasProperty(PROP_PADDING_HORIZONTAL))
        return;
    const bool bottom = readPacketEnumValue(text, PROP_VERT_ANCHOR) == fcc("bttm");
    const bool right = readPacketEnumValue(text, PROP_HORZ_ANCHOR) == fcc("rght");
    const float vertical = readPacketFloat(text, bottom ? PROP_PADDING_BOTTOM : PROP_PADDING_TOP).value_or(0.0F);
    const float horizontal = readPacketFloat(text, right ? PROP_PADDING_RIGHT : PROP_PADDING_LEFT).value_or(0.0F);
    // A zero is not written, so such a text passes the check above again on the next load. That
    // does no harm: the edge paddings are gone by then, both values read as zero, and a padding
    // stored earlier stays.
    if (vertical != 0.0F)
        text.setFloat(PROP_PADDING_VERTICAL, vertical);
    if (horizontal != 0.0F)
        text.setFloat(PROP_PADDING_HORIZONTAL, horizontal);
    for (const std::int32_t id : {PROP_PADDING_LEFT, PROP_PADDING_RIGHT, PROP_PADDING_TOP, PROP_PADDING_BOTTOM,
                                  PROP_CENTER_SHIFT, PROP_ALIGNMENT})
        text.removeProperty(id);
}

// Derives the metadata identifier from the style and leaves an existing identifier alone. Styles
// outside the table get none.
void upgradeMetadataId(Core_packet& text)
{
    if (text.hasProperty(PROP_METADATA_ID))
        return;
    // Each style maps to itself except "pgnm", which becomes "page".
    static const std::map<std::uint32_t, std::uint32_t> kStyleToMetadata = {
        {fcc("titl"), fcc("titl")}, {fcc("sbtl"), fcc("sbtl")}, {fcc("dedi"), fcc("dedi")}, {fcc("cred"), fcc("cred")},
        {fcc("ptnm"), fcc("ptnm")}, {fcc("cprt"), fcc("cprt")}, {fcc("date"), fcc("date")}, {fcc("pgnm"), fcc("page")}};
    // A text without a style looks up 0, which is not a key in the table, so it stays unchanged.
    const auto found = kStyleToMetadata.find(readPacketEnumValue(text, PROP_STYLE_ID).value_or(0));
    if (found != kStyleToMetadata.end())
        text.setEnum(PROP_METADATA_ID, found->second);
}

// Renames certain instrument ids, then derives the playback link from the resulting id. The order
// matters: 900 lies in the classic range, but is first renamed to 2900 and so gets BUILT_IN_3.
void upgradeInstrumentId(Core_packet& instrument)
{
    // Starting from BUILT_IN_3 makes an instrument without a link take the branch below, which
    // then writes one.
    std::uint16_t link = ENUM_PLAYBACK_LINK_BUILT_IN_3;
    instrument.getEnumCode(PROP_PLAYBACK_LINK, link);
    std::uint32_t id = 0;
    const bool has_id = instrument.getUInt32(PROP_INSTRUMENT_ID, id) == kPacketOk;
    static const std::map<std::uint32_t, std::uint32_t> kRenamed = {
        {98, 2900}, {900, 2900}, {690, 2690}, {902, 2710}, {2613, 2572}};
    const auto renamed = kRenamed.find(id);
    if (has_id && renamed != kRenamed.end()) {
        id = renamed->second;
        instrument.setUInt32(PROP_INSTRUMENT_ID, id);
    }
    // Only these three link values are recomputed; an instrument with any other link keeps it.
    if (link == ENUM_PLAYBACK_LINK_DEFAULT || link == ENUM_PLAYBACK_LINK_BUILT_IN_2 ||
        link == ENUM_PLAYBACK_LINK_BUILT_IN_3) {
        // An id of 101 is classic, while 680 and 2690 are not. An instrument without an id still
        // has 0 here and so counts as not classic.
        const bool classic = id >= 100 && id <= 999 && id != 680;
        instrument.setEnumCode(PROP_PLAYBACK_LINK,
                               classic ? ENUM_PLAYBACK_LINK_BUILT_IN_2 : ENUM_PLAYBACK_LINK_BUILT_IN_3);
    }
}

// Returns true only when the pickles were already complete and current on entry. After adding
// missing ones it still returns false, because the result describes what was found, not what is
// left behind.
bool upgradePickles(Score_document& document)
{
    Core_packet_list& header = document.headerPackets();
    std::uint32_t layouts = 0;
    // A set, so two pickles for the same layout count once when compared with the number of layout
    // controls.
    std::set<std::uint32_t> layout_ids;
    bool has_score = false;
    std::uint32_t version = 0;
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_LAYOUT_CONTROL)
            ++layouts;
        if (packet.type() != PACKET_PICKLE)
            continue;
        const std::uint32_t type = readPacketEnumValue(packet, PROP_PICKLE_TYPE).value_or(0);
        if (type == fcc("layt")) {
            std::uint32_t id = 0;
            packet.getUInt32(PROP_PICKLE_ID, id);
            layout_ids.insert(id);
        } else if (type == fcc("scor")) {
            has_score = true;
        }
        // Reset for each pickle, so one without a version counts as 0 and cannot inherit the
        // number of the pickle before it. After the loop this holds the version of the last pickle
        // in the header.
        version = 0;
        packet.getUInt32(PROP_PICKLE_VERSION, version);
    }
    if (layout_ids.size() == layouts && has_score && version == kCurrentPickleVersion)
        return true;
    Core_packet_list missing;
    if (!has_score) {
        Core_packet score(PACKET_PICKLE);
        score.setEnum(PROP_PICKLE_TYPE, fcc("scor"));
        missing.pushBack(score);
    }
    // Layout pickles are numbered from 0 in step with the layout controls. With three layouts and
    // pickles for 0 and 2, only a pickle for 1 is added.
    for (std::uint32_t k = 0; k < layouts; ++k) {
        if (layout_ids.count(k) != 0)
            continue;
        Core_packet layout(PACKET_PICKLE);
        layout.setEnum(PROP_PICKLE_TYPE, fcc("layt"));
        layout.setUInt32(PROP_PICKLE_ID, k);
        missing.pushBack(layout);
    }
    // Reached when nothing has to be added but the counts or the version still differ, for example
    // when the last pickle has another version number.
    if (missing.empty())
        return false;
    // Turns the insert index into a node by stepping from the front, stopping at the end of the
    // list if the index reaches that far.
    Core_packet_node* before = header.firstNode();
    for (std::size_t i = documentPacketInsertIndex(document, PACKET_PICKLE, false, 0);
         i > 0 && before != header.endNode(); --i)
        before = before->m_next;
    // Inserting each packet before the same fixed node keeps their order: the score pickle first,
    // then the layouts by rising id.
    for (Core_packet_node* node = missing.firstNode(); node != missing.endNode(); node = node->m_next)
        header.insertBefore(before, node->m_packet);
    return false;
}

// Brings layout names to the ones the later steps look for and makes sure an iPad and an iPhone
// layout exist.
void upgradeLayoutNames(Score_document& document)
{
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode();) {
        Core_packet& packet = node->m_packet;
        // An iPhone layout control that is not directly followed by a page text is dropped. If no
        // other iPhone layout remains, the code further down appends a newly made one.
        if (packet.type() == PACKET_LAYOUT_CONTROL && stringValue(packet, PROP_LAYOUT_NAME) == u"iPhone" &&
            (node->m_next == header.endNode() || node->m_next->m_packet.type() != PACKET_PAGE_TEXT)) {
            // The walk goes on from the node erase returns, as the erased one can no longer be
            // stepped from.
            node = header.erase(node);
            continue;
        }
        node = node->m_next;
    }
    bool has_ipad = false;
    bool has_iphone = false;
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_LAYOUT_CONTROL)
            continue;
        // A copy taken before the renaming, so the comparisons below all test the name as it was
        // loaded.
        const ustring name = stringValue(packet, PROP_LAYOUT_NAME);
        if (name == u"Default layout")
            packet.setString(PROP_LAYOUT_NAME, u"Full Score");
        else if (name == u"Part layout" || name == u"Part")
            packet.setString(PROP_LAYOUT_NAME, u"Parts");
        has_ipad = has_ipad || name == u"iPad";
        has_iphone = has_iphone || name == u"iPhone";
    }
    // Collected in a separate list first, so that the new page texts can be given their
    // identifiers without another walk over the whole header.
    Core_packet_list added;
    if (!has_ipad)
        makeIpadLayout(added);
    if (!has_iphone)
        makeIphoneLayout(added);
    // The new page texts get the identifiers the earlier step gives the
    // document's own, so the next load finds nothing left to upgrade.
    for (Core_packet_node* node = added.firstNode(); node != added.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_PAGE_TEXT)
            upgradeMetadataId(node->m_packet);
    }
    header.appendList(added);
}

struct Ipad_title {
    // Style that ties a Full Score page text to its counterpart in the iPad layout.
    std::uint32_t m_style;
    // An iPad text is overwritten only while it still reads exactly like this, which protects a
    // title the user has changed.
    const char16_t* m_default_text;
    float m_padding;
    float m_font_size;
};

// Page texts of the iPad layout that still show a default title take the
// Full Score's text, at the iPad's paddings and sizes.
void upgradeIpadTitles(Score_document& document)
{
    // Only these four styles are carried over; page texts of other styles are skipped.
    static const Ipad_title kTitles[] = {{fcc("titl"), u"Title", 40.0F, 33.0F},
                                         {fcc("sbtl"), u"Subtitle", 75.0F, 22.0F},
                                         {fcc("cred"), u"Composer", 102.0F, 15.0F},
                                         {fcc("date"), u"Date", 119.0F, 15.0F}};
    Core_packet_list& header = document.headerPackets();
    // List nodes do not know their position, so it is recorded here to let the second walk compare
    // places in the header.
    std::map<const Core_packet_node*, std::size_t> index;
    // SIZE_MAX stands for "not found". Only the first layout of each name is taken.
    std::size_t full = SIZE_MAX;
    std::size_t parts = SIZE_MAX;
    std::size_t ipad = SIZE_MAX;
    Core_packet_node* ipad_node = nullptr;
    std::size_t n = 0;
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next, ++n) {
        index[node] = n;
        if (node->m_packet.type() != PACKET_LAYOUT_CONTROL)
            continue;
        const ustring name = stringValue(node->m_packet, PROP_LAYOUT_NAME);
        if (name == u"Full Score" && full == SIZE_MAX)
            full = n;
        else if (name == u"Parts" && parts == SIZE_MAX)
            parts = n;
        else if (name == u"iPad" && ipad == SIZE_MAX) {
            ipad = n;
            ipad_node = node;
        }
    }
    if (ipad_node == nullptr || full == SIZE_MAX)
        return;
    // Sources lie after the Full Score control and before whichever of Parts and iPad comes first.
    // With Full Score at 3, Parts at 9 and iPad at 14, that is positions 4 to 8. A missing Parts
    // layout is SIZE_MAX, so the minimum falls to the iPad. If the iPad stands before the Full
    // Score, no position qualifies and nothing is copied.
    const std::size_t range_end = std::min(ipad, parts);
    std::set<std::uint32_t> done;
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_PAGE_TEXT)
            continue;
        if (index[node] <= full || index[node] >= range_end)
            break;
        const Core_packet& source = node->m_packet;
        const std::uint32_t style = readPacketEnumValue(source, PROP_STYLE_ID).value_or(0);
        const Ipad_title* title = nullptr;
        for (const Ipad_title& t : kTitles)
            title = t.m_style == style ? &t : title;
        // The first Full Score text of a style settles that style; later ones with the same style
        // are ignored, even if the first led to no change.
        if (title == nullptr || !done.insert(style).second)
            continue;
        Core_packet_node* first_text = nullptr;
        Core_packet_node* match = nullptr;
        // The page texts of the iPad layout run from its control to the next layout control or the
        // end of the header.
        for (Core_packet_node* after = ipad_node->m_next;
             after != header.endNode() && after->m_packet.type() != PACKET_LAYOUT_CONTROL; after = after->m_next) {
            if (after->m_packet.type() != PACKET_PAGE_TEXT)
                continue;
            // Remembered as the anchor for a subtitle that may have to be inserted after it.
            first_text = first_text != nullptr ? first_text : after;
            if (readPacketEnumValue(after->m_packet, PROP_STYLE_ID).value_or(0) == style) {
                match = after;
                break;
            }
        }
        const ustring text = stringValue(source, PROP_PAGE_TEXT);
        if (match != nullptr) {
            Core_packet& target = match->m_packet;
            const ustring current = stringValue(target, PROP_PAGE_TEXT);
            // When the Full Score itself still shows the default title, the two texts are equal
            // and the iPad text keeps its padding and font size as well.
            if (current != text && current == title->m_default_text) {
                target.setString(PROP_PAGE_TEXT, text);
                target.copyPropertyFrom(PROP_FONT_BOLD_OLD, source);
                target.copyPropertyFrom(PROP_FONT_ITALIC_OLD, source);
                target.setFloat(PROP_PADDING_VERTICAL, title->m_padding);
                target.setFloat(PROP_FONT_SIZE, title->m_font_size);
            }
        } else if (style == fcc("sbtl") && first_text != nullptr) {
            Core_packet copy = source;
            copy.setFloat(PROP_PADDING_VERTICAL, title->m_padding);
            copy.setFloat(PROP_FONT_SIZE, title->m_font_size);
            // The copy has no entry in the position index. The outer walk does not get as far as
            // the copy, since the page text in front of it lies beyond range_end and stops the
            // loop.
            header.insertBefore(first_text->m_next, copy);
        }
    }
}

// Fills in a default without touching a value the document already has, so repeated loads give the
// same result.
void setWhereAbsent(Core_packet& packet, std::int32_t property_id, std::uint32_t program_value)
{
    if (!packet.hasProperty(property_id))
        packet.setEnum(property_id, program_value);
}

// Works on the lists read out of the header, not on the header itself; the changes reach the
// document only when the caller writes the lists back.
void upgradeMetaLists(Score_meta_lists& lists)
{
    // Only the first layout named "Full Score" receives the bracket and barline defaults.
    bool full_score_seen = false;
    for (Score_meta_layout& layout : lists.m_layouts) {
        Core_packet& control = layout.m_layout_control;
        if (readPacketEnumValue(control, PROP_PAGE_MODE).value_or(0) == fcc("pgsy"))
            control.setEnum(PROP_PAGE_MODE, fcc("cont"));
        const ustring name = stringValue(control, PROP_LAYOUT_NAME);
        if (name == u"iPad") {
            // These four values are overwritten on every load, whatever the layout held. The
            // settings after them are filled in only where absent.
            control.setFloat(PROP_FIRST_PAGE_MARGIN, 144.0F);
            control.setFloat(PROP_MEASNUM_OFFSET, 12.0F);
            control.setFloat(PROP_PAGE_HEIGHT, 2880.0F);
            control.setFloat(PROP_RIGHT_MARGIN, 45.0F);
            setWhereAbsent(control, PROP_SYSTITLE_FIRST, fcc("abbr"));
            setWhereAbsent(control, PROP_SYSTITLE_ALIGNMENT, fcc("left"));
            if (!control.hasProperty(PROP_GUTTER_MARGIN))
                control.setFloat(PROP_GUTTER_MARGIN, 0.0F);
            if (!control.hasProperty(PROP_PRINT_CUE_NOTES))
                control.setBool(PROP_PRINT_CUE_NOTES, true);
            setWhereAbsent(control, PROP_SHOW_BRACKETS, fcc("chor"));
            setWhereAbsent(control, PROP_SHOW_BARLINES, fcc("chor"));
            setWhereAbsent(control, PROP_SHOW_SUMMARY_CHORDS, fcc("none"));
            setWhereAbsent(control, PROP_SHOW_SYSTEM_BREAKS, fcc("none"));
        } else if (name == u"Full Score" && !full_score_seen) {
            full_score_seen = true;
            setWhereAbsent(control, PROP_SHOW_BRACKETS, fcc("chor"));
            setWhereAbsent(control, PROP_SHOW_BARLINES, fcc("chor"));
        }
    }
    // The text styles of the individual layouts are dropped together with the shared ones. When
    // the shared list is empty, the styles of the layouts stay as they are.
    if (!lists.m_text_styles.empty()) {
        lists.m_text_styles.clear();
        for (Score_meta_layout& layout : lists.m_layouts)
            layout.m_text_styles.clear();
    }
    for (std::vector<Score_meta_track>* tracks : {&lists.m_channels, &lists.m_instruments})
        for (Score_meta_track& track : *tracks)
            upgradeTrackPan(track.m_packet);
    // A UUID of the right length is kept, so a track keeps its identity from one load to the next.
    // A missing one reads as an empty vector and, like one of a wrong length, is replaced by a
    // random one.
    for (Score_meta_track& track : lists.m_instruments) {
        std::vector<std::uint8_t> uuid;
        track.m_packet.getUInt8Vector(PROP_TRACK_UUID, uuid);
        if (uuid.size() != kUuidBytes)
            track.m_packet.setUInt8Vector(PROP_TRACK_UUID, makeRandomUuid());
    }
}

// ---- B. metapart

void upgradeDeprecatedBreaks(Core_packet_list& list)
{
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& point = node->m_packet;
        if (point.type() != PACKET_MARKER_POINT)
            continue;
        Core_packet_node* after = node->m_next;
        if (point.hasProperty(PROP_FORCE_BREAK_DEPR)) {
            // An unreadable value counts as "none": no break is inserted, but the property still
            // goes.
            const std::uint32_t value = readPacketEnumValue(point, PROP_FORCE_BREAK_DEPR).value_or(fcc("none"));
            if (value != fcc("none")) {
                Core_packet brk(PACKET_SYSTEM_BREAK);
                brk.setEnum(PROP_FORCE_BREAK, value);
                brk.setUInt32(PROP_LAYOUT_ID, 0);
                after = list.insertBefore(after, brk);
            }
            point.removeProperty(PROP_FORCE_BREAK_DEPR);
        }
        if (point.hasProperty(PROP_LINK_TO_NEXT_DEPR)) {
            if (readPacketBool(point, PROP_LINK_TO_NEXT_DEPR).value_or(false)) {
                Core_packet link(PACKET_LINK_TO_NEXT_MEASURE);
                link.setUInt32(PROP_LAYOUT_ID, 0);
                // The next node is read again here because a break may have just been inserted. If
                // both properties were set, the order becomes marker point, link, break.
                list.insertBefore(node->m_next, link);
            }
            point.removeProperty(PROP_LINK_TO_NEXT_DEPR);
        }
    }
}

void upgradeFontVariants(Score_part& part)
{
    Core_packet_list& list = part.packetList();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        // Asking whether the packet type can carry a font family picks out the text-like packets
        // without a list of types to maintain.
        if (node->m_packet.canHaveProperty(PROP_FONT_FAMILY))
            upgradeFontVariant(node->m_packet);
    }
}

// Counts the items again only for measures whose marker point lacks one of the two counts;
// measures that have both keep their stored numbers.
void recountMissingItemCounts(Score_part& part)
{
    // Callers get here after inserting or erasing packets, so the cache has to be brought in line
    // with the list before any counting.
    part.rebuildMarkerCache();
    std::vector<std::uint32_t> markers;
    Core_packet_list& list = part.packetList();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        std::uint32_t marker = 0;
        if (packet.type() == PACKET_MARKER_POINT && packet.getUInt32(PROP_MARKER, marker) == kPacketOk && marker != 0 &&
            (!packet.hasProperty(PROP_NON_RESTING_ITEM_COUNT) ||
             !packet.hasProperty(PROP_NON_RESTING_HIDDEN_ITEM_COUNT)))
            markers.push_back(marker);
    }
    // Counting starts once the walk is over, so nothing it does to the part can disturb the
    // iteration above.
    for (const std::uint32_t marker : markers)
        countNonResting(part, marker);
}

// ---- C. parts

struct Open_region {
    // Node of the start packet. It stays usable through the scan and the repair, because nodes are
    // erased only at the very end.
    Core_packet_node* m_node;
    // Region id and staff are narrowed to 16 and 8 bits. Starts and ends go through the same
    // narrowing, so matching them stays consistent.
    std::uint16_t m_region_id;
    std::uint8_t m_staff;
    // Number of the last marker point before the packet, or 0 if there was none.
    std::uint32_t m_marker;
    // Position within the measure as the fraction count over divis, with the grace position as a
    // further key.
    std::uint32_t m_count;
    std::uint32_t m_divis;
    std::uint32_t m_grace;
};

// Both formats take the count, the type name, the part id and the place, in that order. The second
// adds an "s" to the name, as in "2 slurs without their ends in part 1 were ended at the last note
// of the part."
constexpr const char16_t* kRepairedRegionOne = u"%d %s without its end in part %u was ended %s.";
constexpr const char16_t* kRepairedRegionMany = u"%d %ss without their ends in part %u were ended %s.";
constexpr const char16_t* kEndedAtLastNote = u"at the last note of the part";
constexpr const char16_t* kEndedAtItsNote = u"on its own note";

// Divisors of a position summed from durations stay within the 32 bits a
// "Specific divis" holds.
constexpr std::uint64_t kMaxPlaceDivis = UINT32_MAX;

// Slurs and phrases share two rules the other regions lack: a zero-length pair is removed, and a
// missing end is placed at the last note of the staff.
bool isSlurLike(std::int32_t region_type)
{
    return region_type == PACKET_SLUR || region_type == PACKET_PHRASE;
}

// Compares the two fractions by cross-multiplying, so 1/2 and 2/4 are equal because 1 * 4 == 2 *
// 2. The 64-bit products cannot overflow from 32-bit factors. Regions that differ only in their
// grace position do have a length.
bool isZeroLength(const Open_region& start, const Open_region& end)
{
    return start.m_marker == end.m_marker &&
           std::uint64_t{start.m_count} * end.m_divis == std::uint64_t{end.m_count} * start.m_divis &&
           start.m_grace == end.m_grace;
}

// Where a note starts: its measure and its offset in that measure as a
// fraction in the units of "Specific count" over "Specific divis".
struct Note_place {
    // The note itself; a new end packet is inserted directly behind it.
    Core_packet_node* m_node = nullptr;
    std::int32_t m_staff = 1;
    std::uint32_t m_marker = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_divis = 1;
};

// Running position of one voice within the current measure, kept in lowest terms.
struct Voice_offset {
    std::uint64_t m_count = 0;
    std::uint64_t m_divis = 1;
    // Once false, the voice's position is unknown and its notes are passed over until the next
    // marker point resets it.
    bool m_valid = true;
};

// Adds count/divis to the offset. From 1/4, adding 1/6 gives a common divisor of 12 and 3 + 2 = 5,
// so 5/12. The divisor must not be zero and the offset must still be valid; lastNotesByStaff
// checks both before calling.
void addDuration(Voice_offset& offset, std::uint32_t count, std::uint32_t divis)
{
    const std::uint64_t common = std::lcm(offset.m_divis, std::uint64_t{divis});
    // Keeping the divisor within 32 bits also bounds the multiplication below: a 32-bit count
    // times a 32-bit factor fits in 64 bits.
    if (common > kMaxPlaceDivis) {
        offset.m_valid = false;
        return;
    }
    const std::uint64_t before = offset.m_count * (common / offset.m_divis);
    const std::uint64_t added = std::uint64_t{count} * (common / divis);
    // Both products fit in 64 bits, but their sum might not, so the room left is tested before
    // adding.
    if (before > UINT64_MAX - added) {
        offset.m_valid = false;
        return;
    }
    const std::uint64_t sum = before + added;
    // Reducing after every step keeps the divisors from growing over a long measure: 1/4 plus 1/4
    // is stored as 1/2, not 2/4.
    const std::uint64_t shared = std::gcd(sum, common);
    offset.m_count = shared == 0 ? 0 : sum / shared;
    offset.m_divis = shared == 0 ? 1 : common / shared;
    // The count has to fit in 32 bits too, because endOpenRegion later writes it to a 32-bit
    // property.
    offset.m_valid = offset.m_count <= kMaxPlaceDivis;
}

// An explicit staff of 1 or more wins. Otherwise the staff follows from the voice number, with
// voice 1 assumed where none is given.
std::int32_t noteStaff(const Core_packet& packet)
{
    std::int32_t staff = 0;
    if (packet.getInt(PROP_STAFF, staff) == kPacketOk && staff >= 1)
        return staff;
    std::int32_t voice = 1;
    packet.getInt(PROP_VOICE, voice);
    return voice >= kFirstSecondStaffVoice ? 2 : 1;
}

// The last note that is not a grace note on each staff of the part, its
// offset summed from the durations before it in its voice.
std::vector<Note_place> lastNotesByStaff(Score_part& part)
{
    std::vector<Note_place> places;
    // One offset per voice, as voices run side by side in a measure and each starts at its
    // beginning.
    std::array<Voice_offset, kMaxVoiceNumber> offsets{};
    std::uint32_t marker = 0;
    Core_packet_list& list = part.packetList();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT) {
            packet.getUInt32(PROP_MARKER, marker);
            // A new measure begins, so all voices go back to 0/1 and voices with an unknown
            // position become usable again.
            offsets.fill(Voice_offset{});
            continue;
        }
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
            continue;
        std::int32_t voice = 1;
        packet.getInt(PROP_VOICE, voice);
        // Voice numbers outside the range are counted in voice 1, which also keeps the array index
        // below within bounds.
        if (voice < 1 || voice > kMaxVoiceNumber)
            voice = 1;
        Voice_offset& offset = offsets[static_cast<std::size_t>(voice - 1)];
        // Grace notes do not advance the voice and are not taken as a last note.
        if (readPacketBool(packet, PROP_IS_GRACE_NOTE).value_or(false))
            continue;
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        const bool timed = packet.getUInt32(PROP_DURATION_COUNT, count) == kPacketOk &&
                           packet.getUInt32(PROP_DURATION_DIVIS, divis) == kPacketOk && divis != 0;
        // The place is recorded before the note's own duration is added, so it marks where the
        // note starts. After a quarter rest and a quarter note, a third quarter is placed at 1/2.
        // Rests move the offset on but are not recorded themselves.
        if (packet.type() == PACKET_NOTES && offset.m_valid && marker != 0) {
            const Note_place place{node, noteStaff(packet), marker, offset.m_count, offset.m_divis};
            // One entry per staff: each later note in list order replaces the one before it.
            const auto same = std::find_if(places.begin(), places.end(),
                                           [&](const Note_place& p) { return p.m_staff == place.m_staff; });
            if (same == places.end())
                places.push_back(place);
            else
                *same = place;
        }
        // A note without a usable duration can itself be placed, but everything after it in this
        // voice and measure cannot.
        if (!timed)
            offset.m_valid = false;
        else if (offset.m_valid)
            addDuration(offset, count, divis);
    }
    return places;
}

// A note at the very position of the start does not count as following it, which would only give a
// zero-length region. With the note at 1/2 and the start at 1/4, the test is 1 * 4 > 1 * 2.
bool placeFollows(const Note_place& place, const Open_region& start)
{
    if (place.m_marker != start.m_marker)
        return place.m_marker > start.m_marker;
    // Same measure: later in it, cross-multiplied.
    return place.m_count * start.m_divis > std::uint64_t{start.m_count} * place.m_divis;
}

// Gives an open region the end it lacks: a trill ends on its own note; a
// slur or phrase at the last note of its staff when that note follows its
// start. False when the region cannot be ended.
bool endOpenRegion(Core_packet_list& list, std::int32_t region_type, const Open_region& start,
                   const std::vector<Note_place>& last_notes)
{
    // Copying the start gives the end the same region id and staff, the two values a start and an
    // end are matched by.
    Core_packet end = start.m_node->m_packet;
    end.setEnum(PROP_START_OR_END, fcc("end "));
    end.removeProperty(PROP_RHYTHMIC_COUNT);
    if (region_type == PACKET_TRILL) {
        // The copied position is left alone, so the trill ends where it starts. Zero length is
        // allowed here, as removeErroneousRegions drops such pairs only for slurs and phrases.
        list.insertBefore(start.m_node->m_next, end);
        return true;
    }
    // Hairpins, octave lines and guitar techniques are not ended here; the caller then removes
    // their start packet.
    if (!isSlurLike(region_type))
        return false;
    const auto last = std::find_if(last_notes.begin(), last_notes.end(),
                                   [&](const Note_place& p) { return p.m_staff == start.m_staff; });
    if (last == last_notes.end() || !placeFollows(*last, start))
        return false;
    // The casts lose nothing, because addDuration marks an offset invalid once its count or
    // divisor exceeds 32 bits.
    end.setUInt32(PROP_SPECIFIC_COUNT, static_cast<std::uint32_t>(last->m_count));
    end.setUInt32(PROP_SPECIFIC_DIVIS, static_cast<std::uint32_t>(last->m_divis));
    // The chosen note is not a grace note, so a grace position copied from the start would be
    // wrong for this end.
    if (end.canHaveProperty(PROP_SPECIFIC_GRACE))
        end.removeProperty(PROP_SPECIFIC_GRACE);
    // These points came along with the copied start packet and do not belong to an end at another
    // position.
    for (const std::int32_t id : {PROP_SLUR_POINTS, PROP_SLUR_START_POINTS, PROP_SLUR_END_POINTS,
                                  PROP_SLUR_CONTROL_POINTS_1, PROP_SLUR_CONTROL_POINTS_2})
        if (end.canHaveProperty(id))
            end.removeProperty(id);
    // The place in the list matters as much as the count: a region packet belongs to the measure
    // of the last marker point before it, so the end must stand in the measure of its note.
    list.insertBefore(last->m_node->m_next, end);
    return true;
}

// Moves the instruments stored ahead of the part's first marker point into the document and leaves
// a use-instrument packet in their place. The part control has to come before an instrument for
// its names to be applied to it.
void upgradePartInstruments(Score_document& document, Score_part& part)
{
    Core_packet_list& list = part.packetList();
    ustring part_name;
    ustring part_abbr;
    std::uint32_t last_ref = 0;
    bool after_instrument = false;
    for (Core_packet_node* node = list.firstNode();
         node != list.endNode() && node->m_packet.type() != PACKET_MARKER_POINT;) {
        Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_PART_CONTROL) {
            packet.getString(PROP_PART_NAME, part_name);
            packet.getString(PROP_PART_ABBR, part_abbr);
        } else if (packet.type() == PACKET_INSTRUMENT) {
            std::uint32_t id = 0;
            if (packet.getUInt32(PROP_INSTRUMENT_ID, id) == kPacketOk) {
                static const std::set<std::uint32_t> kRaised = {100, 101, 102, 800, 801, 830, 831};
                // Ids in the set go up by 2000, so 101 becomes 2101, and 680 becomes 2690. The
                // packet is changed before readProperties runs, so the document's instrument
                // receives the new id and link.
                const std::uint32_t new_id = kRaised.count(id) != 0 ? id + 2000 : id == 680 ? 2690 : id;
                if (new_id != id) {
                    packet.setUInt32(PROP_INSTRUMENT_ID, new_id);
                    packet.setEnumCode(PROP_PLAYBACK_LINK, ENUM_PLAYBACK_LINK_BUILT_IN_3);
                }
            }
            Score_instrument instrument;
            instrument.readProperties(packet);
            // Names from the part control take precedence over the instrument's own, but an empty
            // one does not erase them.
            if (!part_name.empty())
                instrument.m_track_name = unit_vector(part_name.begin(), part_name.end());
            if (!part_abbr.empty())
                instrument.m_track_abbr = unit_vector(part_abbr.begin(), part_abbr.end());
            instrument.m_track_ref = 0;
            last_ref = addInstrument(document, instrument, 0);
            Core_packet use(PACKET_USE_INSTRUMENT);
            makeUseInstrumentPacket(use, static_cast<std::int32_t>(last_ref));
            // The reference to the use packet goes in before the instrument node is erased, while
            // that node can still mark the position.
            list.insertBefore(node, use);
            node = list.erase(node);
            after_instrument = true;
            continue;
        } else if (packet.type() == PACKET_PLUGIN_SETTING && after_instrument) {
            // Handed on under the instrument just added, so that its settings survive.
            Core_packet setting = packet;
            setting.setUInt32(PROP_TRACK_REFERENCE, last_ref);
            replacePluginSetting(document, last_ref, setting);
            node = list.erase(node);
            continue;
        }
        node = node->m_next;
    }
}

// Looks at the first clef of the first measure only. It is erased if it stands at the start of the
// measure, and a missing count is read as the start; a clef further in stays.
void removeOpeningClef(Score_document& document, Score_part& part)
{
    const std::uint32_t first = document.metapart().firstMarker();
    Core_packet_list& list = part.packetList();
    std::uint32_t current = 0;
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT) {
            packet.getUInt32(PROP_MARKER, current);
            // Past the first measure there is no opening clef left to find.
            if (current != first && current > first)
                return;
            continue;
        }
        if (current != first || packet.type() != PACKET_CLEF)
            continue;
        std::uint32_t count = 0;
        packet.getUInt32(PROP_SPECIFIC_COUNT, count);
        if (count == 0)
            list.erase(node);
        // Stops whether or not the clef was erased, which also keeps the loop from stepping on
        // from an erased node.
        return;
    }
}

}  // namespace

// Turns the two style flags into a variant name and then removes them. An existing variant wins,
// and the packet is left as it is, flags included. With neither flag set, no variant is written.
void upgradeFontVariant(Core_packet& packet)
{
    if (!stringValue(packet, PROP_FONT_VARIANT).empty())
        return;
    const bool bold = readPacketBool(packet, PROP_FONT_BOLD_OLD).value_or(false);
    const bool italic = readPacketBool(packet, PROP_FONT_ITALIC_OLD).value_or(false);
    if (bold && italic)
        packet.setString(PROP_FONT_VARIANT, u"Bold Italic");
    else if (bold)
        packet.setString(PROP_FONT_VARIANT, u"Bold");
    else if (italic)
        packet.setString(PROP_FONT_VARIANT, u"Italic");
    packet.removeProperty(PROP_FONT_BOLD_OLD);
    packet.removeProperty(PROP_FONT_ITALIC_OLD);
}

// Replaces the single pan value with a left and a right one. Pan 0 gives the full width from -1 to
// 1, pan 0.5 gives 0 and 1, pan -0.5 gives -1 and 0, and pan 1 puts both sides at 1.
void upgradeTrackPan(Core_packet& packet)
{
    if (packet.type() != PACKET_CHANNEL && packet.type() != PACKET_INSTRUMENT)
        return;
    // If either side is missing, both are written again from the single value, so the pair comes
    // from one source.
    if (!packet.hasProperty(PROP_TRACK_PAN_L) || !packet.hasProperty(PROP_TRACK_PAN_R)) {
        const float pan = readPacketFloat(packet, PROP_TRACK_PAN).value_or(0.0F);
        float left = -1.0F;
        float right = 1.0F;
        if (pan > 0.0F)
            left = 2.0F * pan - 1.0F;
        else if (pan < 0.0F)
            right = 2.0F * pan + 1.0F;
        packet.setFloat(PROP_TRACK_PAN_L, left);
        packet.setFloat(PROP_TRACK_PAN_R, right);
    }
    packet.removeProperty(PROP_TRACK_PAN);
}

// Returns true when the expression is really a fermata; pause then holds its replacement and the
// caller has to swap the packets. Otherwise pause is untouched and at most the identifier of the
// packet has been changed.
bool upgradeExpressionPacket(Core_packet& packet, Core_packet& pause)
{
    std::uint16_t compat = ENUM_EXPRESSION_COMPAT_NONE;
    packet.getEnumCode(PROP_EXPRESSION_COMPAT, compat);
    const ustring ident = stringValue(packet, PROP_EXPRESSION_IDENT);
    if (compat == ENUM_EXPRESSION_COMPAT_FERMATA || ident == u"ferm") {
        // Besides its type, the pause takes over only the position within the measure.
        pause = Core_packet(PACKET_PAUSE);
        pause.copyPropertyFrom(PROP_SPECIFIC_COUNT, packet);
        pause.copyPropertyFrom(PROP_SPECIFIC_DIVIS, packet);
        pause.setEnum(PROP_PAUSE_TYPE, fcc("ferm"));
        return true;
    }
    // Indexed by the compatibility code minus 2: code 2 gives "dnbw" and code 40 gives "x009".
    // Code 12 meets the null slot, from which no string can be set, so the lookup relies on that
    // code having left at the fermata check.
    static const char16_t* const kCompatIdents[] = {
        u"dnbw", u"upbw", u"pddn", u"pdup", u"hmon", u"plof", u"gtap", u"circ", u"ccir", u"plus",
        nullptr, u"pckp", u"pcki", u"pckm", u"pcka", u"pckc", u"fng1", u"fng2", u"fng3", u"fng4",
        u"fng5", u"fngt", u"gts0", u"gts1", u"gts2", u"gts3", u"gts4", u"gts5", u"gts6", u"gts7",
        u"x001", u"x002", u"x003", u"x004", u"x005", u"x006", u"x007", u"x008", u"x009"};
    if (compat >= 2 && compat <= 40) {
        packet.setString(PROP_EXPRESSION_IDENT, kCompatIdents[compat - 2]);
        packet.removeProperty(PROP_EXPRESSION_COMPAT);
        return false;
    }
    static const std::map<ustring, ustring> kRenamed = [] {
        std::map<ustring, ustring> renamed = {{u"ffp", u"ffpn"}, {u"ffz", u"ffzo"}, {u"sff", u"sffo"},
                                              {u"sfp", u"sfpo"}, {u"sfz", u"sfzo"}, {u"tap", u"gtap"},
                                              {u"vib", u"vibe"}};
        // Widens the two-digit names to three digits, from "x01" to "x001" up to "x20" to "x020".
        for (int n = 1; n <= 20; ++n)
            renamed[formatWideString(u"x%02d", n)] = formatWideString(u"x%03d", n);
        const std::pair<const char16_t*, const char16_t*> kShort[] = {
            {u"nr", u"rnot"}, {u"2a", u"a2vc"}, {u"3a", u"a3vc"}, {u"fs", u"sfdo"}, {u"pf", u"fpno"}, {u"zf", u"fzdo"}};
        for (const auto& [from, to] : kShort) {
            renamed[ustring(from)] = to;
            // Two-letter names are also entered with two trailing null characters, since an
            // identifier padded to four characters is a different string from the short one.
            renamed[ustring(from) + ustring(2, u'\0')] = to;
        }
        return renamed;
    }();
    const auto found = kRenamed.find(ident);
    if (found != kRenamed.end()) {
        packet.setString(PROP_EXPRESSION_IDENT, found->second);
        packet.removeProperty(PROP_EXPRESSION_COMPAT);
    }
    return false;
}

// Pairs starts and ends of one region type, gives unmatched starts an end where possible and
// removes the rest. The result counts removed packets only; repairs show up solely in the
// messages.
std::size_t removeErroneousRegions(Score_part& part, std::int32_t region_type, std::vector<ustring>& messages)
{
    Core_packet_list& list = part.packetList();
    std::vector<Open_region> open;
    std::set<Core_packet_node*> erroneous;
    std::uint32_t marker = 0;
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            packet.getUInt32(PROP_MARKER, marker);
        if (packet.type() != region_type)
            continue;
        std::uint32_t side = 0;
        std::int32_t region_id = 0;
        // Without a side, a region id and a position, a packet can be neither paired nor placed,
        // so it is marked for removal at once.
        if (packet.getEnum(PROP_START_OR_END, side) != kPacketOk ||
            packet.getInt(PROP_REGION_ID, region_id) != kPacketOk || !packet.hasProperty(PROP_SPECIFIC_COUNT) ||
            !packet.hasProperty(PROP_SPECIFIC_DIVIS)) {
            erroneous.insert(node);
            continue;
        }
        std::int32_t staff = 1;
        packet.getInt(PROP_STAFF, staff);
        Open_region region{node, static_cast<std::uint16_t>(region_id), static_cast<std::uint8_t>(staff), marker, 0, 1,
                           0};
        packet.getUInt32(PROP_SPECIFIC_COUNT, region.m_count);
        packet.getUInt32(PROP_SPECIFIC_DIVIS, region.m_divis);
        packet.getUInt32(PROP_SPECIFIC_GRACE, region.m_grace);
        if (side == fcc("strt")) {
            open.push_back(region);
        } else if (side == fcc("end ")) {
            // Takes the earliest open start with this id and staff, so repeated starts with one id
            // are closed in the order they were opened.
            const auto start = std::find_if(open.begin(), open.end(), [&](const Open_region& o) {
                return o.m_region_id == region.m_region_id && o.m_staff == region.m_staff;
            });
            if (start == open.end()) {
                erroneous.insert(node);
                continue;
            }
            // Both packets of the pair go, as removing one would leave the other unmatched. Before
            // the first marker point the measure is unknown and pairs are not tested.
            if (isSlurLike(region_type) && start->m_marker != 0 && isZeroLength(*start, region)) {
                erroneous.insert(start->m_node);
                erroneous.insert(node);
            }
            open.erase(start);
        }
    }
    std::size_t repaired = 0;
    if (!open.empty()) {
        // Walking the whole part for its last notes is done only for the types whose repair needs
        // them.
        const std::vector<Note_place> last_notes =
            isSlurLike(region_type) ? lastNotesByStaff(part) : std::vector<Note_place>{};
        // Runs after the scan, so the ends inserted here are not taken for loaded ones.
        for (const Open_region& region : open) {
            if (endOpenRegion(list, region_type, region, last_notes))
                ++repaired;
            else
                erroneous.insert(region.m_node);
        }
    }
    ustring type_name = packetTypeInfo(region_type)->m_name;
    // Only ASCII letters are lowered, as tolower is not meant for arbitrary UTF-16 units.
    for (char16_t& c : type_name)
        if (c < 0x80)
            c = static_cast<char16_t>(std::tolower(static_cast<int>(c)));
    if (repaired != 0) {
        const int count = static_cast<int>(repaired);
        messages.push_back(formatWideString(count == 1 ? kRepairedRegionOne : kRepairedRegionMany, count,
                                            type_name.c_str(), part.partId(),
                                            isSlurLike(region_type) ? kEndedAtLastNote : kEndedAtItsNote));
    }
    if (erroneous.empty())
        return 0;
    // Erasing waits until here because the open regions refer to these nodes. The set holds each
    // node once, so none is erased twice.
    for (Core_packet_node* node : erroneous)
        list.erase(node);
    const int count = static_cast<int>(erroneous.size());
    messages.push_back(formatWideString(u"%d erroneous %s %s removed from part %u.", count, type_name.c_str(),
                                        count == 1 ? u"packet was" : u"packets were", part.partId()));
    return erroneous.size();
}

// Edits the header packets directly first and then, through the meta lists, the layout and track
// data. The result tells whether the pickles were current before this run.
bool upgradeDocumentPackets(Score_document& document, std::vector<ustring>& /*messages*/)
{
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_PAGE_TEXT)
            upgradePagePadding(packet);
        if (packet.type() == PACKET_PAGE_TEXT || packet.type() == PACKET_TEXT_STYLE)
            upgradeFontVariant(packet);
        if (packet.type() == PACKET_PAGE_TEXT)
            upgradeMetadataId(packet);
        if (packet.type() == PACKET_INSTRUMENT)
            upgradeInstrumentId(packet);
    }
    // The pickle check follows the layout steps (not precedes them) so that
    // it counts the layouts those add; otherwise a second load would add
    // their pickles and change the file again.
    upgradeLayoutNames(document);
    // Needs the step before it: that one turns "Default layout" into "Full Score" and adds a
    // missing iPad layout, the two names this one searches for.
    upgradeIpadTitles(document);
    const bool pickles_current = upgradePickles(document);
    rebuildChannelTable(document);
    ensurePluginSlots(document);
    // Read only now, so that the lists contain the layouts and values the steps above have put
    // into the header.
    Score_meta_lists lists;
    lists.readMetaPacketLists(document);
    upgradeMetaLists(lists);
    lists.writeMetaPacketLists(header);
    return pickles_current;
}

void upgradeMetapart(Score_document& document)
{
    Score_part& metapart = document.metapart();
    Core_packet_list& list = metapart.packetList();
    bool has_end = false;
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            node->m_packet.removeProperty(PROP_SYSTITLE_FOLLOWING);
        has_end = has_end || node->m_packet.type() == PACKET_END_MARKER;
    }
    if (!has_end) {
        // Closes a metapart that has no end marker with one, followed by a section break that
        // carries the final bar.
        list.pushBack(Core_packet(PACKET_END_MARKER));
        Core_packet final_bar(PACKET_SECTION_BREAK);
        final_bar.setBool(PROP_FINAL_BAR, true);
        list.pushBack(final_bar);
    }
    double last_bpm = kDefaultTempoBpm;
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_TEMPO) {
            // Reset first, so a tempo without a readable value falls back to 90 instead of keeping
            // the previous tempo.
            last_bpm = kDefaultTempoBpm;
            packet.getDouble(PROP_BEATS_PER_MIN, last_bpm);
        } else if (packet.type() == PACKET_TEMPO_CHANGE && !packet.hasProperty(PROP_ADJUST_BPM)) {
            double bpm = 0.0;
            packet.getDouble(PROP_BEATS_PER_MIN, bpm);
            // Stores the change relative to the last tempo packet: 90 after a tempo of 120 gives
            // 0.75. A zero on either side leaves the property out, which also avoids dividing by
            // zero. Tempo changes do not alter last_bpm, so successive changes all refer to the
            // same tempo packet.
            if (bpm != 0.0 && last_bpm != 0.0)
                packet.setDouble(PROP_ADJUST_BPM, bpm / last_bpm);
        }
    }
    upgradeDeprecatedBreaks(list);
    upgradeFontVariants(metapart);
    // Comes last because the steps before it may have inserted packets, and the recount begins by
    // rebuilding the cache.
    recountMissingItemCounts(metapart);
}

// Runs the steps for one part and returns how many region packets were removed. Dropped lyrics,
// clefs and replaced expressions are not in that number.
std::size_t upgradePart(Score_document& document, Score_part& part, std::vector<ustring>& messages)
{
    std::size_t removed = 0;
    for (const std::int32_t type :
         {PACKET_SLUR, PACKET_HAIRPIN, PACKET_OCTAVE, PACKET_TRILL, PACKET_GUITAR_TECHNIQUE, PACKET_PHRASE})
        removed += removeErroneousRegions(part, type, messages);
    upgradePartInstruments(document, part);
    // Regions and instruments have just been inserted and erased, so the cache no longer matches
    // the list.
    part.rebuildMarkerCache();
    removeOpeningClef(document, part);
    upgradeFontVariants(part);
    Core_packet_list& list = part.packetList();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode();) {
        Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_EXPRESSION) {
            Core_packet pause;
            if (upgradeExpressionPacket(packet, pause)) {
                // The pause goes in front of the expression before that is erased, so it takes
                // over the same place in the list.
                list.insertBefore(node, pause);
                node = list.erase(node);
                continue;
            }
        } else if (packet.type() == PACKET_LYRIC && !packet.hasProperty(PROP_LYRIC_TEXT) &&
                   !packet.hasProperty(PROP_WORD_CONTINUES)) {
            // A lyric with neither a text nor a word continuation holds nothing to show.
            node = list.erase(node);
            continue;
        }
        node = node->m_next;
    }
    recountMissingItemCounts(part);
    return removed;
}

// Runs the document packets first, then the metapart, then the parts. Parts come last because they
// add their instruments and plugin settings to the document, whose own lists have been upgraded
// and written back by then.
std::size_t upgradeLoadedDocument(Score_document& document, std::vector<ustring>& messages)
{
    upgradeDocumentPackets(document, messages);
    document.metapart().rebuildMarkerCache();
    upgradeMetapart(document);
    std::size_t removed = 0;
    for (Score_part& part : document.partsVector())
        removed += upgradePart(document, part, messages);
    return removed;
}
