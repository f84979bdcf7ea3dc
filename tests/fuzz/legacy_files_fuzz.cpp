// Feeds arbitrary bytes to the readers of the legacy sound library. The first
// byte picks the reader, the rest is its file. The file also stands for
// deviants 1 to 3, so that references and deviants reach nested (and
// cyclic) deviants; sound sets find a valid map and bank for the part "a".
#include "playback/sampler/ply_sound_catalogue.h"
#include "playback/sampler/ply_xref_loader.h"

#include "tests/playback/legacy_writer.h"
#include "tests/playback/riff_writer.h"
#include "text/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// A fresh folder with a valid map and bank, removed when the process ends.
struct Files {
    std::string folder, input, map, bank, sample_map, sample_bank;

    Files()
    {
        char name[] = "/tmp/scrivo_legacy_fuzz_XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        folder = name;
        input = folder + "/input";
        map = folder + "/map.sam";
        bank = folder + "/bank.nso";
        sample_map = folder + "/fixed.sam";
        sample_bank = folder + "/fixed.nso";
        const auto map_bytes = Legacy_writer::sampleMap(0x20, {{50, 70, 60}});
        const auto bank_bytes = Legacy_writer::sampleBank({Riff_writer().fmt(1, 44100).data(32).bytes()});
        writeFile(sample_map, map_bytes.data(), map_bytes.size());
        writeFile(sample_bank, bank_bytes.data(), bank_bytes.size());
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;
    ~Files()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

const Files& files()
{
    static const Files made;
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Files& f = files();
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    if (!writeFile(f.input, body, length))
        return 0;
    const ustring input = utf8StringToWide(f.input);

    Ply_sound_catalogue catalogue;
    Ply_xref_loader loader([](std::int32_t legacy, Ply_legacy_instrument& out) {
        out.m_instrument_id = static_cast<std::uint32_t>(legacy % 2000) + 1;
        out.m_name = u"fuzz";
        return true;
    });
    loader.m_rules = &catalogue.m_rules;
    // Enough for nesting, few enough for a fast run.
    loader.m_deviant_record_budget = 4096;
    Ply_legacy_envelope dynamics;
    dynamics.m_id = 245;
    for (std::int32_t k = 0; k < 34; ++k)
        dynamics.m_points.emplace_back(k, 10 * k);
    loader.m_envelopes[245] = dynamics;
    for (std::uint32_t d = 1; d <= 3; ++d)
        loader.m_deviant_paths[d] = input;
    loader.m_sam_paths["a"] = utf8StringToWide(f.sample_map);
    loader.m_nso_paths["a"] = utf8StringToWide(f.sample_bank);
    loader.m_sam_kits["a"] = 0;
    loader.m_nso_kits["a"] = 0;
    for (std::int32_t legacy : {1, 2}) {
        loader.m_instrument_ids[legacy] = legacy + 6;
        loader.m_bundle_members[1].insert(legacy);
        catalogue.m_rules.findOrAddRuleSet(static_cast<std::uint32_t>(legacy + 6), u"fuzz");
    }

    switch (data[0] % 6) {
    case 0:
        loader.readLegacyEnvelopeBytes({body, length}, input);
        break;
    case 1:
        loader.readSoundSetBytes(catalogue, {body, length}, input);
        break;
    case 2: {
        // A map of the next byte's length, then the bank.
        const std::size_t map = length == 0 ? 0 : std::min<std::size_t>(body[0], length - 1);
        if (!writeFile(f.map, body + 1, map) || !writeFile(f.bank, body + 1 + map, length - (length ? 1 + map : 0)))
            return 0;
        std::vector<Ply_sample_def> samples;
        float level = 0.0f;
        loader.readLegacySamples(samples, level, utf8StringToWide(f.map), utf8StringToWide(f.bank));
        break;
    }
    case 3:
        loader.readInstrumentRefBytes(1, 1, 0, {body, length}, input);
        break;
    case 4:
        loader.readGroupRefBytes(1, 0, {body, length}, input);
        break;
    default:
        loader.readDeviant(106, 2, 13, 1, 1, 0, 1);
        break;
    }
    catalogue.m_rules.sortRuleSets();
    return 0;
}
