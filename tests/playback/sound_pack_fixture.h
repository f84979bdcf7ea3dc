/*
 * Ties a test's files to a directory that lasts as long as the test: SetUp makes it, the helpers
 * resolve plain names inside it and TearDown deletes it. A test gets definitions from rawSample,
 * adds them to a set from makeSet, and compares bytes on disk through readBytes. The code under
 * test takes ustring paths, so path and folder convert, while the fixture's own file access stays
 * on std::filesystem paths.
 */
#pragma once
// A fresh temporary folder per test, with sample sets whose samples are raw
// byte files in it, for the sound-pack and fill-in tests.

#include "playback/sampler/ply_sound_catalogue.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class Sound_pack_folder : public ::testing::Test {
public:
    using Bytes = std::vector<std::uint8_t>;

protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart; the test name separates
        // the tests within one.
        m_dir =
            std::filesystem::temp_directory_path() / ("scrivo_rezu_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // With an error_code the removal reports failure without throwing, so a failed clean-up
        // does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }

    ustring path(const std::string& name) const { return utf8StringToWide((m_dir / name).string()); }
    ustring folder() const { return utf8StringToWide(m_dir.string()); }

    // Never zero, so padding shows against the data.
    static Bytes pattern(std::size_t n, std::uint8_t seed)
    {
        Bytes b(n);
        // With seed 7 the bytes run from 8 up to 251 at i = 243, then restart at 1. The period of
        // 251 does not divide 512, so data displaced by one block does not match.
        for (std::size_t i = 0; i < n; ++i)
            b[i] = static_cast<std::uint8_t>((i + seed) % 251 + 1);
        return b;
    }
    void writeBytes(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(m_dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes readBytes(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static Score_pitch pitch(const char16_t* name)
    {
        Score_pitch p;
        EXPECT_TRUE(p.parseName(name)) << toUtf8(name);
        return p;
    }

    // A mono 16-bit sample of size bytes of source, the whole of a raw file
    // (written here unless it exists).
    Ply_sample_def rawSample(const std::string& name, std::uint32_t size, const char16_t* base,
                             std::uint8_t seed = 7) const
    {
        // An existing file is kept, whatever its length or seed; the definition still claims size
        // bytes.
        if (!std::filesystem::exists(m_dir / name))
            writeBytes(name, pattern(size, seed));
        Ply_sample_def def;
        def.m_file_path = path(name);
        def.m_leaf_path = utf8StringToWide(name);
        def.m_data_size = size;
        def.m_sample_channels = 1;
        // Two bytes make one mono 16-bit frame, so 1000 bytes are 500 frames.
        def.m_sample_frames = size / 2;
        def.m_sample_rate = 48000;
        def.m_frame_size = 2;
        def.setPitches(pitch(base), pitch(base), pitch(base));
        return def;
    }

    static Ply_sample_set makeSet(const ustring& name, std::uint32_t id, const ustring& pack)
    {
        Ply_sample_set set;
        set.m_debug_name = name;
        set.m_instrument_id = id;
        set.m_rezu_name = pack;
        set.m_dynamic_low = 5;
        set.m_dynamic_high = 10;
        return set;
    }

    std::filesystem::path m_dir;
};
