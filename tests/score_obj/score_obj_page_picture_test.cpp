// One PNG page, "objects_page.png", holding one of each text-like and sign
// object on two staves with the built-in glyph set and fonts, for a person
// to look at. Upper staff: clef, key and time signature in the header, a
// rest, a dynamic and an expression below, a tempo mark, a swing mark with
// its editing slider, a fermata, a segno and a boxed rehearsal mark above. Lower staff: a measure
// number, an instrument change, use rules, a breath mark, a measure repeat
// and "D.C. al Fine" above; an adjustment, a user technique, a text and an
// audio file below.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_obj/score_obj_expression.h"
#include "score_obj/score_obj_flow.h"
#include "score_obj/score_obj_instrument.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_measrep.h"
#include "score_obj/score_obj_pause.h"
#include "score_obj/score_obj_rehearsal.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_obj/score_obj_swing.h"
#include "score_obj/score_obj_tempo.h"
#include "score_obj/score_obj_timesig.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/notes_fixture.h"
#include "tests/score_obj/source_data_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Draws one page of sign and text objects and writes it as a PNG, checking only that the glyph set
// loaded and that the file is not empty. Each Page_staff joins a bench, a part and the objects it
// owns: add() processes an object at a count and keeps it, and draw() paints the staff lines and
// then the objects in the order they were added. The fill functions build the packets. Fonts and
// glyph sets must be ready before a Page_staff is made, since its constructor reads them. This
// constant is the number of pixels per page unit.
constexpr float kPagePixels = 4.0f;
constexpr float kPageWidth = 330.0f;
constexpr float kPageHeight = 170.0f;
// Staff centres, from the page's bottom edge.
constexpr float kUpperStaffY = 118.0f;
// The centres lie 70 apart. With lines up to 10 from each centre, 50 units remain between the
// staves for the texts below the upper one and above the lower one.
constexpr float kLowerStaffY = 48.0f;
// Page units per rhythmic count (the frame's LCM is 16).
constexpr float kCountWidth = 18.0f;
// 16 * 18 = 288 units. Count 16, where the last object of the lower staff stands, falls exactly on
// this edge.
constexpr float kFrameWidth = 16.0f * kCountWidth;
constexpr std::int32_t kGlyphQuarterRest = 42;
// Ties the instrument put in the part's map to the packet that refers to it, so both must use the
// same number.
constexpr std::uint32_t kClarinetRef = 10000;

// One staff of the page: its bench, with the built-in glyph set, a wide
// frame, and the objects drawn on it.
struct Page_staff {
    // Replaces the bench's glyph sets, normal and small, and stretches its frame. The context gets
    // the address of this struct's own part, so a Page_staff must stay where it was built and not
    // be copied or moved.
    Page_staff()
    {
        readGlyphset(bench.layout.m_glyphset, notes_test::kSpace, false, kGlyphsetDefault, Core_packet_list());
        readGlyphset(bench.layout.m_small_glyphset, notes_test::kSpace, true, kGlyphsetDefault, Core_packet_list());
        Score_frame& frame = bench.frame();
        frame.m_width = kFrameWidth;
        frame.m_natural_width = kFrameWidth;
        // Only counts already in the map get a new place, 18 units each, so count 3 goes to x 54.
        // The map has to agree with the frame width set above.
        for (auto& [count, x] : frame.m_xmap)
            x = kCountWidth * static_cast<float>(count);
        bench.ctx.m_part = &part;
    }

    // Makes an object, processes its packet at the given count and takes ownership. The returned
    // reference stays valid after later calls, because the list moves only its pointers and not
    // the objects.
    template <class T>
    T& add(const Core_packet& packet, std::int32_t count)
    {
        auto object = std::make_unique<T>();
        object->m_rh_count = count;
        // Starts from a blank position so that nothing is carried over from the object before. The
        // position stays on the bench afterwards, and the key signature relies on that.
        bench.position = TPosition_info{};
        bench.position.m_count = count;
        bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
        object->process(bench.ctx, packet, bench.position);
        T& added = *object;
        objects.push_back(std::move(object));
        return added;
    }

    // Moves the origin to the middle line of the staff, so lines and objects use the same
    // coordinates on both staves. The saved state is restored at the end, which lets the next
    // staff start from the page's own origin.
    void draw(Canvas_output& surface, float y)
    {
        bench.ctx.m_canvas = &surface;
        surface.saveState();
        surface.translateOrigin(notes_test::kFrameX, y);
        surface.setStrokeGrey(0, 1);
        surface.setLineWidth(bench.layout.m_glyphset.m_staffline_thickness);
        for (int line = -2; line <= 2; ++line) {
            surface.beginPath();
            surface.moveTo(-5, line * notes_test::kSpace);
            surface.lineTo(kFrameWidth + 5, line * notes_test::kSpace);
            surface.stroke();
        }
        surface.beginPath();
        surface.moveTo(kFrameWidth + 5, -2 * notes_test::kSpace);
        surface.lineTo(kFrameWidth + 5, 2 * notes_test::kSpace);
        surface.stroke();
        // As a view's draw loop does: each object starts from the plain colours.
        for (const auto& object : objects) {
            Score_draw_opts options;
            // Compares addresses, so at most one object is drawn as selected, and none while
            // selected is null, as on the lower staff.
            options.m_has_selected_parts = object.get() == selected;
            surface.colorInit(options);
            object->draw(bench.ctx, options);
        }
        surface.restoreState();
        // The surface is destroyed before the staves in the test below, so its address is not kept
        // beyond the drawing.
        bench.ctx.m_canvas = nullptr;
    }

    notes_test::Chord_bench bench;
    Score_part part;
    std::vector<std::unique_ptr<Score_object>> objects;
    // Drawn as while editing its parts (the swing slider).
    const Score_object* selected = nullptr;
};

// A null text leaves the text property out of the packet altogether, for objects that are
// described by other properties. The distance is positive above the staff and negative below it.
Core_packet textPacket(std::int32_t type, const char16_t* text, float staff_dis)
{
    Core_packet packet(type);
    if (text != nullptr)
        packet.setString(PROP_SCORE_TEXT, ustring(text));
    packet.setFloat(PROP_STAFF_DISTANCE, staff_dis);
    return packet;
}

// Header signs, then counts 3 to 15 (x 54 to 270).
void fillUpperStaff(Page_staff& staff)
{
    Score_frame& frame = staff.bench.frame();
    // The three header signs all belong to count 0, so the count alone cannot keep them apart. The
    // entries below give three separate places, at x 2, 20 and 36.
    frame.m_is_system_header = true;
    frame.m_suborder_x[-1002] = 2.0f;
    frame.m_suborder_x[-1001] = 20.0f;
    frame.m_suborder_x[-1000] = 36.0f;

    Core_packet clef(PACKET_CLEF);
    clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE);
    staff.add<Score_obj_clef>(clef, 0);

    TKeysig_info key;
    key.m_has_prev = false;
    Core_packet tonic(PACKET_KEY_SIGNATURE);
    tonic.setEnumCode(PROP_TONIC, 5);  // D major: two sharps
    tonic.setEnumCode(PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR);
    // Built without add(), which leaves no room for setKeyInfo between making the object and
    // processing it. The position is the one left by the clef, count 0, so this block has to
    // follow a call at that count.
    auto keysig = std::make_unique<Score_obj_keysig>();
    keysig->setKeyInfo(key);
    keysig->process(staff.bench.ctx, tonic, staff.bench.position);
    staff.objects.push_back(std::move(keysig));

    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {3});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    staff.add<Score_obj_timesig>(meter, 0);

    // The rest needs an item in the bench at its own count, 3, without notes and marked as a rest
    // before the object is processed.
    staff.bench.addItem(3, 0, 1, 1, 4, {}).m_rest = true;
    Core_packet rest(PACKET_REST);
    rest.setUInt32(PROP_DURATION_COUNT, 1);
    rest.setUInt32(PROP_DURATION_DIVIS, 4);
    staff.add<Score_obj_rest>(rest, 3);

    Core_packet tempo = textPacket(PACKET_TEMPO, u"Allegro", 5.0f);
    // Three eighths make the beat a dotted quarter, at 96 to the minute.
    tempo.setUInt32(PROP_BEAT_COUNT, 3);
    tempo.setUInt32(PROP_BEAT_DIVIS, 8);
    tempo.setDouble(PROP_BEATS_PER_MIN, 96.0);
    staff.add<Score_obj_tempo>(tempo, 3);

    Core_packet dynamic = textPacket(PACKET_DYNAMIC, nullptr, -5.0f);
    dynamic.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_MF);
    staff.add<Score_obj_dynamic>(dynamic, 5);

    Core_packet expression = textPacket(PACKET_EXPRESSION, u"espress.", -5.0f);
    expression.setString(PROP_EXPRESSION_IDENT, ustring(u"espr"));
    staff.add<Score_obj_expression>(expression, 7);

    Core_packet swing = textPacket(PACKET_SWING, nullptr, 5.0f);
    swing.setEnumCode(PROP_SWING_DIVISION, ENUM_SWING_DIVISION_SWING_8THS);
    swing.setFloat(PROP_SWING_PERCENT, 60.0f);
    // Remembers the swing mark by address so that draw() shows it with its parts selected. The
    // address holds because the staff owns the object until the end.
    staff.selected = &staff.add<Score_obj_swing>(swing, 8);

    Core_packet fermata(PACKET_PAUSE);
    fermata.setEnumCode(PROP_PAUSE_TYPE, ENUM_PAUSE_TYPE_FERMATA);
    fermata.setFloat(PROP_STAFF_DISTANCE, 3.5f);
    staff.add<Score_obj_pause>(fermata, 12);

    Core_packet segno(PACKET_FLOW);
    segno.setEnumCode(PROP_FLOW_DIRECTION, ENUM_FLOW_DIRECTION_SEGNO);
    segno.setFloat(PROP_STAFF_DISTANCE, 4.0f);
    staff.add<Score_obj_flow>(segno, 15);

    // Added last although it stands at count 0, since the order of adding sets only the order of
    // drawing and not the place.
    Core_packet rehearsal = textPacket(PACKET_REHEARSAL, u"A", 5.0f);
    rehearsal.setEnumCode(PROP_TEXT_BORDER, ENUM_TEXT_BORDER_RECTANGLE);
    staff.add<Score_obj_rehearsal>(rehearsal, 0);
}

void fillLowerStaff(Page_staff& staff)
{
    // The packet further down names the clarinet only by its reference, so the part's map gets the
    // entry with the name first.
    Score_instrument clarinet;
    clarinet.m_track_ref = kClarinetRef;
    clarinet.m_track_name = wideToUnits(u"Clarinet");
    staff.part.maps().instrumentMap(1).setValue(Score_pos(notes_test::kMarker, 0, 1), clarinet);

    Core_packet measnum(PACKET_MARKER_POINT);
    measnum.setString(PROP_MEASNUM_TEXT, ustring(u"17"));
    // The distance is set on the object after processing, through the reference that add()
    // returns, and not in the packet as for the other texts.
    staff.add<Score_obj_measnum>(measnum, 0).m_staff_dis = 3.5f;

    Core_packet instrument = textPacket(PACKET_USE_INSTRUMENT, nullptr, 4.0f);
    instrument.setUInt32Vector(PROP_TRACK_REFS, {kClarinetRef});
    staff.add<Score_obj_instrument>(instrument, 2);

    Core_packet breath(PACKET_PAUSE);
    breath.setEnumCode(PROP_PAUSE_TYPE, ENUM_PAUSE_TYPE_BREATH_MARK);
    breath.setFloat(PROP_STAFF_DISTANCE, 3.0f);
    staff.add<Score_obj_pause>(breath, 5);

    Core_packet rules = textPacket(PACKET_USE_RULES, nullptr, 4.0f);
    rules.setString(PROP_RULES_GROUP, ustring(u"Swing"));
    staff.add<Score_obj_use_rules>(rules, 11);

    Core_packet measrep(PACKET_MEASURE_REPEAT);
    measrep.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_ONE_MEASURE);
    staff.add<Score_obj_measrep>(measrep, 0);

    Core_packet dc(PACKET_FLOW);
    dc.setEnumCode(PROP_FLOW_DIRECTION, ENUM_FLOW_DIRECTION_DC_FINE);
    dc.setFloat(PROP_STAFF_DISTANCE, 4.0f);
    staff.add<Score_obj_flow>(dc, 16);

    Core_packet adjust = textPacket(PACKET_ADJUST_VOLUME, nullptr, -5.5f);
    adjust.setFloat(PROP_ADJUST_DECIBELS, -6.0f);
    staff.add<Score_obj_adjust>(adjust, 1);

    // With the volume adjustment at count 1, the four texts below the staff stand at counts 1, 5,
    // 9 and 12, that is x 18, 90, 162 and 216, with room for each word.
    staff.add<Score_obj_user_technique>(textPacket(PACKET_USER_TECHNIQUE, u"flutter", -5.5f), 5);
    staff.add<Score_obj_text>(textPacket(PACKET_TEXT, u"dolce", -5.5f), 9);
    staff.add<Score_obj_audio_file>(textPacket(PACKET_AUDIO_FILE, u"take2.wav", -5.5f), 12);
}

}  // namespace

// Prepares the data folder, fonts and glyph sets, fills both staves, draws them and writes the
// file. No pixels are compared, so a wrong shape or place shows only to someone who opens the
// picture.
TEST(ObjectsPage, PictureOfOneOfEachObject)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    // Drops sets that an earlier test may have loaded, so that the staves built next read theirs
    // from the folder chosen above.
    clearLoadedGlyphsets();
    Page_staff upper;
    // The source tree's glyph set, not its fall-back glyph for every id.
    ASSERT_EQ(glyphDefinition(upper.bench.layout.m_glyphset, kGlyphQuarterRest).m_font.m_font_family, u"Bravura");
    Page_staff lower;

    Canvas_resources resources;
    // The device rectangle runs from -680 to 0 in height and from 0 to 1320 in width, 4 pixels a
    // unit, which puts y 0 at the bottom edge of the page with heights counting upwards.
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-kPageHeight * kPagePixels),
                                               static_cast<std::int32_t>(kPageWidth * kPagePixels), 0},
                            kPagePixels);
    surface.setScreenMode(false);
    // Objects are processed while the staves are filled, before draw() sets a canvas of its own,
    // so both contexts get the surface here.
    upper.bench.ctx.m_canvas = &surface;
    lower.bench.ctx.m_canvas = &surface;
    fillUpperStaff(upper);
    fillLowerStaff(lower);

    // The background has to come first, as the fill covers the whole page and would paint over the
    // staves.
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0, 0, kPageWidth, kPageHeight);
    upper.draw(surface, kUpperStaffY);
    lower.draw(surface, kLowerStaffY);
    const fs::path picture = fs::current_path() / "objects_page.png";
    // Stops the test if writing fails, since file_size throws for a file that does not exist.
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(fs::file_size(picture), 0u);
}
