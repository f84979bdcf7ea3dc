// The SoundFont 2 chunk walk and the preset-data lists. Every size is checked
// against its parent chunk, every index against the list it points into.
#include "tools/make-sounds/sf_font.h"

#include "core/core_byte_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Record sizes of the preset-data lists.
constexpr std::size_t kPresetHeaderBytes = 38;
// Two 16-bit indexes: the zone's first generator, then its first modulator.
constexpr std::size_t kBagBytes = 4;
// Used only to check the size of the modulator lists; their contents are not read.
constexpr std::size_t kModulatorBytes = 10;
constexpr std::size_t kGeneratorBytes = 4;
constexpr std::size_t kInstrumentBytes = 22;
// A 20-byte name, five 32-bit fields, two single bytes and two 16-bit fields: 20 + 20 + 2 + 4.
constexpr std::size_t kSampleHeaderBytes = 46;
constexpr std::size_t kNameBytes = 20;

// The body is a view into the bytes given to readSoundFont, not a copy, so a chunk must not
// outlive them.
struct Chunk {
    char id[4];
    std::span<const std::uint8_t> body;
};

// Compares exactly four bytes and looks for no terminator, so both pointers need four readable
// bytes.
bool idIs(const char* id, const char* want)
{
    return std::memcmp(id, want, 4) == 0;
}

// The id has no terminating zero, so its length has to be given.
std::string idText(const char* id)
{
    return std::string(id, 4);
}

// Splits a chunk list into chunks; false when one does not fit its parent.
bool splitChunks(std::span<const std::uint8_t> bytes, const std::string& where, std::vector<Chunk>& out,
                 std::string& error)
{
    Core_byte_reader reader(bytes.data(), bytes.size());
    // A chunk header takes 8 bytes; up to 7 stray bytes at the end of the parent are passed over.
    while (reader.remaining() >= 8) {
        Chunk chunk{};
        std::uint32_t size = 0;
        reader.readBytes(chunk.id, 4);
        reader.readU32LE(size);
        // Comparing with what remains, rather than adding size to the position, leaves no sum that
        // could overflow.
        if (size > reader.remaining()) {
            // The position is counted from the start of the parent's body, not of the file; the 8
            // header bytes just read are taken off again.
            error = "chunk '" + idText(chunk.id) + "' in " + where + " at byte " +
                    std::to_string(reader.position() - 8) + " is longer than its parent";
            return false;
        }
        chunk.body = bytes.subspan(reader.position(), size);
        reader.skip(size);
        // Chunks start on even offsets and the size leaves out the pad: a body of 5 bytes occupies
        // 6.
        if (size % 2 != 0)
            reader.skip(1);  // pad byte; a last chunk may leave it out
        // File order and repeated ids are kept; the callers decide which of several equal chunks
        // counts.
        out.push_back(chunk);
    }
    return true;
}

// Consumes the full 20 bytes however short the name is, so the reader stands at the next field of
// the record afterwards.
std::string readName(Core_byte_reader& reader)
{
    char name[kNameBytes];
    reader.readBytes(name, kNameBytes);
    // Without a zero byte the search ends at the array's end, and all 20 bytes are the name.
    const std::size_t length = std::find(name, name + kNameBytes, '\0') - name;
    std::string text(name, length);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '_';
    // Removes the padding of space-filled names; a name of spaces alone becomes empty.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Views of the nine lists, in the order of kListIds. readPresetData picks them by literal index,
// so that order must not change.
struct Preset_data {
    std::span<const std::uint8_t> lists[9];
};
constexpr const char* kListIds[9] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
constexpr std::size_t kListRecordBytes[9] = {kPresetHeaderBytes, kBagBytes,        kModulatorBytes,
                                             kGeneratorBytes,    kInstrumentBytes, kBagBytes,
                                             kModulatorBytes,    kGeneratorBytes,  kSampleHeaderBytes};
// Least records a list holds: the terminal record, and for headers one real one.
constexpr std::size_t kListMinimum[9] = {2, 1, 1, 1, 2, 1, 1, 1, 2};

// Later code relies on these checks: it reads whole records without testing each read, and
// subtracts the terminal record without wrapping below zero. For 'inst', 44 bytes pass as one
// instrument and the terminal record, 45 fail as a broken record and 22 fail as too few.
bool checkList(const Preset_data& data, std::size_t index, std::string& error)
{
    const std::size_t bytes = data.lists[index].size();
    const std::string id = kListIds[index];
    if (bytes % kListRecordBytes[index] != 0) {
        error = "list '" + id + "' is " + std::to_string(bytes) + " bytes, not a whole number of records";
        return false;
    }
    const std::size_t count = bytes / kListRecordBytes[index];
    if (count < kListMinimum[index]) {
        error = "list '" + id + "' holds " + std::to_string(count) + " records, too few";
        return false;
    }
    if (count > kMaxSoundFontRecords) {
        error = "list '" + id + "' holds " + std::to_string(count) + " records, more than the limit";
        return false;
    }
    return true;
}

struct Bag {
    std::uint16_t generator = 0;
};

// A bag list's generator indexes; each must not run back and must stay
// inside the generator list (whose last record is the terminal one).
bool readBags(std::span<const std::uint8_t> bytes, std::size_t generatorCount, const char* id,
              std::vector<std::uint16_t>& out, std::string& error)
{
    // Bag i and bag i + 1 bound zone i's generators. Values 0, 3, 3, 7 give the zones [0, 3), [3,
    // 3) and [3, 7); equal neighbours are allowed and mean a zone with no generators.
    Core_byte_reader reader(bytes.data(), bytes.size());
    std::uint16_t modulator = 0;
    while (!reader.atEnd()) {
        std::uint16_t generator = 0;
        reader.readU16LE(generator);
        // Read only to step over it.
        reader.readU16LE(modulator);
        if (generator >= generatorCount || (!out.empty() && generator < out.back())) {
            error = std::string("bag ") + std::to_string(out.size()) + " of '" + id + "' points at generator " +
                    std::to_string(generator) + ", outside or backwards";
            return false;
        }
        out.push_back(generator);
    }
    return true;
}

// The amount stays as two bytes because its meaning depends on the operator. Bytes 36 and 96 are a
// range from 36 to 96, while 0xF4 and 0xFF form the signed value -12.
struct Raw_generator {
    std::uint16_t oper = 0;
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    std::int16_t amount() const { return static_cast<std::int16_t>(low | (high << 8)); }
};

// The terminal record is kept too, so the indexes from readBags fit this vector unchanged. The
// byte count must already be a multiple of 4, as checkList ensures.
std::vector<Raw_generator> readGenerators(std::span<const std::uint8_t> bytes)
{
    Core_byte_reader reader(bytes.data(), bytes.size());
    std::vector<Raw_generator> out;
    out.reserve(bytes.size() / kGeneratorBytes);
    while (!reader.atEnd()) {
        Raw_generator gen;
        reader.readU16LE(gen.oper);
        reader.readU8(gen.low);
        reader.readU8(gen.high);
        out.push_back(gen);
    }
    return out;
}

// The zones of one header: bags [first, last) of the bag list. A zone
// without its target generator is the global zone when it comes first, and
// is dropped with a warning anywhere else.
void readZones(std::size_t first, std::size_t last, const std::vector<std::uint16_t>& bags,
               const std::vector<Raw_generator>& gens, Sf_gen targetGen, std::size_t targetCount,
               const std::string& where, std::vector<Sf_zone>& out, std::vector<std::string>& warnings)
{
    std::optional<Sf_zone> global;
    for (std::size_t bag = first; bag < last; ++bag) {
        // Each zone starts as a copy of the global one, or of the defaults, and its own generators
        // then overwrite single values.
        Sf_zone zone = global.value_or(Sf_zone{});
        bool hasTarget = false;
        bool bad = false;
        // bags[bag + 1] exists even for the last zone, because readHeaderBags keeps last below the
        // number of bags.
        for (std::size_t g = bags[bag]; g < bags[bag + 1]; ++g) {
            const Raw_generator& gen = gens[g];
            if (gen.oper >= kSfGeneratorCount)
                continue;  // unknown generators are ignored, as the format asks
            // Ranges go into their own fields and are not marked in m_given, so has() stays false
            // for them. A zone's own range replaces the global one; the two are not intersected
            // here.
            if (gen.oper == static_cast<std::uint16_t>(Sf_gen::key_range)) {
                zone.m_key_low = std::min<std::uint8_t>(gen.low, 127);
                zone.m_key_high = std::min<std::uint8_t>(gen.high, 127);
            } else if (gen.oper == static_cast<std::uint16_t>(Sf_gen::vel_range)) {
                zone.m_vel_low = std::min<std::uint8_t>(gen.low, 127);
                zone.m_vel_high = std::min<std::uint8_t>(gen.high, 127);
            } else if (gen.oper == static_cast<std::uint16_t>(targetGen)) {
                // The cast back to unsigned keeps large indexes intact: 40000 is held as -25536
                // and becomes 40000 again. With a targetCount of 3, indexes 0 and 1 are real and 2
                // is the terminal record, which is refused.
                const std::uint16_t index = static_cast<std::uint16_t>(gen.amount());
                // The last record of the target list is the terminal one.
                if (index + std::size_t{1} >= targetCount) {
                    warnings.push_back(where + ", zone " + std::to_string(bag - first) + ": index " +
                                       std::to_string(index) + " is past the list; zone dropped");
                    bad = true;
                }
                zone.m_target = index;
                hasTarget = true;
                break;  // generators after the target are ignored
            } else {
                zone.m_values[gen.oper] = gen.amount();
                zone.m_given.set(gen.oper);
            }
        }
        // Tested before the global-zone case, so a first zone with a wrong index is dropped and
        // does not become the global zone.
        if (bad)
            continue;
        if (!hasTarget) {
            if (bag == first)
                global = zone;
            else
                warnings.push_back(where + ", zone " + std::to_string(bag - first) +
                                   ": no instrument or sample; zone dropped");
            continue;
        }
        // Checked on the result after the global zone is folded in. Equal ends are a range of one
        // key or velocity and stay.
        if (zone.m_key_low > zone.m_key_high || zone.m_vel_low > zone.m_vel_high) {
            warnings.push_back(where + ", zone " + std::to_string(bag - first) +
                               ": empty key or velocity range; dropped");
            continue;
        }
        out.push_back(zone);
    }
}

// Collects the first bag index of each header, the terminal one included, so header i owns the
// bags from out[i] up to out[i + 1]. The order check keeps that range from running backwards.
bool readHeaderBags(std::span<const std::uint8_t> bytes, std::size_t recordBytes, std::size_t bagCount, const char* id,
                    std::vector<std::uint16_t>& out, std::string& error)
{
    for (std::size_t at = 0; at + recordBytes <= bytes.size(); at += recordBytes) {
        // The bag index is the last field of an instrument record, at byte 20 of 22. In a preset
        // record it follows the name, program and bank, at byte 24 of 38, with 12 more bytes after
        // it.
        const std::uint8_t* bag = bytes.data() + at + recordBytes - (recordBytes == kInstrumentBytes ? 2 : 14);
        const std::uint16_t index = static_cast<std::uint16_t>(bag[0] | (bag[1] << 8));
        if (index >= bagCount || (!out.empty() && index < out.back())) {
            error = std::string("header ") + std::to_string(out.size()) + " of '" + id + "' points at bag " +
                    std::to_string(index) + ", outside or backwards";
            return false;
        }
        out.push_back(index);
    }
    return true;
}

// Unusable headers are marked and still stored. Zones and stereo links name samples by position,
// so leaving one out would shift all those after it.
void readSampleHeaders(std::span<const std::uint8_t> bytes, std::size_t dataPoints, Sf_font& font)
{
    Core_byte_reader reader(bytes.data(), bytes.size());
    // Cannot wrap, since checkList demands at least two records.
    const std::size_t count = bytes.size() / kSampleHeaderBytes - 1;  // without the terminal record
    for (std::size_t i = 0; i < count; ++i) {
        Sf_sample_header header;
        header.m_name = readName(reader);
        std::uint8_t correction = 0;
        reader.readU32LE(header.m_start);
        reader.readU32LE(header.m_end);
        reader.readU32LE(header.m_loop_start);
        reader.readU32LE(header.m_loop_end);
        reader.readU32LE(header.m_rate);
        reader.readU8(header.m_original_pitch);
        // Read as a raw byte and then reinterpreted as signed: 0xFB is -5 cents.
        reader.readU8(correction);
        header.m_pitch_correction = static_cast<std::int8_t>(correction);
        reader.readU16LE(header.m_link);
        reader.readU16LE(header.m_type);
        const std::string where = "sample " + std::to_string(i) + " '" + header.m_name + "'";
        // Comes first because the points of a ROM sample do not refer to this file's data, so the
        // bounds test would give a misleading reason.
        if ((header.m_type & kSfRom) != 0) {
            font.m_warnings.push_back(where + ": data in ROM; sample dropped");
            header.m_usable = false;
        } else if (header.m_start >= header.m_end || header.m_end > dataPoints) {
            font.m_warnings.push_back(where + ": points " + std::to_string(header.m_start) + " to " +
                                      std::to_string(header.m_end) + " lie outside the sample data; sample dropped");
            header.m_usable = false;
        } else if (header.m_rate == 0) {
            font.m_warnings.push_back(where + ": sample rate 0; sample dropped");
            header.m_usable = false;
        }
        // A bad loop leaves the sample usable and adds no warning here. For points 100 to 500, a
        // loop from 100 to 500 is valid, as the end is exclusive, and one from 300 to 300 is not.
        if (header.m_usable && (header.m_loop_start < header.m_start || header.m_loop_end > header.m_end ||
                                header.m_loop_start >= header.m_loop_end)) {
            header.m_loop_valid = false;
        }
        // Of 4 samples the last index is 3, so a link of 4 is refused. Mono samples are not
        // tested, because their link is not used.
        if (header.m_link + std::size_t{1} > count && (header.m_type & (kSfLeft | kSfRight)) != 0) {
            font.m_warnings.push_back(where + ": linked sample " + std::to_string(header.m_link) +
                                      " is past the list; played as mono");
            header.m_type = kSfMono;
        }
        if (header.m_original_pitch > 127)
            header.m_original_pitch = 60;  // the format's rule for unpitched data
        font.m_samples.push_back(header);
    }
}

// Checks all nine lists before decoding any, then works from the bottom up: bags, headers,
// samples, instruments, presets. Each stage needs the sizes of the ones before it.
bool readPresetData(std::span<const std::uint8_t> body, std::size_t dataPoints, Sf_font& font, std::string& error)
{
    std::vector<Chunk> chunks;
    if (!splitChunks(body, "'pdta'", chunks, error))
        return false;
    Preset_data data;
    bool found[9] = {};
    // The first list of each name wins; repeats and unknown names are ignored.
    for (const Chunk& chunk : chunks)
        for (std::size_t i = 0; i < 9; ++i)
            if (idIs(chunk.id, kListIds[i]) && !found[i]) {
                data.lists[i] = chunk.body;
                found[i] = true;
            }
    for (std::size_t i = 0; i < 9; ++i) {
        if (!found[i]) {
            error = std::string("list '") + kListIds[i] + "' is missing";
            return false;
        }
        if (!checkList(data, i, error))
            return false;
    }
    const std::size_t pgenCount = data.lists[3].size() / kGeneratorBytes;
    const std::size_t igenCount = data.lists[7].size() / kGeneratorBytes;
    std::vector<std::uint16_t> pbags, ibags, presetBags, instrumentBags;
    // The order matters: the header checks need the number of bags, which is known only once both
    // bag lists are read.
    if (!readBags(data.lists[1], pgenCount, "pbag", pbags, error) ||
        !readBags(data.lists[5], igenCount, "ibag", ibags, error) ||
        !readHeaderBags(data.lists[0], kPresetHeaderBytes, pbags.size(), "phdr", presetBags, error) ||
        !readHeaderBags(data.lists[4], kInstrumentBytes, ibags.size(), "inst", instrumentBags, error))
        return false;
    // Must run before the instruments, whose zones are checked against the number of samples.
    readSampleHeaders(data.lists[8], dataPoints, font);

    const std::vector<Raw_generator> igens = readGenerators(data.lists[7]);
    // The terminal header only closes the last instrument's bag range and is no instrument itself.
    const std::size_t instrumentCount = instrumentBags.size() - 1;
    Core_byte_reader names(data.lists[4].data(), data.lists[4].size());
    for (std::size_t i = 0; i < instrumentCount; ++i) {
        Sf_instrument instrument;
        instrument.m_name = readName(names);
        // Steps over the bag index, already taken by readHeaderBags, to reach the next name.
        names.skip(kInstrumentBytes - kNameBytes);
        // The + 1 puts back the terminal record that m_samples leaves out, since readZones expects
        // a count that includes it.
        readZones(instrumentBags[i], instrumentBags[i + 1], ibags, igens, Sf_gen::sample_id, font.m_samples.size() + 1,
                  "instrument " + std::to_string(i) + " '" + instrument.m_name + "'", instrument.m_zones,
                  font.m_warnings);
        font.m_instruments.push_back(std::move(instrument));
    }

    const std::vector<Raw_generator> pgens = readGenerators(data.lists[3]);
    const std::size_t presetCount = presetBags.size() - 1;
    Core_byte_reader headers(data.lists[0].data(), data.lists[0].size());
    for (std::size_t i = 0; i < presetCount; ++i) {
        Sf_preset preset;
        preset.m_name = readName(headers);
        headers.readU16LE(preset.m_program);
        headers.readU16LE(preset.m_bank);
        // Skips 14 bytes: the bag index and three 32-bit fields that are not used.
        headers.skip(kPresetHeaderBytes - kNameBytes - 4);
        readZones(presetBags[i], presetBags[i + 1], pbags, pgens, Sf_gen::instrument, instrumentCount + 1,
                  "preset " + std::to_string(preset.m_bank) + ":" + std::to_string(preset.m_program) + " '" +
                      preset.m_name + "'",
                  preset.m_zones, font.m_warnings);
        font.m_presets.push_back(std::move(preset));
    }
    return true;
}

// Copies the first 'smpl' chunk into m_data. An empty one is accepted; readSampleHeaders then
// marks each sample unusable, since no end point can lie inside the data.
bool readSampleData(std::span<const std::uint8_t> body, Sf_font& font, std::string& error)
{
    std::vector<Chunk> chunks;
    if (!splitChunks(body, "'sdta'", chunks, error))
        return false;
    for (const Chunk& chunk : chunks) {
        if (!idIs(chunk.id, "smpl"))
            continue;  // "sm24" adds 8 low bits the converter does not keep
        if (chunk.body.size() % 2 != 0) {
            error = "sample data is " + std::to_string(chunk.body.size()) + " bytes, not whole 16-bit points";
            return false;
        }
        font.m_data.resize(chunk.body.size() / 2);
        // Points are stored low byte first and put together byte by byte, so the result does not
        // depend on the host's byte order.
        for (std::size_t i = 0; i < font.m_data.size(); ++i)
            font.m_data[i] = static_cast<std::int16_t>(chunk.body[2 * i] | (chunk.body[2 * i + 1] << 8));
        return true;
    }
    error = "the 'sdta' list holds no 'smpl' chunk";
    return false;
}

}  // namespace

// Takes the sample data while walking the top-level lists and decodes the preset data afterwards.
// Failures from the list walk onward clear out again, so no half-read font or early warnings reach
// the caller.
bool readSoundFont(std::span<const std::uint8_t> bytes, Sf_font& out, std::string& error)
{
    out = Sf_font{};
    error.clear();
    if (bytes.size() > kMaxSoundFontBytes) {
        error = "the file is larger than the " + std::to_string(kMaxSoundFontBytes >> 20) + " MB limit";
        return false;
    }
    Core_byte_reader reader(bytes.data(), bytes.size());
    char riff[4] = {};
    char form[4] = {};
    std::uint32_t size = 0;
    if (!reader.readBytes(riff, 4) || !reader.readU32LE(size) || !reader.readBytes(form, 4) || !idIs(riff, "RIFF") ||
        !idIs(form, "sfbk")) {
        error = "not a SoundFont file (no RIFF 'sfbk' header)";
        return false;
    }
    // The RIFF size counts the 4-byte form type but not the first 8 bytes: a 1000-byte file gives
    // 992, leaving 988 bytes of chunks after byte 12. Testing for less than 4 first keeps the
    // subtraction from wrapping. Bytes beyond the stated size are ignored.
    if (size < 4 || size - 4 > reader.remaining()) {
        error = "the RIFF size " + std::to_string(size) + " runs past the end of the file";
        return false;
    }
    std::vector<Chunk> lists;
    if (!splitChunks(bytes.subspan(12, size - 4), "the file", lists, error))
        return out = Sf_font{}, false;
    bool haveData = false;
    bool havePresets = false;
    std::span<const std::uint8_t> presetBody;
    for (const Chunk& list : lists) {
        // The list type takes the first 4 bytes of the body, so a shorter list has none and is
        // passed over.
        if (!idIs(list.id, "LIST") || list.body.size() < 4)
            continue;
        const char* type = reinterpret_cast<const char*>(list.body.data());
        const std::span<const std::uint8_t> body = list.body.subspan(4);
        if (idIs(type, "INFO")) {
            std::vector<Chunk> info;
            std::string ignored;
            // Only the font's name comes from here, so a damaged INFO list is ignored and its
            // error text thrown away. If the name is given twice, the last one stays.
            if (splitChunks(body, "'INFO'", info, ignored))
                for (const Chunk& chunk : info)
                    if (idIs(chunk.id, "INAM"))
                        out.m_name.assign(chunk.body.begin(),
                                          std::find(chunk.body.begin(), chunk.body.end(), std::uint8_t{0}));
        } else if (idIs(type, "sdta") && !haveData) {
            if (!readSampleData(body, out, error))
                return out = Sf_font{}, false;
            haveData = true;
        } else if (idIs(type, "pdta") && !havePresets) {
            // Only remembered for now: this list may stand before the sample data, and its sample
            // headers are checked against the number of points.
            presetBody = body;
            havePresets = true;
        }
    }
    if (!haveData || !havePresets) {
        error = haveData ? "the file has no preset data ('pdta')" : "the file has no sample data ('sdta')";
        // The comma operator empties out first and then makes false the returned value.
        return out = Sf_font{}, false;
    }
    if (!readPresetData(presetBody, out.m_data.size(), out, error))
        return out = Sf_font{}, false;
    return true;
}
