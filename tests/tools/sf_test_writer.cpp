/*
 * Serialises a font description held in memory into a SoundFont 2 RIFF image, and builds the
 * sample font the tests use. The zone helpers append generators in call order, and bytes() turns
 * samples, presets and instruments into parallel byte buffers before wrapping them in nested
 * chunks. Everything refers to everything else by index: presets to instruments, instruments to
 * samples, and headers to bags, so the order in which items are pushed is part of the data. Each
 * header list ends in an extra terminal record that closes the range of the last real one.
 */
#include "tests/tools/sf_test_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Growing byte buffer that writes numbers low byte first, as RIFF wants, whatever the byte order
// of the host.
class Out {
public:
    std::vector<std::uint8_t> bytes;
    void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first: 0x1234 is stored as 34 12. Higher bits of v are dropped.
    void u16(unsigned v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Byte by byte: g++ 12 at -O1 takes a four-byte range insert for an overflow.
    void id(const char* text)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<unsigned char>(text[i]));
    }
    // Names fill a fixed 20 bytes. At most 19 characters are copied into the zeroed field, so a
    // zero always ends the name and longer ones are cut.
    void name(const std::string& text)
    {
        char field[20] = {};
        std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), 19));
        bytes.insert(bytes.end(), field, field + 20);
    }
    // The size field holds the length without padding, while an odd body is followed by one zero
    // so that the next chunk starts on an even offset. A 5-byte body is written with size 5 and
    // takes 4 + 4 + 5 + 1 = 14 bytes.
    void chunk(const char* chunkId, const std::vector<std::uint8_t>& body)
    {
        id(chunkId);
        u32(static_cast<std::uint32_t>(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
        if (body.size() % 2 != 0)
            u8(0);
    }
    // The four-letter type goes in front of the body and is counted in the chunk's size.
    void list(const char* type, const std::vector<std::uint8_t>& body)
    {
        std::vector<std::uint8_t> all(type, type + 4);
        all.insert(all.end(), body.begin(), body.end());
        chunk("LIST", all);
    }
};

// Generator numbers from the SoundFont format, written as they are into the generator lists.
constexpr int kKeyRange = 43;
constexpr int kVelRange = 44;
constexpr int kInstrumentGen = 41;
constexpr int kSampleGen = 53;
constexpr int kSampleModes = 54;
constexpr int kRootKey = 58;
constexpr int kFineTune = 52;
constexpr int kAttenuation = 48;
constexpr int kAttack = 34;
constexpr int kRelease = 38;
constexpr std::uint32_t kGapPoints = 46;  // the format's zero points after each sample

// Writes the bag and generator lists of a header list's zones.
void writeZones(const std::vector<const std::vector<Sf_test_zone>*>& owners, int targetGen, Out& bags, Out& gens,
                Out& mods, std::vector<unsigned>& firstBags)
{
    // Both counts run across all owners, because bags and generators form one flat list each.
    // Owners with 4 and 2 zones give firstBags 0, 4, 6.
    unsigned bagCount = 0;
    unsigned genCount = 0;
    for (const std::vector<Sf_test_zone>* zones : owners) {
        firstBags.push_back(bagCount);
        for (const Sf_test_zone& zone : *zones) {
            // A bag stores only where its generators start; they end where the next bag starts. It
            // must therefore be written before genCount moves on.
            bags.u16(genCount);
            // The modulator index stays 0, since no zone here has modulators.
            bags.u16(0);
            ++bagCount;
            for (const Sf_test_gen& gen : zone.m_gens) {
                gens.u16(gen.m_oper);
                gens.u16(gen.m_amount);
                ++genCount;
            }
            // The target comes after the zone's other generators, where the format expects it. A
            // negative target writes none, which is what marks a global zone.
            if (zone.m_target >= 0) {
                gens.u16(targetGen);
                gens.u16(static_cast<unsigned>(zone.m_target));
                ++genCount;
            }
        }
    }
    // One entry more than there are owners: the terminal header record needs it, and bytes()
    // indexes up to and including the owner count.
    firstBags.push_back(bagCount);
    bags.u16(genCount);
    bags.u16(0);
    // Terminal generator, operator and amount both zero. The last bag above already points at it,
    // so genCount is not raised.
    gens.u32(0);
    // The modulator list holds just its ten-byte terminal record.
    for (int i = 0; i < 10; ++i)
        mods.u8(0);
}

}  // namespace

// The range is packed with the low key in the low byte: keys(60, 71) gives 60 + 71 * 256 = 18236.
// Call it before other generators, because the format wants a key range first in its zone.
Sf_test_zone& Sf_test_zone::keys(int low, int high)
{
    return gen(kKeyRange, low | (high << 8));
}
Sf_test_zone& Sf_test_zone::velocities(int low, int high)
{
    return gen(kVelRange, low | (high << 8));
}
// Masking keeps a negative amount as its 16-bit two's complement, so -7973 is stored as 57563.
// Returning the zone allows chaining on a temporary, which the caller must copy within the same
// expression.
Sf_test_zone& Sf_test_zone::gen(int oper, int amount)
{
    m_gens.push_back({static_cast<std::uint16_t>(oper), static_cast<std::uint16_t>(amount & 0xFFFF)});
    return *this;
}

std::vector<std::uint8_t> Sf_test_font::bytes() const
{
    Out data;
    Out headers;
    // Counts points, not bytes, because sample headers address the sample data in points.
    std::uint32_t at = 0;
    for (const Sf_test_sample& sample : m_samples) {
        for (std::int16_t point : sample.m_points)
            data.u16(static_cast<std::uint16_t>(point));
        for (std::uint32_t i = 0; i < kGapPoints; ++i)
            data.u16(0);
        // The fields add up to the format's 46-byte sample header, and their order is fixed.
        headers.name(sample.m_name);
        headers.u32(at);
        // The end is one past the last real point, so the gap is left out; loop points are shifted
        // from sample-relative to absolute in the same way.
        headers.u32(at + static_cast<std::uint32_t>(sample.m_points.size()));
        headers.u32(at + sample.m_loop_start);
        headers.u32(at + sample.m_loop_end);
        headers.u32(sample.m_rate);
        headers.u8(sample.m_pitch);
        headers.u8(static_cast<std::uint8_t>(sample.m_correction));
        headers.u16(sample.m_link);
        headers.u16(sample.m_type);
        // The gap counts too: after a first sample of 10752 points the next one starts at 10798.
        at += static_cast<std::uint32_t>(sample.m_points.size()) + kGapPoints;
    }
    // Terminal sample header: 20 bytes of name and 26 zeros make the same 46 bytes.
    headers.name("EOS");
    for (int i = 0; i < 26; ++i)
        headers.u8(0);

    Out pbag, pgen, pmod, ibag, igen, imod, phdr, inst;
    // Pointers into the font's own vectors, valid because this const method never changes them.
    std::vector<const std::vector<Sf_test_zone>*> owners;
    for (const Sf_test_preset& preset : m_presets)
        owners.push_back(&preset.m_zones);
    std::vector<unsigned> presetBags;
    // Preset zones point at instruments and instrument zones at samples; otherwise both levels
    // have the same layout, so one routine writes both.
    writeZones(owners, kInstrumentGen, pbag, pgen, pmod, presetBags);
    owners.clear();
    for (const Sf_test_instrument& instrument : m_instruments)
        owners.push_back(&instrument.m_zones);
    std::vector<unsigned> instrumentBags;
    writeZones(owners, kSampleGen, ibag, igen, imod, instrumentBags);
    // Runs one past the presets to add the terminal record, whose bag index closes the last
    // preset's range of zones.
    for (std::size_t i = 0; i <= m_presets.size(); ++i) {
        phdr.name(i < m_presets.size() ? m_presets[i].m_name : "EOP");
        phdr.u16(i < m_presets.size() ? m_presets[i].m_program : 0);
        phdr.u16(i < m_presets.size() ? m_presets[i].m_bank : 0);
        phdr.u16(presetBags[i]);
        phdr.u32(0);
        phdr.u32(0);
        phdr.u32(0);
    }
    for (std::size_t i = 0; i <= m_instruments.size(); ++i) {
        inst.name(i < m_instruments.size() ? m_instruments[i].m_name : "EOI");
        inst.u16(instrumentBags[i]);
    }

    Out info, sdta, pdta;
    info.chunk("ifil", {2, 0, 1, 0});
    info.chunk("INAM", {'T', 'e', 's', 't', 0, 0});
    sdta.chunk("smpl", data.bytes);
    // The format fixes the order of these nine chunks, so keep it when adding data.
    pdta.chunk("phdr", phdr.bytes);
    pdta.chunk("pbag", pbag.bytes);
    pdta.chunk("pmod", pmod.bytes);
    pdta.chunk("pgen", pgen.bytes);
    pdta.chunk("inst", inst.bytes);
    pdta.chunk("ibag", ibag.bytes);
    pdta.chunk("imod", imod.bytes);
    pdta.chunk("igen", igen.bytes);
    pdta.chunk("shdr", headers.bytes);
    Out body;
    // The form type belongs to the RIFF body and is counted in its size.
    body.id("sfbk");
    body.list("INFO", info.bytes);
    body.list("sdta", sdta.bytes);
    body.list("pdta", pdta.bytes);
    Out file;
    file.chunk("RIFF", body.bytes);
    return file.bytes;
}

// The period must not be zero. A period of 4 gives 0, 6000, 0, -6000 and so on.
std::vector<std::int16_t> sinePoints(double period, std::size_t n)
{
    std::vector<std::int16_t> points(n);
    for (std::size_t i = 0; i < n; ++i)
        points[i] =
            static_cast<std::int16_t>(std::lround(6000.0 * std::sin(2.0 * M_PI * static_cast<double>(i) / period)));
    return points;
}

Sf_test_font smallTestFont()
{
    Sf_test_font font;
    // Each looped sine holds a whole number of periods in its loop.
    auto looped = [&](const std::string& name, std::uint8_t pitch, std::uint32_t rate, double period) {
        // At least 32 periods long, so a loop from period 10 to period 30 always fits. A period of
        // 336 gives 10752 points with a loop from 3360 to 10080; a period of 66 gets the minimum
        // of 4000 points.
        Sf_test_sample sample{
            name, sinePoints(period, std::max<std::size_t>(4000, static_cast<std::size_t>(period * 32))), rate, pitch};
        sample.m_loop_start = static_cast<std::uint32_t>(period * 10);
        sample.m_loop_end = static_cast<std::uint32_t>(period * 30);
        font.m_samples.push_back(sample);
        return static_cast<int>(font.m_samples.size() - 1);
    };
    // Each period roughly matches its key: 44100 / 336 is 131.25 Hz for key 48 and 44100 / 126 is
    // 350 Hz for key 65. The returned indices become zone targets.
    const int low = looped("Piano C3", 48, 44100, 336.0);
    const int middle = looped("Piano F4", 65, 44100, 126.0);
    const int high = looped("Piano E5", 76, 44100, 66.0);
    Sf_test_instrument piano{"Piano", {}};
    // Times are in timecents, 1200 * log2(seconds), so 0 is one second. A global zone counts as
    // one only when it is the first of its instrument.
    piano.m_zones.push_back(Sf_test_zone{}.gen(kAttack, -7973).gen(kRelease, 0));  // global: 10 ms, 1 s
    // The three key ranges meet without gap or overlap, so each key picks exactly one sample.
    piano.m_zones.push_back(Sf_test_zone{{}, low}.keys(0, 59).gen(kSampleModes, 1));
    piano.m_zones.push_back(Sf_test_zone{{}, middle}.keys(60, 71).gen(kSampleModes, 1));
    piano.m_zones.push_back(Sf_test_zone{{}, high}.keys(72, 127).gen(kSampleModes, 1).gen(kAttenuation, 60));
    font.m_instruments.push_back(piano);

    Sf_test_sample left{"Strings L", sinePoints(100.0, 3000), 48000, 67};
    left.m_loop_start = 1000;
    left.m_loop_end = 2000;
    left.m_type = 4;
    // Links are indices the samples do not have yet: with three samples present, left will be 3
    // and right 4. The pushes below must keep that order.
    left.m_link = static_cast<std::uint16_t>(font.m_samples.size() + 1);
    Sf_test_sample right = left;
    right.m_name = "Strings R";
    right.m_type = 2;
    right.m_link = static_cast<std::uint16_t>(font.m_samples.size());
    // Half the period makes the right channel an octave higher, so swapped channels can be told
    // apart.
    right.m_points = sinePoints(50.0, 3000);
    font.m_samples.push_back(left);
    font.m_samples.push_back(right);
    const int leftIndex = static_cast<int>(font.m_samples.size() - 2);
    Sf_test_instrument strings{"Strings", {}};
    // The right channel's zone comes first although its sample is second, so zone order and sample
    // order differ.
    strings.m_zones.push_back(Sf_test_zone{{}, leftIndex + 1}.gen(kSampleModes, 1).gen(17, 500));
    strings.m_zones.push_back(Sf_test_zone{{}, leftIndex}.gen(kSampleModes, 1).gen(17, -500));
    font.m_instruments.push_back(strings);

    // 22050 / 50 is 441 Hz, close to A4 at the lower rate.
    const int flute = looped("Flute A4", 69, 22050, 50.0);
    Sf_test_instrument fluteInstrument{"Flute", {}};
    fluteInstrument.m_zones.push_back(Sf_test_zone{{}, flute}.gen(kSampleModes, 1).gen(kFineTune, 30));
    font.m_instruments.push_back(fluteInstrument);

    const int soft = looped("Trumpet soft", 67, 44100, 150.0);
    const int loud = looped("Trumpet loud", 67, 44100, 150.0);
    Sf_test_instrument trumpet{"Trumpet", {}};
    // The root key override equals the sample's own pitch and is given to one zone only, so both
    // ways of stating the root should agree.
    trumpet.m_zones.push_back(Sf_test_zone{{}, soft}.velocities(0, 79).gen(kSampleModes, 1).gen(kRootKey, 67));
    trumpet.m_zones.push_back(Sf_test_zone{{}, loud}.velocities(80, 127).gen(kSampleModes, 1));
    font.m_instruments.push_back(trumpet);

    // Hits keep both loop points at 0. Their pitch of 60 is only a placeholder, as each kit zone
    // sets its own root key.
    auto hit = [&](const std::string& name, double period, std::size_t n) {
        font.m_samples.push_back({name, sinePoints(period, n), 44100, 60});
        return static_cast<int>(font.m_samples.size() - 1);
    };
    const int kick = hit("Kick", 400.0, 2000);
    const int snare = hit("Snare", 90.0, 1500);
    const int click = hit("Click", 20.0, 600);
    const int bell = hit("Bell", 12.0, 900);
    Sf_test_instrument kit{"Kit", {}};
    kit.m_zones.push_back(Sf_test_zone{{}, click}.keys(33, 33).gen(kRootKey, 33));
    kit.m_zones.push_back(Sf_test_zone{{}, bell}.keys(34, 34).gen(kRootKey, 34));
    // Two keys share the kick; with root 36, key 35 sounds it a semitone lower.
    kit.m_zones.push_back(Sf_test_zone{{}, kick}.keys(35, 36).gen(kRootKey, 36));
    kit.m_zones.push_back(Sf_test_zone{{}, snare}.keys(38, 38).gen(kRootKey, 38));
    font.m_instruments.push_back(kit);

    // Each preset's single zone targets an instrument by its push order above, 0 to 4, so
    // reordering the instruments changes what the presets play.
    font.m_presets.push_back({"Test Piano", 0, 0, {Sf_test_zone{{}, 0}}});
    font.m_presets.push_back({"Test Strings", 48, 0, {Sf_test_zone{{}, 1}}});
    font.m_presets.push_back({"Test Flute", 73, 0, {Sf_test_zone{{}, 2}}});
    font.m_presets.push_back({"Test Trumpet", 56, 0, {Sf_test_zone{{}, 3}}});
    font.m_presets.push_back({"Test Kit", 0, 128, {Sf_test_zone{{}, 4}}});
    return font;
}
