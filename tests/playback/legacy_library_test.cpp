// The legacy library's walk: name walks and kit folders, the envelope file,
// sound sets and the sample maps and banks they are made from.
#include "legacy_tree.h"
#include "log_capture.h"

#include "playback/sampler/ply_legacy_instruments.h"
#include "playback/sampler/ply_sound_catalogue.h"

#include <cmath>

namespace {

using W = Legacy_writer;

// Gives null both for an empty catalogue and for one holding several sets, so a null check also
// catches surplus sets. The pointer leads into the catalogue's own map and holds only while that
// catalogue lives.
const Ply_sample_set* onlySet(const Ply_sound_catalogue& catalogue)
{
    return catalogue.m_sample_sets.size() == 1 ? &catalogue.m_sample_sets.begin()->second : nullptr;
}

// Banks are keyed by file name in lower case without the extension, so both files land on the key
// strings. A capital S sorts before a small s, so strings.nso comes later in name order and its
// path replaces the first.
TEST_F(Legacy_tree, BankNamesInAnyCaseShareOneKeyAndTheLaterEntryWins)
{
    write("legacy/bundled/nso/Strings.NSO", W::sampleBank({wav()}));
    write("legacy/bundled/nso/strings.nso", W::sampleBank({wav()}));
    Ply_xref_loader loader(finder());
    loader.scanNsoFolder(path("legacy/bundled/nso"), 0);
    ASSERT_EQ(loader.m_nso_paths.size(), 1u);
    EXPECT_EQ(loader.m_nso_paths["strings"], path("legacy/bundled/nso/strings.nso"));
}

// Banks and maps are resolved separately, the highest kit winning for each. The bundled folder,
// kit 7 and kit 3 all hold the bank but only kit 3 holds the map, so the bank resolves to 7 and
// the map to 3. The numbers differ, so the part is logged and skipped, and with no other part the
// set is not made.
TEST_F(Legacy_tree, HighestKitWinsWhateverTheWalkOrderAndMismatchedPartsAreSkipped)
{
    // Folder names sorting the two kits either way round.
    for (const auto& [seven, three] : {std::pair{"kit-7", "kit-3"}, std::pair{"a kit-7", "b kit-3"}}) {
        SCOPED_TRACE(seven);
        // Folders left from the first round would offer kits 7 and 3 again under the old names and
        // spoil the second order.
        std::filesystem::remove_all(m_root / "legacy/kits");
        kit(seven);
        kit(three);
        write("legacy/bundled/nso/strings.nso", W::sampleBank({wav()}));
        write(std::string("legacy/kits/") + seven + "/nso/strings.nso", W::sampleBank({wav()}));
        write(std::string("legacy/kits/") + three + "/nso/strings.nso", W::sampleBank({wav()}));
        write(std::string("legacy/kits/") + three + "/samplesets/strings.sam", W::sampleMap(0x20, {{50, 70, 60}}));
        envelopes({W::dynamics(245, 1000)});
        write("legacy/bundled/soundsets/1_200_0_0.snd", W::soundSet(0x30, "1_200_0_0", 0, {{"strings"}}));
        Ply_sound_catalogue catalogue;
        Ply_xref_loader loader(finder());
        Log_capture log;
        load(catalogue, loader);
        EXPECT_EQ(loader.m_nso_kits["strings"], 7u);
        EXPECT_EQ(loader.m_nso_paths["strings"], path(std::string("legacy/kits/") + seven + "/nso/strings.nso"));
        EXPECT_EQ(loader.m_sam_kits["strings"], 3u);
        EXPECT_TRUE(log.has("Xref: kit number mismatch for strings"));
        EXPECT_TRUE(catalogue.m_sample_sets.empty());
    }
}

// The number is read after the word kit and a hyphen, whatever the case, leading zeros or text
// behind it: Kit-3 (old) and kit-03 both give 3. Numbers 0 and 12 fall outside the range, x is no
// number, and kit-5 is refused for its missing xref folder. The bank of a refused folder is not
// entered.
TEST_F(Legacy_tree, KitFoldersNeedANumberFromOneToElevenAndTheirFour)
{
    struct Case {
        const char* folder;
        bool with_xref;
        long kit;  // -1: passed over
    };
    const Case cases[] = {
        {"Kit-3 (old)", true, 3}, {"kit-03", true, 3}, {"kit-11", true, 11}, {"my-kit-12", true, -1},
        {"kit-0", true, -1},      {"kit-x", true, -1}, {"kit-5", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::filesystem::remove_all(m_root / "legacy/kits");
        kit(c.folder, c.with_xref);
        write(std::string("legacy/kits/") + c.folder + "/nso/bank.nso", W::sampleBank({wav()}));
        Ply_sound_catalogue catalogue;
        Ply_xref_loader loader(finder());
        loader.scanKitFolders(catalogue, path("legacy/kits"), false);
        if (c.kit < 0) {
            EXPECT_TRUE(loader.m_nso_kits.empty());
        } else {
            EXPECT_EQ(loader.m_nso_kits["bank"], static_cast<std::uint32_t>(c.kit));
        }
    }
}

// Each file stores a different instrument number inside, so the recorded members tell which files
// were read. The file name decides that: 12_3_0_1 has part 1 and 12_3_0 has no part number, while
// text after a fourth number of 0 does no harm. The member itself comes from the stored name, 33,
// not from the 3 in the file name.
TEST_F(Legacy_tree, OnlySoundSetFilesOfPartZeroAreRead)
{
    envelopes({W::dynamics(245, 1000)});
    write("legacy/bundled/soundsets/12_3_0_1.snd", W::soundSet(0x30, "12_31_0_0", 0, {}));
    write("legacy/bundled/soundsets/12_3_0.snd", W::soundSet(0x30, "12_32_0_0", 0, {}));
    write("legacy/bundled/soundsets/12_3_0_0_extra.snd", W::soundSet(0x30, "12_33_0_0", 0, {}));
    Ply_sound_catalogue catalogue;
    Ply_xref_loader loader(finder());
    load(catalogue, loader);
    EXPECT_EQ(loader.m_bundle_members[12], (std::set<std::int32_t>{33}));
}

// Text after the four numbers of the stored name overrides the loop of end mode 0. With att_3 the
// attack number is 3; with dec_2 the 2 also becomes the attack number, while the release number is
// 1 and the set rings on. Without such text, end mode 0 loops the samples, 1 lets them ring and 2
// sets the single-shot stop.
TEST_F(Legacy_tree, SoundSetNamesAndEndModesDecideAttacksReleasesAndLoops)
{
    struct Case {
        const char* name;
        std::uint8_t end_mode;
        std::uint32_t attack, release;
        bool let_ring, note_off, looped;
    };
    const Case cases[] = {
        {"1_200_2_0_att_3", 0, 3, 0, false, false, false}, {"1_200_2_0_dec_2", 0, 2, 1, true, false, false},
        {"1_200_2_0_dec", 0, 0, 1, true, false, false},    {"1_200_2_0", 0, 0, 0, false, false, true},
        {"1_200_2_0", 1, 0, 0, true, false, false},        {"1_200_2_0", 2, 0, 0, false, true, false},
    };
    bankAndMap("legacy/bundled", "horn");
    envelopes({W::dynamics(245, 1000)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " end mode " + std::to_string(c.end_mode));
        // Each row overwrites the same file, as the name under test is the one stored inside. HORN
        // in capitals still finds the bank and map called horn, and its symbols 1 to 32 come out
        // as dynamic levels 3 to 12.
        write("legacy/bundled/soundsets/1_200_2_0.snd", W::soundSet(0x30, c.name, c.end_mode, {{"HORN", 1, 32}}));
        Ply_sound_catalogue catalogue;
        Ply_xref_loader loader(finder());
        load(catalogue, loader);
        const Ply_sample_set* set = onlySet(catalogue);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->m_instrument_id, 200 + kInstrumentOffset);
        EXPECT_EQ(set->m_variant_id, 2u);
        EXPECT_EQ(set->m_rezu_name, u"S2 Bundled 01.rezu");
        EXPECT_EQ(set->m_debug_name, u"horn");
        EXPECT_EQ(set->m_dynamic_low, 3);
        EXPECT_EQ(set->m_dynamic_high, 12);
        EXPECT_EQ(set->m_attack_num, c.attack);
        EXPECT_EQ(set->m_release_num, c.release);
        EXPECT_EQ(set->letRing(), c.let_ring);
        EXPECT_EQ(set->m_single_shot_stop, c.note_off);
        ASSERT_EQ(set->sampleCount(), 1u);
        EXPECT_EQ(set->m_samples[0].m_loop_end, c.looped ? 16u : 0u);
        // The loader's tables keep the legacy number 200, while the catalogue's sets and rule sets
        // go by that number plus the offset.
        EXPECT_EQ(loader.m_bundle_members[1], (std::set<std::int32_t>{200}));
        ASSERT_NE(catalogue.m_rules.findRuleSet(200 + kInstrumentOffset), nullptr);
        EXPECT_EQ(catalogue.m_rules.findRuleSet(200 + kInstrumentOffset)->m_node_name, u"Instrument 200");
    }
}

// The bundle number is 3, yet the name carries 07: a set found in a kit is named by the kit's
// number, padded to two digits, where a bundled set uses its bundle's.
TEST_F(Legacy_tree, KitSetsAreNamedAfterTheirKit)
{
    kit("kit-7");
    bankAndMap("legacy/kits/kit-7", "bell");
    envelopes({W::dynamics(245, 1000)});
    write("legacy/kits/kit-7/soundsets/3_40_0_0.snd", W::soundSet(0x30, "3_40_0_0", 0, {{"bell"}}));
    Ply_sound_catalogue catalogue;
    Ply_xref_loader loader(finder());
    load(catalogue, loader);
    ASSERT_NE(onlySet(catalogue), nullptr);
    EXPECT_EQ(onlySet(catalogue)->m_rezu_name, u"S2 Kit 07.rezu");
}

// Whether instrument 200 was recorded shows how far reading got. A bad name, an unknown instrument
// or an empty name stops it before that; a short header, an impossible part count or a part
// without a bank stops it after. The part count row uses version 0x2F, in which the count follows
// the end mode directly.
TEST_F(Legacy_tree, SoundSetFilesThatYieldNothing)
{
    struct Case {
        const char* what;
        Legacy_writer::Bytes file;
        const char* message;  // null: none
        bool instrument_recorded;
    };
    const Case cases[] = {
        {"bad name", W::soundSet(0x30, "1_200_x", 0, {{"horn"}}), "Xref: invalid sample set name in", false},
        {"unknown instrument", W::soundSet(0x30, "1_666_0_0", 0, {{"horn"}}),
         "Xref: could not find instrument entry for ID 666", false},
        {"empty name", W::soundSet(0x30, "", 0, {{"horn"}}), nullptr, false},
        {"truncated header", Legacy_writer().u8(0x30).text("1_200_0_0").u8(0).bytes(), nullptr, true},
        {"part count past the end", Legacy_writer().u8(0x2F).text("1_200_0_0").u8(0).u32(0x7FFFFFFF).bytes(),
         "claims 2147483647 parts", true},
        {"missing part", W::soundSet(0x30, "1_200_0_0", 0, {{"tuba"}}), "Xref: could not find kit number for tuba",
         true},
    };
    m_unknown = {666};
    bankAndMap("legacy/bundled", "horn");
    envelopes({W::dynamics(245, 1000)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("legacy/bundled/soundsets/1_200_0_0.snd", c.file);
        Ply_sound_catalogue catalogue;
        Ply_xref_loader loader(finder());
        Log_capture log;
        load(catalogue, loader);
        EXPECT_TRUE(catalogue.m_sample_sets.empty());
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message));
        }
        EXPECT_EQ(loader.m_instrument_ids.count(200) != 0, c.instrument_recorded);
    }
}

// The envelope the set names is tried first, then 245, and without either no set is made. Version
// 0x2F takes envelope 0 instead of a named one. The gain tells which was used: a level of 1000 is
// a factor of 1 and gives 15 dB, while 100 is 20 dB less and gives -5.
TEST_F(Legacy_tree, DynamicsEnvelopeFallsBackTo245AndAShortOneCountsAsMissing)
{
    struct Case {
        const char* what;
        std::vector<W::Envelope> envelopes;
        std::uint8_t version;
        std::uint32_t dynamics;
        bool made;
        float gain_db;  // at mf, when made
    };
    const Case cases[] = {
        {"version 0x2F reads envelope 0", {W::dynamics(0, 1000), W::dynamics(245, 100)}, 0x2F, 99, true, 15.0f},
        {"version 0x2F without envelope 0", {W::dynamics(245, 100)}, 0x2F, 99, true, -5.0f},
        {"named envelope", {W::dynamics(9, 1000), W::dynamics(245, 100)}, 0x30, 9, true, 15.0f},
        {"unknown envelope", {W::dynamics(245, 100)}, 0x30, 9, true, -5.0f},
        {"33 points", {W::dynamics(9, 1000, 33), W::dynamics(245, 100)}, 0x30, 9, true, -5.0f},
        {"both short", {W::dynamics(9, 1000, 33), W::dynamics(245, 100, 2)}, 0x30, 9, false, 0.0f},
        {"neither", {W::dynamics(9, 1000, 33)}, 0x30, 8, false, 0.0f},
    };
    bankAndMap("legacy/bundled", "horn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        envelopes(c.envelopes);
        write("legacy/bundled/soundsets/1_200_0_0.snd", W::soundSet(c.version, "1_200_0_0", 0, {{"horn"}}, c.dynamics));
        Ply_sound_catalogue catalogue;
        Ply_xref_loader loader(finder());
        load(catalogue, loader);
        EXPECT_EQ(catalogue.m_sample_sets.size(), c.made ? 1u : 0u);
        if (c.made) {
            EXPECT_NEAR(onlySet(catalogue)->m_gain_map.m_values[8], c.gain_db, 1e-4);
        }
        // The instrument and its rule set do not depend on the envelope, so they are present even
        // in the rows that make no sample set.
        EXPECT_EQ(loader.m_instrument_ids[200], static_cast<std::int32_t>(200 + kInstrumentOffset));
        EXPECT_NE(catalogue.m_rules.findRuleSet(200 + kInstrumentOffset), nullptr);
    }
}

// The three factors are multiplied, turned into decibels and raised by 15. Map level and set gain
// count in hundredths, the table level in thousandths: a gain of 200 with a table level of 500 is
// 2.0 x 0.5 = 1, so 15 dB. A map level and gain of 0 count as 1, and so does a map level of 601,
// while 600 is still taken as 6.0. A table level of 0 is held at -100 dB, giving -85.
TEST_F(Legacy_tree, GainsComeFromTheMapLevelTheSetGainAndTheDynamicsTable)
{
    struct Case {
        std::uint32_t map_level, gain;
        std::int32_t point_level;
        double db;
    };
    const Case cases[] = {
        {600, 100, 1000, 20.0 * std::log10(6.0) + 15.0},
        {0, 0, 1000, 15.0},
        {601, 100, 1000, 15.0},
        {100, 200, 500, 15.0},
        {100, 100, 0, -85.0},
    };
    write("legacy/bundled/nso/horn.nso", W::sampleBank({wav()}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map_level << " " << c.gain << " " << c.point_level);
        envelopes({W::dynamics(245, c.point_level)});
        write("legacy/bundled/samplesets/horn.sam", W::sampleMap(0x20, {{50, 70, 60}}, c.map_level));
        write("legacy/bundled/soundsets/1_200_0_0.snd", W::soundSet(0x30, "1_200_0_0", 0, {{"horn"}}, 245, c.gain));
        Ply_sound_catalogue catalogue;
        Ply_xref_loader loader(finder());
        load(catalogue, loader);
        const Ply_sample_set* set = onlySet(catalogue);
        ASSERT_NE(set, nullptr);
        for (int d = 3; d <= 13; ++d)
            EXPECT_NEAR(set->m_gain_map.m_values[d], c.db, 1e-4) << "level " << d;
        EXPECT_EQ(set->m_gain_map.m_min_dynamic, 3) << "ppppp gets no gain";
    }
}

// A record becomes a rule envelope numbered 1000 higher, so 7 turns into 1007. Its times are
// multiplied by 4 and divided by 200: 50 gives 1.0 and 100 gives 2.0. Levels are hundredths.
// Records 8 and 10 are both called DecayCrossover; 8 makes no source, and 10 is the one
// remembered.
TEST_F(Legacy_tree, EnvelopeFileRecords)
{
    Ply_rule_tree rules;
    Ply_xref_loader loader(finder());
    loader.m_rules = &rules;
    ASSERT_TRUE(loader.readLegacyEnvelopeBytes(W::envelopes({{7, "swell", {{0, 0}, {50, 100}, {100, 0}}},
                                                             {8, "DecayCrossover", {{0, 100}, {10, 0}, {0, 0}}},
                                                             {9, "flat", {}},
                                                             {10, "DecayCrossover", {{0, 100}, {40, 0}}}}),
                                               u"envelopes.env"));
    const Ply_envelope_source* swell = rules.findRuleEnvelope(1007);
    ASSERT_NE(swell, nullptr);
    EXPECT_EQ(swell->m_times, (std::vector<float>{0.0f, 1.0f, 2.0f})) << "times x 4 when the last is 100";
    EXPECT_EQ(swell->m_amplitudes, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(swell->m_powers, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(rules.findRuleEnvelope(1008), nullptr) << "last time 0 makes no source";
    EXPECT_TRUE(loader.hasLegacyEnvelope(8)) << "but stays as a dynamics table";
    EXPECT_FALSE(loader.hasLegacyEnvelope(9)) << "a record without points is dropped";
    EXPECT_EQ(loader.m_decay_crossover, 10u);
}

// Every row returns false, yet the records read before the damage stay in the loader, so false
// does not mean that nothing was read. An ID above 0xF0000000 ends the file in the same way,
// keeping the two records before it.
TEST_F(Legacy_tree, DamagedEnvelopeFilesKeepTheRecordsBefore)
{
    struct Case {
        const char* what;
        Legacy_writer::Bytes bytes;
        std::size_t kept;
        const char* message;
    };
    const W::Envelope good{1, "a", {{0, 0}, {10, 100}}};
    Legacy_writer::Bytes claims = W::envelopes({good, good});
    // The second record's point count, just before its two points.
    claims[claims.size() - 20] = 100;
    Legacy_writer::Bytes too_many = claims;
    // The count is little-endian and two points of eight bytes follow it, so this is its third
    // byte. Setting it to 1 adds 65536 to the 100 already there, which gives the 65636 in the
    // message.
    too_many[too_many.size() - 18] = 0x01;
    const Legacy_writer::Bytes one = W::envelopes({good});
    const Case cases[] = {
        {"empty", {}, 0, nullptr},
        {"id above 0xF0000000", W::envelopes({good, {2, "b", {{0, 0}, {5, 1}}}, {0xF0000001u, "c", {{0, 1}}}}), 2,
         nullptr},
        {"point count past the end", claims, 1, "claims 100 points"},
        {"point count above the limit", too_many, 1, "claims 65636 points"},
        {"count too large", Legacy_writer().u32(0xFFFFFFFFu).bytes(), 0, "holds 4294967295 envelopes"},
        {"count beyond the records",
         Legacy_writer().u32(5).raw(Legacy_writer::Bytes(one.begin() + 4, one.end())).bytes(), 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ply_rule_tree rules;
        Ply_xref_loader loader(finder());
        loader.m_rules = &rules;
        Log_capture log;
        EXPECT_FALSE(loader.readLegacyEnvelopeBytes(c.bytes, u"envelopes.env"));
        EXPECT_EQ(loader.m_envelopes.size(), c.kept);
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message));
        }
    }
}

// Version 0x10 maps hold each pitch doubled, in the order low, high, base: 120, 128, 124 become
// 60, 64, 62. Map entries and bank images pair up by position, so a rejected first image takes its
// entry with it, and the sample left has the second entry's low 0 and base 2.
TEST_F(Legacy_tree, SampleMapsHalveDoubledPitchesAndBanksSkipRejectedImages)
{
    const auto key = [](std::uint8_t note) {
        Score_pitch p;
        p.spellInKey(note, 2, 1, false);
        return p.semitones();
    };
    write("m10.sam", W::sampleMap(0x10, {{120, 128, 124}, {0, 2, 4}}));
    // A garbage image the reader rejects, then one it reads.
    write("b.nso", W::sampleBank({Legacy_writer::Bytes(10, 0x55), wav(8)}));
    Ply_xref_loader loader(finder());
    std::vector<Ply_sample_def> samples;
    float level = 0.0f;
    ASSERT_TRUE(loader.readLegacySamples(samples, level, path("m10.sam"), path("b.nso")));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].m_file_path, path("b.nso"));
    EXPECT_EQ(samples[0].m_sample_frames, 8u);
    EXPECT_EQ(samples[0].m_lower_pitch.semitones(), key(0));
    EXPECT_EQ(samples[0].m_base_pitch.semitones(), key(2));

    write("m1.sam", W::sampleMap(0x10, {{120, 128, 124}}));
    write("b1.nso", W::sampleBank({wav(8)}));
    // The vector still holds the sample of the call before; a size of 1 afterwards shows that the
    // contents are replaced and not added to.
    ASSERT_TRUE(loader.readLegacySamples(samples, level, path("m1.sam"), path("b1.nso")));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].m_lower_pitch.semitones(), key(60));
    EXPECT_EQ(samples[0].m_upper_pitch.semitones(), key(64));
    EXPECT_EQ(samples[0].m_base_pitch.semitones(), key(62));
    EXPECT_FLOAT_EQ(level, 1.0f);
}

// Damage in the map makes the read fail, while damage in the bank still returns true with whatever
// samples were read. An image size of 0x7FFFFFFF ends the bank, so the second image is lost as
// well, whereas a bad RIFF size costs only its own image. A map without samples succeeds even with
// an empty bank.
TEST_F(Legacy_tree, DamagedBanksAndMaps)
{
    struct Case {
        const char* what;
        Legacy_writer::Bytes map, bank;
        bool result;
        std::size_t samples;
        const char* message;
    };
    const Legacy_writer::Bytes two = W::sampleMap(0x20, {{50, 70, 60}, {50, 70, 60}});
    const Legacy_writer::Bytes first = Riff_writer().fmt(1, 44100).data(32).bytes();
    // A RIFF size counts what follows its own first 8 bytes, so this one ends exactly where the
    // second image ends. Held against the whole bank it would fit; only the limit of its own image
    // shows it to be too large.
    const Legacy_writer::Bytes spill =
        Riff_writer().fmt(1, 44100).data(32).bytes(static_cast<long>(first.size() - 8 + wav().size()));
    const Case cases[] = {
        {"image size past the end", two, W::sampleBank({wav(), wav()}, {0, 0x7FFFFFFF}), true, 0,
         "runs past the end of NSO"},
        {"directory cut short", two, Legacy_writer().text("image").u32(4).bytes(), true, 0,
         "ends in its directory, 1 of 2"},
        // Its RIFF size would take in the next image.
        {"RIFF size past its image", two, W::sampleBank({spill, wav()}), true, 1, "RIFF size is past the end of file"},
        {"map without a name", Legacy_writer().u8(0x20).text("").bytes(), W::sampleBank({wav()}), false, 0, nullptr},
        {"map cut before its level", Legacy_writer().u8(0x20).text("m").u8(1).u32(0).bytes(), W::sampleBank({wav()}),
         false, 0, nullptr},
        {"map without samples", W::sampleMap(0x20, {}), {}, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("m.sam", c.map);
        write("b.nso", c.bank);
        Ply_xref_loader loader(finder());
        std::vector<Ply_sample_def> samples;
        float level = 0.0f;
        Log_capture log;
        EXPECT_EQ(loader.readLegacySamples(samples, level, path("m.sam"), path("b.nso")), c.result);
        EXPECT_EQ(samples.size(), c.samples);
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message));
        }
    }
    Log_capture log;
    Ply_xref_loader loader(finder());
    std::vector<Ply_sample_def> samples;
    float level = 0.0f;
    EXPECT_FALSE(loader.readLegacySamples(samples, level, path("none.sam"), path("b.nso")));
    EXPECT_TRUE(log.has("Xref: could not read SAM "));
    EXPECT_FALSE(loader.readLegacySamples(samples, level, path("m.sam"), path("none.nso")));
    EXPECT_TRUE(log.has("Xref: could not read NSO "));
    // A folder can be opened like a file on some platforms, so the failure may come only at the
    // read. The message is checked with its path because the call before already logged the same
    // opening words.
    std::filesystem::create_directories(m_root / "folder.nso");
    EXPECT_FALSE(loader.readLegacySamples(samples, level, path("m.sam"), path("folder.nso")));
    EXPECT_TRUE(log.has("Xref: could not read NSO " + (m_root / "folder.nso").string()));
}

// Taking away the deviants folder alone makes the data folder unusable. Nothing in it is read
// then, not even the envelope file, although everything the set needs is in place.
TEST_F(Legacy_tree, ADataFolderWithoutItsFoldersLoadsNothing)
{
    bankAndMap("legacy/bundled", "horn");
    envelopes({W::dynamics(245, 1000)});
    write("legacy/bundled/soundsets/1_200_0_0.snd", W::soundSet(0x30, "1_200_0_0", 0, {{"horn"}}));
    std::filesystem::remove_all(m_root / "legacy/bundled/deviants");
    Ply_sound_catalogue catalogue;
    Ply_xref_loader loader(finder());
    Log_capture log;
    load(catalogue, loader);
    EXPECT_TRUE(log.has("Xref: no usable data folder found"));
    EXPECT_TRUE(catalogue.m_sample_sets.empty());
    EXPECT_TRUE(loader.m_envelopes.empty());
}

TEST_F(Legacy_tree, TheCatalogueScanHandsLegacyFoldersToTheLoader)
{
    bankAndMap("legacy/bundled", "horn");
    envelopes({W::dynamics(245, 1000)});
    write("legacy/bundled/soundsets/1_200_0_0.snd", W::soundSet(0x30, "1_200_0_0", 0, {{"horn"}}));
    setLegacyInstrumentFinder(finder());
    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({utf8StringToWide(m_root.string())});
    // The finder set above outlives this test unless it is cleared. The clearing stands before the
    // assertions because a failed ASSERT leaves the test at once and would leave the finder set
    // for later tests.
    setLegacyInstrumentFinder(nullptr);
    ASSERT_EQ(catalogue.m_sample_sets.count(200 + kInstrumentOffset), 1u);
    EXPECT_NE(catalogue.m_sample_sets.begin()->second.m_samples.at(0).m_sample_id, 0u) << "numbered by the scan";
}

}  // namespace
