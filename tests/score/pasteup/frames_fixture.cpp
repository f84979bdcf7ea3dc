/*
 * Builds a small generated score and runs the system header pass on it. The constructor fills the
 * layout, the part's clef and instrument maps and the system's staves; key() and time() then queue
 * packets by marker. build() writes the queued packets into the packet lists and derives the key,
 * time and cut maps from them, so it has to come after the queueing and before header().
 */
#include "tests/score/pasteup/frames_fixture.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "score/document/score_part.h"
#include "score/maps/score_range_maps.h"
#include "score/pasteup/score_pasteup_header.h"
#include "score/records/score_timesig.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_channel.h"
#include "tests/score/score_test_packets.h"

namespace frames_test {

namespace {

// m_x_to_right equals the right extent and the left extent is 0, so one number sets the whole
// width.
Canvas_glyph_define glyph(std::int32_t id, const char16_t* text, float right)
{
    Canvas_glyph_define g;
    g.m_glyph_id = id;
    g.m_glyph_text = text;
    g.m_font.m_font_family = u"Test Music";
    g.m_font.m_font_size = 20.0f;
    g.m_left_extent = 0.0f;
    g.m_right_extent = right;
    g.m_above_extent = 8.0f;
    g.m_below_extent = 8.0f;
    g.m_x_to_right = right;
    return g;
}

}  // namespace

// The canvas borrows the resources and the stream of the private base, which is built before the
// members and destroyed after them, so both outlive the canvas.
Frames_bench::Frames_bench(std::uint32_t measures, std::uint8_t staves)
    : canvas(&m_resources, m_stream), m_measures(measures)
{
    auto& glyphs = layout.m_glyphset.m_glyphs;
    glyphs[3] = glyph(3, u"G", 12);
    glyphs[12] = glyph(12, u"T", 12);
    glyphs[59] = glyph(59, u"n", 3);
    glyphs[60] = glyph(60, u"b", 4);
    glyphs[61] = glyph(61, u"#", 5);
    // Ids 81 to 90 share one text and one width, so only the id tells them apart.
    for (std::int32_t d = 0; d < 10; ++d)
        glyphs[81 + d] = glyph(81 + d, u"0", 6);
    glyphs[kTitleGlyphFlat] = glyph(kTitleGlyphFlat, u"b", 4);
    glyphs[kTitleGlyphSharp] = glyph(kTitleGlyphSharp, u"#", 5);
    layout.m_space_height = kSpace;
    layout.m_page_mode = ENUM_PAGE_MODE_ACROSS;
    layout.m_systitle_first = ENUM_SYSTITLE_FIRST_NONE;
    layout.m_systitle_following = ENUM_SYSTITLE_FIRST_NONE;
    layout.m_show_brackets = ENUM_SHOW_BRACKETS_NONE;
    layout.m_part_list = {kPartId};

    document.metapart().setMetapart(true);
    Score_part& own = *document.addPart(kPartId);
    // Sizing comes first because the calls below index the maps by staff; build() also takes its
    // number of staves from these sizes.
    own.maps().sizeForStaffs(staves);
    TClef_info treble;
    treble.m_clef_type = ENUM_CLEF_TYPE_TREBLE;
    Score_instrument flute;
    const std::u16string name = u"Flute";
    const std::u16string abbr = u"Fl.";
    flute.m_track_name.assign(name.begin(), name.end());
    flute.m_track_abbr.assign(abbr.begin(), abbr.end());
    own.maps().instrumentMap(1).setValue({1, 0, 1, 0}, flute);
    for (std::uint8_t s = 1; s <= staves; ++s) {
        own.maps().clefMap(s).setValue({1, 0, 1, 0}, treble);
        Score_sys_staff staff;
        staff.reset();
        staff.setLineCount(5);
        staff.m_part_id = kPartId;
        staff.m_staff_num = s;
        staff.m_data_staff_num = s;
        staff.m_spc = kSpace;
        staff.m_line_spc = kSpace;
        system.appendStaff(staff);
    }
    params.setWidth(400.0f);
}

// The packet names the key by its tonic, so the fifths are kept aside for build(), one value per
// marker. The returned reference is for further changes before build() copies the packet; queueing
// another packet at the same marker can invalidate it.
Core_packet& Frames_bench::key(std::uint32_t marker, std::int32_t fifths)
{
    m_keys[marker] = fifths;
    Core_packet packet(PACKET_KEY_SIGNATURE);
    packet.setEnumCode(PROP_TONIC, static_cast<std::uint16_t>(fifthsToNoteName(fifths)));
    packet.setEnumCode(PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR);
    m_meta[marker].push_back(packet);
    return m_meta[marker].back();
}

Core_packet& Frames_bench::time(std::uint32_t marker, std::uint32_t count, std::uint32_t divisor)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {count});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {divisor});
    m_meta[marker].push_back(packet);
    return m_meta[marker].back();
}

// Appends to both packet lists, so a second call would repeat every measure.
void Frames_bench::build()
{
    Score_part& metapart = document.metapart();
    Score_part& own = part();
    for (std::uint32_t marker = 1; marker <= m_measures; ++marker) {
        metapart.packetList().pushBack(score_test::markerPoint(marker, kLcm, kLcm));
        own.packetList().pushBack(score_test::markerPoint(marker, kLcm, kLcm));
        for (const Core_packet& packet : m_meta[marker])
            metapart.packetList().pushBack(packet);
        for (const Core_packet& packet : m_own[marker])
            own.packetList().pushBack(packet);
    }
    score_test::addEnd(metapart.packetList());
    own.packetList().pushBack(Core_packet(PACKET_END_MARKER));
    // The caches index the finished lists, so they are rebuilt after the last packet is in.
    metapart.rebuildMarkerCache();
    own.rebuildMarkerCache();

    // The maps as the builders would leave them, from the packets above.
    bool has_prev = false;
    std::int32_t prev = 0;
    for (std::uint32_t marker = 1; marker <= m_measures; ++marker) {
        for (const Core_packet& packet : m_meta[marker]) {
            if (packet.type() == PACKET_TIME_SIGNATURE) {
                Score_timesig timesig;
                timesig.m_packet = packet;
                timesig.m_from_metapart = true;
                for (std::uint8_t s = 1; s <= own.maps().timesig_maps.size(); ++s)
                    own.maps().timesigMap(s).setValue({marker, 0, 1, 0}, timesig);
            }
            if (packet.type() == PACKET_KEY_SIGNATURE) {
                TKeysig_info key;
                key.m_packet = packet;
                key.m_from_metapart = true;
                key.m_fifths = m_keys[marker];
                // With keys of 2 fifths at marker 1 and -1 at marker 5, the first entry gets 2 as
                // its previous value and m_has_prev false, the second gets 2 and true.
                key.m_fifths_prev = has_prev ? prev : key.m_fifths;
                key.m_has_prev = has_prev;
                for (std::uint8_t s = 1; s <= own.maps().keysig_maps.size(); ++s)
                    own.maps().keysigMap(s).setValue({marker, 0, 1, 0}, key);
                has_prev = true;
                prev = key.m_fifths;
            }
        }
    }
    buildCutsMap(document, metapart);
    layout.m_cuts_map = metapart.maps().cuts_map;
}

// The marker point is made afresh with the counts build() uses, not looked up in the metapart's
// list.
std::vector<Score_frame> Frames_bench::header(std::uint32_t marker)
{
    std::vector<Score_frame> group;
    Core_packet marker_point = score_test::markerPoint(marker, kLcm, kLcm);
    pasteupSystemHeader(params, document, canvas, layout, system, marker, marker_point, group);
    return group;
}

}  // namespace frames_test
