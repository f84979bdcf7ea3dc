// Writes the seed corpus of gp_fuzz: for GP3, GP4, GP5 5.00 and 5.10 one
// file with every kind of item (both chord forms, texts, mix changes, beat
// and note effects), its version selector byte first. Run by hand when the
// grammar changes: gp_seeds tests/fuzz/corpus/gp
#include "tests/convert/gp_sample_songs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    struct Seed {
        int version;
        bool v510;
        const char* name;
    };
    for (const Seed& s : {Seed{3, false, "song.gp3"}, Seed{4, false, "song.gp4"}, Seed{5, false, "song-500.gp5"},
                          Seed{5, true, "song-510.gp5"}}) {
        gp_test::Bytes bytes = gp_test::writeSong(s.version, s.v510, gp_test::richSong(s.version));
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>(s.version - 3));
        std::ofstream out(folder / s.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
