// Feeds arbitrary text to every reader of the in-place box: each of the
// twenty editable kinds reads it (as UTF-8 and as raw UTF-16 units) into a
// packet of its type, and the text of the packet that comes out is made
// again. The first byte picks the note sub-object of "Notes" packets.
#include "ui/entry/ui_inplace.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_time_maps.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/values/score_pitch.h"
#include "text/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr std::int32_t kEditableTypes[] = {
    PACKET_PAGE_TEXT,    PACKET_MARKER_POINT,   PACKET_TIME_SIGNATURE, PACKET_CHORD_SYMBOL, PACKET_TEMPO,
    PACKET_REHEARSAL,    PACKET_SECTION_REPEAT, PACKET_TEMPO_CHANGE,   PACKET_ADJUST_PITCH, PACKET_ADJUST_VOLUME,
    PACKET_ADJUST_TEMPO, PACKET_USE_INSTRUMENT, PACKET_USE_RULES,      PACKET_NOTES,        PACKET_TEXT,
    PACKET_DYNAMIC,      PACKET_LYRIC,          PACKET_SWING,          PACKET_PAUSE,        PACKET_HARP_TUNING,
};

// One model for the whole run: the entry point keeps it in a static, so anything a reader changed
// in it would carry over to later inputs.
struct Bench {
    Bench()
    {
        Score_part* part = model.addPart(0);
        part->setTabStaff(1);
        // Kept so that the selection can name this part; staff 1, made a tab staff above, is the
        // staff the selection points at.
        part_id = static_cast<std::int32_t>(part->partId());
        TTempo_info tempo;
        tempo.m_bpm = 100.0;
        // The tempo sits at the same position the selection uses, so a look-up there finds an
        // entry.
        model.timeMaps().m_tempo_map[Score_pos(1, 0, 1)] = tempo;
    }
    Score_model model;
    Score_layout layout;
    std::int32_t part_id = 0;
};

// Gives "Notes" two pitches and two strings but a single intensity, so the lists differ in length;
// every other type starts as an empty packet.
Core_packet packetOf(std::int32_t type)
{
    Core_packet packet(type);
    if (type == PACKET_NOTES) {
        packet.setUInt16Vector(PROP_PITCHES, {Score_pitch(7, 0).toCode(), Score_pitch(9, 1).toCode()});
        packet.setUInt8Vector(PROP_TAB_STRINGS, {1, 2});
        packet.setFloatVector(PROP_INTENSITIES, {0.5f});
    }
    return packet;
}

void readEverywhere(Bench& bench, const ustring& text, std::uint16_t objsub)
{
    Score_selection selection;
    selection.m_sel_type = 1;
    selection.m_part_id = bench.part_id;
    selection.m_staff_num = 1;
    selection.m_data_staff_num = 1;
    selection.m_from_pos = selection.m_to_pos = Score_pos(1, 0, 1);
    selection.m_packet_objsub = objsub;
    for (const std::int32_t type : kEditableTypes) {
        // A fresh packet for each type, so what one reader stored never reaches the next.
        Core_packet packet = packetOf(type);
        bool deleteWhenEmpty = true;
        // Refusing the text is a normal result, not a failure.
        if (!applyInplaceText(bench.model, bench.layout, selection, packet, text, deleteWhenEmpty))
            continue;
        // A reader may change the contents of the packet but must leave its type alone.
        if (packet.type() != type)
            std::abort();
        ustring shown;
        // The text made is not compared with the input; the call only has to finish.
        getInplaceText(bench.model, bench.layout, selection, packet, shown);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Bench bench;
    if (size == 0)
        return 0;
    static constexpr std::uint16_t kSubobjects[] = {1000, 1001, 1500, 1501, 1750, 2000, 2249, 1, 900};
    // The remainder keeps the index within the nine entries: a first byte of 65 gives 65 % 9 = 2,
    // which picks 1500.
    const std::uint16_t objsub = kSubobjects[data[0] % (sizeof kSubobjects / sizeof kSubobjects[0])];
    // The size is at least 1 here, so the subtraction cannot wrap; a one-byte input tests the
    // empty text.
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    ustring decoded;
    utf8ToWideTolerant(bytes, decoded);
    readEverywhere(bench, decoded, objsub);
    ustring units;
    // Pairs bytes low byte first and drops an odd last one. Bytes 0x34 0xD8 become 0xD834, so
    // unpaired surrogates reach the readers too. The unsigned casts stop bytes from 0x80 up being
    // sign-extended into the other half.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    readEverywhere(bench, units, objsub);
    return 0;
}
