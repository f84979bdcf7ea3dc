// Writes the seeds of the pack-file and definition-cache fuzz targets into
// the folders given; run by hand when the archive members change.
#include "playback/sampler/ply_sound_catalogue.h"

#include "tests/playback/riff_writer.h"
#include "text/text_convert.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Nothing here opens a sample file: the paths are plain strings and the format fields are filled
// by hand, so the cache seed can be made without a sample library.
Ply_sound_catalogue seedCatalogue()
{
    Ply_sound_catalogue catalogue;
    // The repeated 40 gives the catalogue two sets with the same instrument id, beside one with an
    // id of its own.
    for (std::uint32_t id : {1u, 40u, 40u}) {
        Ply_sample_set set;
        set.m_debug_name = u"Seed set";
        set.m_instrument_id = id;
        set.m_dynamic_low = 5;
        set.m_dynamic_high = 9;
        set.m_techniques = {0x6861726Du};
        set.setGain(6, -3.0f);
        for (std::int8_t step : {0, 7}) {
            Ply_sample_def def;
            def.m_file_path = u"/library/folder/sub/a.wav";
            def.m_leaf_path = u"a.wav";
            def.m_sample_channels = 2;
            def.m_sample_frames = 1000;
            def.m_sample_rate = 44100;
            // The sizes must agree with each other: 2 channels of 2 bytes make a frame of 4, and
            // 1000 frames of 4 bytes make the 4000 below.
            def.m_frame_size = 4;
            def.m_data_size = 4000;
            // One pitch fills all three arguments, so the two samples of a set differ only in
            // their step, 0 or 7.
            def.setPitches(Score_pitch(step, 0), Score_pitch(step, 0), Score_pitch(step, 0));
            set.addSample(def);
        }
        catalogue.addSampleSet(set);
    }
    // The instrument id 40 matches two of the sets above; the envelope stands outside the
    // instrument element.
    catalogue.m_rules.parseRulesXml(
        "<?xml version='1.0'?><rule-set><instrument id='40'><setup><hairpin-cc value='3'/></setup>"
        "<dynamic-map id='VELO'><dynamic dynamic='pp' value='0.25'/></dynamic-map>"
        "<rule name='r'><if duration-lt='0.5'/><cc type='note-on-suffix' controller='1' value='2'/></rule>"
        "</instrument><envelope id='env1'><segment time='1' multiplier='0.5' power='2'/></envelope></rule-set>",
        0);
    return catalogue;
}

// Opening for output truncates, so a rerun replaces an old seed and an empty vector leaves a file
// of zero length. A failed open also gives false. The folder must exist, as none is created.
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sampler_seeds PACK_CORPUS_FOLDER CACHE_CORPUS_FOLDER\n");
        return 2;
    }
    const Ply_sound_catalogue catalogue = seedCatalogue();
    std::vector<std::uint8_t> cache;
    if (!catalogue.writeDefinitionCacheBytes(cache) || !writeBytes(std::string(argv[2]) + "/catalogue.cache", cache))
        return 1;
    writeBytes(std::string(argv[2]) + "/empty.cache", {});
    // Pack files of a generated folder: one set of two samples and a rules file.
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart; the removal below clears what an earlier process
    // with the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("scrivo_sampler_seeds_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Soft");
    // The unnamed stream closes at the end of its statement, so the text is on disk before the
    // pack files are generated from the folder.
    std::ofstream(folder / "set.pset") << "<sampleset><property name='Instrument ID'>40</property>"
                                          "<property name='Dynamic low'>pp</property>"
                                          "<property name='Dynamic high'>f</property></sampleset>";
    std::ofstream(folder / "set.prules") << "<?xml version='1.0'?><rule-set><instrument id='40'>"
                                            "<rule name='r'><transpose halfsteps='2'/></rule></instrument></rule-set>";
    Riff_writer::writeFile((folder / "a.wav").string(), Riff_writer().fmt(1, 44100).inst(60, 58, 62).data(64).bytes());
    Riff_writer::writeFile((folder / "Soft/b.wav").string(),
                           Riff_writer().fmt(2, 48000).inst(50, 48, 52).data(64).bytes());
    Ply_sound_catalogue::writeFolderPackFiles(utf8StringToWide(folder.string()));
    for (const char* name : {"_samplesets.pdef", "_rules.pdef"}) {
        std::error_code error;
        // Overwriting lets a rerun refresh the seeds. With the error argument a pack file that is
        // absent or cannot be copied ends in exit status 1, not in an exception.
        fs::copy_file(folder / name, fs::path(argv[1]) / name, fs::copy_options::overwrite_existing, error);
        if (error)
            return 1;
    }
    fs::remove_all(folder);
    return 0;
}
