// Writes the seeds of legacy_files_fuzz into the folder given: one valid
// file of each reader behind its selector byte. Run by hand when a layout
// changes.
#include "tests/playback/legacy_writer.h"
#include "tests/playback/riff_writer.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using W = Legacy_writer;

// The fuzz target picks its reader with the first byte modulo 6, so selectors 0 to 5 stand for
// themselves.
bool writeSeed(const std::string& path, std::uint8_t selector, const W::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through both writes, so this one test covers
    // opening too. The folder must already exist, as opening a file does not create it.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const W::Record attack{1, 32, {{3, 12, ""}, {2, 0, "dec_2"}, {7, 1, ""}, {9, 25, ""}}};
    const W::Record nested{0, 33, {{1, 0, "att_1"}, {10, 1, ""}, {10, 2, ""}}};

    W::Bytes map_and_bank;
    const W::Bytes map = W::sampleMap(0x10, {{120, 128, 124}, {100, 110, 104}}, 600);
    // The target reads this single byte as the map's length and takes what follows the map as the
    // bank. The map must therefore stay within 255 bytes: a length of 300 would be stored as 44
    // and split the file in the wrong place.
    map_and_bank.push_back(static_cast<std::uint8_t>(map.size()));
    map_and_bank.insert(map_and_bank.end(), map.begin(), map.end());
    const W::Bytes bank = W::sampleBank(
        {Riff_writer().fmt(1, 44100).data(32).bytes(), Riff_writer().fmt(2, 48000).cue(4).data(64).bytes()});
    map_and_bank.insert(map_and_bank.end(), bank.begin(), bank.end());

    bool ok = true;
    // The &= does not short-circuit, so a failed seed does not keep the later ones from being
    // written.
    ok &= writeSeed(folder + "/envelopes", 0,
                    W::envelopes({{7, "swell", {{0, 0}, {50, 100}, {100, 0}}},
                                  {8, "DecayCrossover", {{0, 100}, {40, 0}}},
                                  {9, "flat", {}},
                                  W::dynamics(245, 800)}));
    // The target registers a map and a bank under "a" alone, so "missing" has no files there. It
    // also stores an envelope under 245.
    ok &= writeSeed(folder + "/sound_set", 1,
                    W::soundSet(0x60, "1_2_3_0_dec_2", 1, {{"a", 1, 32}, {"null"}, {"missing"}}, 245, 150));
    ok &= writeSeed(folder + "/sound_set_old", 1, W::soundSet(0x2F, "1_1_0_0_att", 0, {{"A", 0, 33}}));
    ok &= writeSeed(folder + "/map_and_bank", 2, map_and_bank);
    ok &= writeSeed(folder + "/instrument_ref", 3,
                    W::reference({{106, {attack, nested}}, {7, {attack}}, {142, {attack}}, {5, {nested}}}));
    ok &= writeSeed(folder + "/group_ref", 4, W::reference({{105, {attack, attack}}, {0, {nested}}}));
    // Selector 5 reaches the target's default branch, which passes no bytes: the loader finds this
    // file through the deviant paths.
    ok &= writeSeed(folder + "/deviant", 5, W::deviant({{0, 49, {attack}}, {50, 99, {nested, attack}}}));
    return ok ? 0 : 1;
}
