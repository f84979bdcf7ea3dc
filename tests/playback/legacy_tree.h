/*
 * Gives each test its own library folder, helpers that put files in it and one call that loads it.
 * SetUp builds the empty folders, then a test adds kits, maps, banks or envelopes, lists the
 * numbers the look-up should refuse, and calls load once the files it needs are there. The file
 * helpers share m_root and take names relative to it. TearDown deletes the tree again.
 */
#pragma once
// A legacy library tree under a fresh temporary folder for the loader's
// tests: "legacy/bundled" with its folders, "legacy/kits", files written by
// Legacy_writer, and a fake instrument look-up (legacy number n is
// instrument n + 5000, except numbers the test removes).

#include "legacy_writer.h"
#include "riff_writer.h"

#include "playback/sampler/ply_xref_loader.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

class Legacy_tree : public ::testing::Test {
protected:
    static constexpr std::uint32_t kInstrumentOffset = 5000;

    void SetUp() override
    {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        m_root =
            std::filesystem::temp_directory_path() / ("scrivo_legacy_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left files under the same name, and these would be
        // loaded with the new ones.
        std::filesystem::remove_all(m_root);
        for (const char* folder : {"deviants", "envelopes2", "nso", "samplesets", "soundsets", "xref"})
            std::filesystem::create_directories(m_root / "legacy/bundled" / folder);
        std::filesystem::create_directories(m_root / "legacy/kits");
    }
    void TearDown() override
    {
        // The error_code overload reports failure through its argument instead of throwing, so a
        // failed clean-up does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    Ply_legacy_instrument_finder finder()
    {
        // The look-up holds this, so it must not outlive the fixture. It reads m_unknown at each
        // call, so a number removed after finder() still counts. A refused number leaves out
        // untouched.
        return [this](std::int32_t legacy, Ply_legacy_instrument& out) {
            if (m_unknown.count(legacy) != 0)
                return false;
            // The sum is unsigned: 12 gives 5012, and -1 wraps round to 4999.
            out.m_instrument_id = static_cast<std::uint32_t>(legacy) + kInstrumentOffset;
            out.m_name = formatWideString(u"Instrument %d", legacy);
            return true;
        };
    }
    ustring path(const std::string& rel) const { return utf8StringToWide((m_root / rel).string()); }
    void write(const std::string& rel, const Legacy_writer::Bytes& bytes)
    {
        std::filesystem::create_directories((m_root / rel).parent_path());
        std::ofstream out(m_root / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Without xref the kit still has its other three folders, which gives a test a kit that lacks
    // cross references.
    void kit(const std::string& name, bool with_xref = true)
    {
        for (const char* folder : {"nso", "samplesets", "soundsets", "xref"}) {
            if (with_xref || std::string(folder) != "xref")
                std::filesystem::create_directories(m_root / "legacy/kits" / name / folder);
        }
    }
    static Legacy_writer::Bytes wav(std::uint32_t frames = 16)
    {
        // Two data bytes are asked for per frame, so the default 16 frames give 32 bytes.
        return Riff_writer().fmt(1, 44100).data(frames * 2).bytes();
    }
    // A map and a bank of one sample under name in place ("bundled" or a kit).
    void bankAndMap(const std::string& place, const std::string& name)
    {
        // One map entry, lower 50, upper 70, base 60, goes with the single image in the bank of
        // the same name.
        write(place + "/samplesets/" + name + ".sam", Legacy_writer::sampleMap(0x20, {{50, 70, 60}}));
        write(place + "/nso/" + name + ".nso", Legacy_writer::sampleBank({wav()}));
    }
    void envelopes(const std::vector<Legacy_writer::Envelope>& list)
    {
        write("legacy/bundled/envelopes2/envelopes.env", Legacy_writer::envelopes(list));
    }
    void load(Ply_sound_catalogue& catalogue, Ply_xref_loader& loader)
    {
        loader.loadLegacyLibrary(catalogue, path("legacy/bundled"), path("legacy/kits"));
    }

    std::filesystem::path m_root;
    std::set<std::int32_t> m_unknown;
};
