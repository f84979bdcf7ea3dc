// Writes the seed corpus of score_archive_fuzz: one archive of a sample of
// every record kind, its selector byte first, a box holding a chord of
// notes, and a layout pickle. Run by hand when the records
// change: score_archive_seeds tests/fuzz/corpus/score_archive
#include "score_obj/score_obj_notes.h"
#include "tests/fuzz/score_archive_records.h"
#include "tests/score/archive/archive_layout_samples.h"
#include "tests/score/archive/archive_test_records.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace archive_samples;

// Sets values at two different positions. Some callers pass equal values (keysig, sounding),
// others pair a filled sample with a default-constructed record, so the map seeds cover both.
template <typename T>
Score_segment_map<T> twoSegments(const T& first, const T& second)
{
    Score_segment_map<T> map;
    map.setValue(Score_pos(1, 0, 1, 0), first);
    map.setValue(Score_pos(3, 1, 4, 1), second);
    return map;
}

// The fields come from a meter packet by way of the record's own reader, not from assignments
// here.
Score_timesig timesig()
{
    Score_timesig t;
    t.readFromPacket(meterPacket(), false);
    return t;
}

TKeysig_info keysig()
{
    TKeysig_info k;
    // The tonic is held twice, in the packet and in m_tonic; both are set by hand here, so change
    // them together.
    k.m_packet = keysigPacket(ENUM_TONIC_D);
    k.m_objnum = 4;
    k.m_tonic = ENUM_TONIC_D;
    k.m_has_prev = true;
    return k;
}

// A chord of two heads, one with a sharp, and their sequence bars.
Score_box boxWithChord()
{
    auto notes = std::make_unique<Score_obj_notes>();
    notes->m_score_objnum = 12;
    notes->m_rh_count = 4;
    notes->m_info.voice = 2;
    notes->m_info.dots = 1;
    notes->m_info.arpeggio_shift = -6;
    notes->m_info.artic_vertical_offset = 0.5f;
    // Bits 0, 1, 12 and 19 make 0x81003. Bit 19 needs a field wider than 16 bits, so the seed
    // holds a value that a narrower one would cut.
    notes->m_info.flags = 1u << 0 | 1u << 1 | 1u << 12 | 1u << 19;
    notes->m_items.push_back(TNoteobj_item{1251, 50, 0, 0, 0, 6, false, false, 2, false});
    notes->m_items.push_back(TNoteobj_item{1000, 26, 0, -2, -1, 0, false, false, 1, false});
    notes->m_items.push_back(TNoteobj_item{1001, 26, 0, 0, 1, 0, false, true, 1, false});
    // The sequence items repeat the first values of the two heads, 1000 and 1001, and their
    // offsets -2 and 0; the item 1251 has no bar. The last two numbers are zero in one bar and
    // non-zero, one of them negative, in the other.
    notes->m_seq_items.push_back(
        TNoteseq_item{1000, 0, -2, 0.5f, Score_pos(1, 4, 16, 0), Score_pos(1, 8, 16, 0), 0.0, 0.0});
    notes->m_seq_items.push_back(
        TNoteseq_item{1001, 0, 0, -1.0f, Score_pos(1, 4, 16, 0), Score_pos(1, 8, 16, 0), 0.125, -0.25});
    Score_box box;
    box.m_width = 30.0f;
    box.m_objects.push_back(std::move(notes));
    return box;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Both registrations must come before the first save, since the layout samples and the chord
    // hold objects of the registered classes.
    registerTestArchiveClasses();
    registerScoreObjArchiveClasses();
    using namespace layout_samples;
    const TRules_info rules{u"Swing", 3};
    const TSounding_info sounding{9, 1, 4};
    // A sample's place in this tuple becomes its selector byte, so the order must be that of
    // Fuzzed_archive_records: Score_pos is 0, Score_dur is 1, the last ymap is 42. The cast to
    // Score_track cuts an instrument down to its base part, so that record gets a seed of its own
    // type.
    const auto samples = std::make_tuple(
        Score_pos(3, 1, 4, 0), Score_dur(3, 8), Score_pitch(-3, 1, 1), pitchList(), ustring(u"Flute \u00e0 bec"),
        fontspec(), Score_flagset{0x736C6964, 0x68616D6D}, Score_send{2, -6.0f, true}, sounding, rules, meterPacket(),
        clef(), keysig(), timesig(), static_cast<Score_track>(instrument()), instrument(), tuning(), region(2),
        regionList(), seqItem(), twoSegments(clef(), TClef_info{}), twoSegments(keysig(), keysig()),
        twoSegments(timesig(), Score_timesig{}), twoSegments(instrument(), Score_instrument{}),
        twoSegments(tuning(), Score_tab_tuning{}), twoSegments(rules, TRules_info{}), twoSegments(sounding, sounding),
        twoSegments(Score_flagset{1}, Score_flagset{2, 3}), TPoint{1.5f, -2.0f}, TRect{1.0f, 2.0f, 3.0f, 4.0f},
        TSuborder_place{6, -2}, Pair_u32_float{47, 3.5f}, ymap(1).m_above, position(6), staff(1), anchor(2), box(1),
        frame(3), layout_samples::system(3), Score_page_system_info{1, 2.0f, 3.0f, 4.0f, 0.0f}, pageText(), page(1),
        ymap(2));
    // Only the counts are compared. Two samples in the wrong order still compile, and each would
    // then be stored under the other's selector.
    static_assert(std::tuple_size_v<decltype(samples)> == kFuzzedRecordKinds);
    int failures = 0;
    std::size_t kind = 0;
    // The fold over the comma operator runs the inner lambda from left to right, once for each
    // sample, which is what keeps kind in step with the tuple.
    std::apply(
        [&](const auto&... sample) {
            (
                [&] {
                    std::vector<std::uint8_t> bytes;
                    std::string error;
                    // A failed save is counted and the loop goes on, so one run reports all the
                    // records that fail.
                    if (!saveArchiveRecord(sample, bytes, error)) {
                        std::fprintf(stderr, "record %zu: %s\n", kind, error.c_str());
                        ++failures;
                    }
                    char name[32];
                    std::snprintf(name, sizeof name, "record_%02zu", kind);
                    std::ofstream out(folder / name, std::ios::binary);
                    // The fuzz target takes this byte modulo kFuzzedSelectors, which is 44; the
                    // kinds 0 to 42 are below that and come through unchanged.
                    out.put(static_cast<char>(kind));
                    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                    // Counted up last, because the error text, the file name and the selector byte
                    // all use the current value.
                    ++kind;
                }(),
                ...);
        },
        samples);
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!saveArchiveRecord(boxWithChord(), bytes, error)) {
            std::fprintf(stderr, "box with a chord: %s\n", error.c_str());
            ++failures;
        }
        std::ofstream out(folder / "box_with_chord", std::ios::binary);
        // The selector is looked up by type, so it follows the box when the record list is
        // reordered. It equals that of the plain box sample, 36 now, and the separate file name
        // keeps both seeds.
        out.put(static_cast<char>(fuzzedSelectorOf<Score_box>()));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<Score_system> systems;
    // The qualified name keeps this call apart from the C library's system function.
    systems.push_back(layout_samples::system(1));
    systems.push_back(layout_samples::system(3));
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!saveLayoutPickle({page(1), page(2)}, systems, {ymap(1), ymap(2)}, bytes, error)) {
        std::fprintf(stderr, "layout pickle: %s\n", error.c_str());
        ++failures;
    }
    std::ofstream out(folder / "layout_pickle", std::ios::binary);
    // The selector after the last record kind, 43 now, sends the bytes to the layout pickle
    // reader.
    out.put(static_cast<char>(kFuzzedLayoutPickle));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Any failed save makes the exit status 1, though the other seeds have been written by then.
    return failures == 0 ? 0 : 1;
}
