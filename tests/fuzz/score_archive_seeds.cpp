// Writes the seed corpus of score_archive_fuzz: one archive of a sample of
// every record kind, its selector byte first. Run by hand when the records
// change: score_archive_seeds tests/fuzz/corpus/score_archive
#include "tests/fuzz/score_archive_records.h"
#include "tests/score/archive/archive_layout_samples.h"
#include "tests/score/archive/archive_test_records.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace archive_samples;

template <typename T>
Score_segment_map<T> twoSegments(const T& first, const T& second)
{
    Score_segment_map<T> map;
    map.setValue(Score_pos(1, 0, 1, 0), first);
    map.setValue(Score_pos(3, 1, 4, 1), second);
    return map;
}

Score_timesig timesig()
{
    Score_timesig t;
    t.readFromPacket(meterPacket(), false);
    return t;
}

TKeysig_info keysig()
{
    TKeysig_info k;
    k.m_packet = keysigPacket(ENUM_TONIC_D);
    k.m_objnum = 4;
    k.m_tonic = ENUM_TONIC_D;
    k.m_has_prev = true;
    return k;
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
    registerTestArchiveClasses();
    using namespace layout_samples;
    const TRules_info rules{u"Swing", 3};
    const TSounding_info sounding{9, 1, 4};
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
    static_assert(std::tuple_size_v<decltype(samples)> == kFuzzedRecordKinds);
    int failures = 0;
    std::size_t kind = 0;
    std::apply(
        [&](const auto&... sample) {
            (
                [&] {
                    std::vector<std::uint8_t> bytes;
                    std::string error;
                    if (!saveArchiveRecord(sample, bytes, error)) {
                        std::fprintf(stderr, "record %zu: %s\n", kind, error.c_str());
                        ++failures;
                    }
                    char name[32];
                    std::snprintf(name, sizeof name, "record_%02zu", kind);
                    std::ofstream out(folder / name, std::ios::binary);
                    out.put(static_cast<char>(kind));
                    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                    ++kind;
                }(),
                ...);
        },
        samples);
    std::vector<Score_system> systems;
    systems.push_back(layout_samples::system(1));
    systems.push_back(layout_samples::system(3));
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!saveLayoutPickle({page(1), page(2)}, systems, {ymap(1), ymap(2)}, bytes, error)) {
        std::fprintf(stderr, "layout pickle: %s\n", error.c_str());
        ++failures;
    }
    std::ofstream out(folder / "layout_pickle", std::ios::binary);
    out.put(static_cast<char>(kFuzzedLayoutPickle));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return failures == 0 ? 0 : 1;
}
