// A picture of beamed passages on a piano's two staves, pasted up and drawn as
// the PDF is: eighths whose middle notes cross to the lower staff (then
// sixteenths and dotted rhythms in the next systems). The first system is
// written as cross_staff_beams.png into the test's folder to be looked at.
#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"
#include "score/document/score_layout_defaults.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/values/score_pitch.h"
#include "text/text_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLcm = 16;

struct Note {
    std::uint32_t at;  // sixteenths
    std::uint32_t length;  // sixteenths
    int diatone;  // from middle C
    std::uint8_t staff;
    bool cross;
};

Core_packet marker(std::uint32_t measure)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, measure);
    packet.setUInt32(PROP_RHYTHMIC_LCM, kLcm);
    packet.setUInt32(PROP_MEASURE_NUMBER, measure);
    return packet;
}

Core_packet notePacket(const Note& note)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, note.at);
    packet.setUInt32(PROP_DURATION_COUNT, note.length);
    packet.setUInt32(PROP_DURATION_DIVIS, kLcm);
    packet.setUInt8(PROP_VOICE, note.staff == 1 ? 1 : 5);
    packet.setUInt8(PROP_STAFF, note.staff);
    packet.setUInt16Vector(PROP_PITCHES, {Score_pitch(static_cast<std::int8_t>(note.diatone), 0).toCode()});
    if (note.cross)
        packet.setUInt8Vector(PROP_CROSS_STAFF_NOTES, {1});
    return packet;
}

void buildPiano(Score_document& document)
{
    document.reset();
    document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
    Core_packet header(PACKET_DOCUMENT);
    header.setUInt32(PROP_FILE_VERSION, 1);
    document.headerPackets().pushBack(header);
    Core_packet_list& meta = document.metapart().packetList();
    for (std::uint32_t m = 1; m <= 3; ++m) {
        meta.pushBack(marker(m));
        if (m == 1) {
            Core_packet meter(PACKET_TIME_SIGNATURE);
            meter.setUInt32(PROP_RHYTHMIC_COUNT, 0);
            meter.setUInt32Vector(PROP_METER_COUNTS, {4});
            meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
            meta.pushBack(meter);
        }
    }
    meta.pushBack(Core_packet(PACKET_END_MARKER));

    Score_part* part = document.addPart(0);
    Core_packet control(PACKET_PART_CONTROL);
    control.setString(PROP_PART_NAME, u"Piano");
    control.setEnumCode(PROP_PART_TYPE, 2);
    control.setUInt8(PROP_NUMBER_OF_STAFFS, 2);
    part->packetList().pushBack(control);
    for (std::uint8_t staff = 1; staff <= 2; ++staff) {
        Core_packet staff_control(PACKET_STAFF_CONTROL);
        staff_control.setUInt8(PROP_STAFF, staff);
        staff_control.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
        part->packetList().pushBack(staff_control);
    }
    for (std::uint8_t staff = 1; staff <= 2; ++staff) {
        Core_packet clef(PACKET_CLEF);
        clef.setUInt32(PROP_RHYTHMIC_COUNT, 0);
        clef.setEnumCode(PROP_CLEF_TYPE, staff == 1 ? 1 : 8);
        clef.setUInt8(PROP_STAFF, staff);
        part->packetList().pushBack(clef);
    }
    const std::vector<std::vector<Note>> measures = {
        // Eighths falling from the upper staff; the middle two cross to the lower one.
        {{0, 2, 7, 1, false},
         {2, 2, 5, 1, false},
         {4, 2, 3, 1, false},
         {6, 2, 1, 1, false},
         {8, 2, -1, 1, true},
         {10, 2, -3, 1, true},
         {12, 2, 1, 1, false},
         {14, 2, 3, 1, false}},
        // Sixteenths, then two eighths.
        {{0, 1, 2, 1, false},
         {1, 1, 3, 1, false},
         {2, 1, 4, 1, false},
         {3, 1, 5, 1, false},
         {4, 1, 6, 1, false},
         {5, 1, 5, 1, false},
         {6, 1, 4, 1, false},
         {7, 1, 3, 1, false},
         {8, 2, 2, 1, false},
         {10, 2, 4, 1, false},
         {12, 4, 2, 1, false}},
        // A dotted eighth and its sixteenth, twice, then a half.
        {{0, 3, 4, 1, false}, {3, 1, 3, 1, false}, {4, 3, 2, 1, false}, {7, 1, 1, 1, false}, {8, 8, 0, 1, false}},
    };
    const std::vector<Note> bass = {{0, 16, -7, 2, false}};
    for (std::uint32_t m = 0; m < measures.size(); ++m) {
        part->packetList().pushBack(marker(m + 1));
        for (const Note& note : measures[m])
            part->packetList().pushBack(notePacket(note));
        for (const Note& note : bass)
            part->packetList().pushBack(notePacket(note));
    }
    part->packetList().pushBack(Core_packet(PACKET_END_MARKER));

    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, 1, true, false);
    document.headerPackets().pushBack(layout);
}

TEST(BeamsPicture, CrossStaffEighthsSixteenthsAndDottedRhythmsOnAPiano)
{
    useToolDataFolder();
    Score_document document;
    buildPiano(document);
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    Score_layout layout;
    layout.m_layout_index = 0;
    layout.setupFromDocument(document, false, false);

    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    {
        Canvas_output_tsk measuring(&resources, sink);
        measuring.setScreenMode(false);
        ASSERT_TRUE(runPasteup(document, layout, measuring, false, false));
        measuring.releaseStyleRefs();
    }
    std::fclose(sink);
    ASSERT_FALSE(layout.m_systems.empty());
    // The first measure has two beams of four eighths, the second from the
    // lower staff's crossing notes to the upper staff.
    int beams = 0;
    bool crosses = false;
    for (const auto& connector : layout.m_systems.front().m_connectors) {
        if (std::string(connector->typeName()) != "beam")
            continue;
        ++beams;
        crosses = crosses || connector->m_start.cp_staff_idx != connector->m_end.cp_staff_idx;
    }
    // All three measures fit the first system: two beams in the first, three
    // in the second (two of sixteenths, a pair of eighths), two in the third.
    EXPECT_EQ(beams, 7);
    EXPECT_TRUE(crosses);

    // The first system, at 3 pixels a unit.
    const Score_rect_bounds& bounds = layout.m_systems.front().m_full_bounds;
    constexpr float kPixels = 3.0f;
    const float margin = 10.0f;
    const float width = bounds.right - bounds.left + 2 * margin;
    const float height = bounds.top - bounds.bottom + 2 * margin;
    const Canvas_device_rect device{0, static_cast<std::int32_t>(-height * kPixels),
                                    static_cast<std::int32_t>(width * kPixels), 0};
    Canvas_resources picture_resources;
    Canvas_skia_win surface(&picture_resources, nullptr, device, kPixels);
    surface.setScreenMode(false);
    surface.setFillGrey(1, 1);
    // The surface's user space runs from y 0 up to the picture's height.
    surface.fillRect(0, 0, width, height);
    surface.translateOrigin(margin - bounds.left, height - margin - bounds.top);
    drawSystems(&document, layout, surface,
                TRect{bounds.left, bounds.bottom, bounds.right - bounds.left, bounds.top - bounds.bottom});
    const std::filesystem::path picture = std::filesystem::current_path() / "cross_staff_beams.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
