/*
 * Reads a RIFF WAVE file into a sample definition without loading the audio: only the position and
 * size of the data are kept. readWavSample checks the RIFF header, then walks the chunks in
 * whatever order they come. Small readers take the known ones, putting pitches and loop points
 * straight into the definition and the rest into Wav_fields. The format is judged only after the
 * walk, and then the remaining fields are filled in.
 */
#include "playback/sampler/ply_wav_reader.h"

#include "core/core_byte_reader.h"
#include "util/log.h"

#include <algorithm>
#include <cstring>

namespace {

// Field bytes read from the head of each chunk; a shorter chunk leaves the
// missing fields 0.
constexpr std::uint32_t kFmtFieldBytes = 16;
constexpr std::uint32_t kInstFieldBytes = 7;
constexpr std::uint32_t kSmplHeaderBytes = 36;
constexpr std::uint32_t kSmplLoopBytes = 24;
constexpr std::uint32_t kCueHeaderBytes = 4;
constexpr std::uint32_t kCuePointBytes = 24;
constexpr std::uint32_t kChunkHeaderBytes = 8;

constexpr std::uint32_t kFormatPcm = 1;
constexpr std::uint16_t kMaxChannels = 2;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kSampleRates[] = {44100, 48000, 96000};
constexpr std::uint32_t kLoopForward = 0;

// MIDI note to pitch: in C major, within one flat or sharp, 60 middle C.
constexpr std::int32_t kTonicC = 2;
constexpr std::int32_t kModeMajor = 1;

Score_pitch pitchOfNote(std::uint8_t note)
{
    Score_pitch pitch;
    pitch.spellInKey(note, kTonicC, kModeMajor, false);
    return pitch;
}

// Gathered during the walk and checked after it. A zero left in a format field means that the
// chunk did not come or was too short, and the final checks refuse it; a zero marker offset means
// no marker.
struct Wav_fields {
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits = 0;
    std::uint32_t tone_offset = 0;
    std::uint32_t release_offset = 0;
    std::uint32_t data_start = 0;
    std::uint32_t data_size = 0;
    bool pitch_data = false;
};

class Wav_walk {
public:
    // Keeps a pointer into path's text, so path must outlive the walk.
    Wav_walk(std::FILE* file, const ustring& path) : m_file(file), m_path(path.c_str()) {}

    void fail(const char16_t* message) const { logMessage(kLogErrors, message, m_path); }
    // The message must take the number first and the path second.
    void fail(const char16_t* message, std::int64_t number) const
    {
        logMessage(kLogErrors, message, static_cast<int>(number), m_path);
    }

    // Reads up to n (at most 64) bytes into a zeroed buffer; a reader over
    // what arrived.
    Core_byte_reader head(std::uint32_t n)
    {
        // All calls share this one buffer, so finish with a returned reader before calling head
        // again.
        std::memset(m_bytes, 0, sizeof m_bytes);
        n = std::min<std::uint32_t>(n, sizeof m_bytes);
        const std::size_t got = std::fread(m_bytes, 1, n, m_file);
        return Core_byte_reader(m_bytes, got);
    }
    bool readExact(void* out, std::size_t n) { return std::fread(out, 1, n, m_file) == n; }
    // Relative to the current position; a negative n steps back.
    bool skip(std::int64_t n) { return n == 0 || fseeko(m_file, static_cast<off_t>(n), SEEK_CUR) == 0; }
    std::int64_t position() const { return static_cast<std::int64_t>(ftello(m_file)); }

private:
    std::FILE* m_file;
    const char16_t* m_path;
    std::uint8_t m_bytes[64];
};

void readFmt(Wav_walk& walk, std::uint32_t size, Wav_fields& f)
{
    Core_byte_reader r = walk.head(std::min(size, kFmtFieldBytes));
    std::uint32_t byteRate = 0;
    r.readU16LE(f.format_tag);
    r.readU16LE(f.channels);
    r.readU32LE(f.sample_rate);
    r.readU32LE(byteRate);
    r.readU16LE(f.block_align);
    r.readU16LE(f.bits);
}

void readInst(Wav_walk& walk, std::uint32_t size, Ply_sample_def& def, Wav_fields& f)
{
    Core_byte_reader r = walk.head(std::min(size, kInstFieldBytes));
    std::uint8_t note = 0, fine = 0, gain = 0, low = 0, high = 0;
    r.readU8(note);
    r.readU8(fine);
    r.readU8(gain);
    r.readU8(low);
    r.readU8(high);
    // Three cases: 60 with range 0 to 0 gives one pitch for base, lower and upper; 60 with 55 to
    // 65 gives a range; all zero sets nothing and leaves pitch_data false.
    if (note != 0 && low == 0 && high == 0) {
        const Score_pitch pitch = pitchOfNote(note);
        def.setPitches(pitch, pitch, pitch);
        f.pitch_data = true;
    } else if (low != 0 || high != 0) {
        def.setPitches(pitchOfNote(note), pitchOfNote(low), pitchOfNote(high));
        // Only a message: the pitches are kept and the file goes on. A bound of 0 counts as not
        // given and skips the test.
        if (low != 0 && high != 0 && (note < low || note > high))
            walk.fail(u"Sampler: base pitch is outside pitch range (%s)");
        f.pitch_data = true;
    }
}

// False when the loop count does not fit the chunk.
bool readSmpl(Wav_walk& walk, std::uint32_t size, Ply_sample_def& def, std::uint32_t& consumed)
{
    Core_byte_reader r = walk.head(std::min(size, kSmplHeaderBytes));
    consumed = static_cast<std::uint32_t>(r.size());
    std::uint32_t word = 0;
    // Seven words come before the loop count, which lies at byte 28; the ninth word of the header
    // is not used.
    for (int i = 0; i < 7; ++i)
        r.readU32LE(word);
    std::uint32_t loops = 0;
    r.readU32LE(loops);
    // Computed in 64 bits so a huge count cannot wrap. A chunk of 60 bytes holds 36 + 24 = 60, one
    // loop; a count of 2 needs 84 and is refused. This also keeps consumed within size.
    if (loops != 0 && kSmplHeaderBytes + std::uint64_t{kSmplLoopBytes} * loops > size)
        return false;
    for (std::uint32_t i = 0; i < loops; ++i) {
        Core_byte_reader loop = walk.head(kSmplLoopBytes);
        consumed += kSmplLoopBytes;
        std::uint32_t cue = 0, type = 0, start = 0, end = 0;
        loop.readU32LE(cue);
        loop.readU32LE(type);
        loop.readU32LE(start);
        loop.readU32LE(end);
        // Other loop types are passed over; of several forward loops the last one stands.
        if (type == kLoopForward) {
            def.m_loop_begin = start;
            def.m_loop_end = end;
        }
    }
    return true;
}

// False when the cue point count does not fit the chunk.
bool readCue(Wav_walk& walk, std::uint32_t size, bool cueMarksRelease, Wav_fields& f, std::uint32_t& consumed)
{
    Core_byte_reader r = walk.head(std::min(size, kCueHeaderBytes));
    consumed = static_cast<std::uint32_t>(r.size());
    std::uint32_t count = 0;
    r.readU32LE(count);
    // One cue point needs 4 + 24 = 28 bytes, two need 52; a count the chunk cannot hold is refused
    // before a point is read.
    if (count != 0 && kCueHeaderBytes + std::uint64_t{kCuePointBytes} * count > size)
        return false;
    if (count == 0)
        return true;
    // Only the first cue point is used; the caller skips the others through consumed. Its sample
    // offset is the sixth word, after five that are dropped.
    Core_byte_reader point = walk.head(kCuePointBytes);
    consumed += kCuePointBytes;
    std::uint32_t word = 0, offset = 0;
    for (int i = 0; i < 5; ++i)
        point.readU32LE(word);
    point.readU32LE(offset);
    if (offset != 0)
        (cueMarksRelease ? f.release_offset : f.tone_offset) = offset;
    return true;
}

bool isSupportedRate(std::uint32_t rate)
{
    return std::find(std::begin(kSampleRates), std::end(kSampleRates), rate) != std::end(kSampleRates);
}

}  // namespace

bool readWavSample(Ply_sample_def& def, std::FILE* file, std::uint32_t fileLength, const ustring& path,
                   bool cueMarksRelease, bool pitchOptional, std::uint32_t codec)
{
    // def is written to as the file is read, so after a false return it may hold the paths,
    // pitches or loop points of a refused file.
    def.m_file_path = path;
    const std::size_t slash = path.find_last_of(u'/');
    def.m_leaf_path = slash == ustring::npos ? path : path.substr(slash + 1);
    if (file == nullptr)
        return false;
    Wav_walk walk(file, path);
    // The RIFF size is measured from here. From position 0, a RIFF size of 1036 plus its 8 header
    // bytes needs a fileLength of at least 1044.
    const std::int64_t p0 = walk.position();

    char id[4] = {};
    // fail only logs; the comma makes the return value false.
    if (!walk.readExact(id, 4))
        return walk.fail(u"Sampler: failed to read RIFF ID (%s)"), false;
    if (std::memcmp(id, "RIFF", 4) != 0)
        return walk.fail(u"Sampler: file is not a RIFF file (%s)"), false;
    std::uint32_t riffSize = 0;
    if (Core_byte_reader r = walk.head(4); !r.readU32LE(riffSize))
        return walk.fail(u"Sampler: failed to read RIFF size (%s)"), false;
    // In 64 bits: the 32-bit form passes a size that wraps, and any size in
    // a file shorter than 8 bytes.
    if (p0 < 0 || p0 + std::int64_t{riffSize} + kChunkHeaderBytes > std::int64_t{fileLength})
        return walk.fail(u"Sampler: RIFF size is past the end of file (%s)"), false;
    if (!walk.readExact(id, 4))
        return walk.fail(u"Sampler: failed to read RIFF type (%s)"), false;
    if (std::memcmp(id, "WAVE", 4) != 0)
        return walk.fail(u"Sampler: file is not type WAVE (%s)"), false;

    Wav_fields f;
    // The RIFF size includes the four bytes of "WAVE": 1036 leaves 1032 for chunks. From here
    // remaining counts down to the RIFF end.
    std::uint32_t remaining = riffSize >= 4 ? riffSize - 4 : 0;
    for (std::uint32_t k = 0; remaining >= kChunkHeaderBytes; ++k) {
        char chunk[4] = {};
        std::uint32_t size = 0;
        Core_byte_reader sizeBytes;
        if (!walk.readExact(chunk, 4) || !(sizeBytes = walk.head(4)).readU32LE(size))
            return walk.fail(u"Sampler: could not read chunk %u (%s)", k), false;
        remaining -= kChunkHeaderBytes;
        // Tested after the chunk header has been taken off, so neither size nor padded can take
        // remaining below zero.
        if (size > remaining)
            return walk.fail(u"Sampler: chunk %u size past the end of file (%s)", k), false;
        // The pad byte of a last odd chunk may lie past the RIFF end.
        const std::uint32_t padded = std::min<std::uint64_t>(std::uint64_t{size} + (size & 1u), remaining);
        // Body bytes the chunk's reader has already taken. A "fmt " chunk of 18 bytes takes 16,
        // and the skip after the branches passes the last 2.
        std::uint32_t consumed = 0;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            readFmt(walk, size, f);
            consumed = std::min(size, kFmtFieldBytes);
        } else if (std::memcmp(chunk, "inst", 4) == 0) {
            readInst(walk, size, def, f);
            consumed = std::min(size, kInstFieldBytes);
        } else if (std::memcmp(chunk, "smpl", 4) == 0) {
            if (!readSmpl(walk, size, def, consumed))
                return walk.fail(u"Sampler: chunk %u loop count past the end of the chunk (%s)", k), false;
        } else if (std::memcmp(chunk, "cue ", 4) == 0) {
            if (!readCue(walk, size, cueMarksRelease, f, consumed))
                return walk.fail(u"Sampler: chunk %u cue count past the end of the chunk (%s)", k), false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // An absolute file position, just past the chunk header. A file from position 0 with
            // only a 16-byte "fmt " chunk before the data gives 12 + 24 + 8 = 44.
            f.data_start = static_cast<std::uint32_t>(walk.position());
            f.data_size = padded;
        } else {
            if (!walk.skip(size))
                return walk.fail(u"Sampler: could not read chunk %u (%s)", k), false;
            remaining -= size;
            // A zero byte is taken as padding and counted off; a non-zero one is given back and
            // remaining stays as it was. At the RIFF end there is no byte to look at.
            if ((size & 1u) != 0 && remaining != 0) {
                // A writer that left out the pad byte: a non-zero byte is
                // the next chunk's first.
                std::uint8_t pad = 0;
                if (walk.readExact(&pad, 1)) {
                    if (pad != 0)
                        walk.skip(-1);
                    else
                        remaining -= 1;
                }
            }
            continue;
        }
        if (!walk.skip(std::int64_t{padded} - consumed))
            return walk.fail(u"Sampler: could not read chunk %u (%s)", k), false;
        remaining -= padded;
    }

    // These checks wait until here because "fmt " may follow other chunks.
    if (f.format_tag != kFormatPcm)
        return walk.fail(u"Sampler: format tag %d not supported (%s)", f.format_tag), false;
    if (f.channels > kMaxChannels || f.channels == 0)
        return walk.fail(u"Sampler: %d channel sample not supported (%s)", f.channels), false;
    if (!isSupportedRate(f.sample_rate))
        return walk.fail(u"Sampler: sample rate %d not supported (%s)", f.sample_rate), false;
    if (f.bits != kBitsPerSample)
        return walk.fail(u"Sampler: %d-bit sample not supported (%s)", f.bits), false;
    // The frame count below divides by it.
    if (f.block_align == 0)
        return walk.fail(u"Sampler: block align 0 not supported (%s)"), false;
    // Pitch data is needed only when neither flag excuses it: a file whose cue marks the release
    // passes without.
    if (!f.pitch_data && !cueMarksRelease && !pitchOptional)
        return walk.fail(u"Sampler: sample has no pitch data (%s)"), false;

    def.m_codec = codec;
    def.m_data_start = f.data_start;
    def.m_data_size = f.data_size;
    def.m_compressed_size = 0;
    def.m_sample_channels = f.channels;
    // 4000 bytes of stereo with a block align of 4 make 1000 frames.
    def.m_sample_frames = f.data_size / f.block_align;
    def.m_sample_rate = f.sample_rate;
    def.m_frame_size = f.block_align;
    // A loop start other than 0 takes precedence and drops the cue's tone offset. Only a forward
    // loop in "smpl" writes m_loop_begin here; otherwise the value def came in with decides.
    def.m_tone_marker = def.m_loop_begin == 0 ? f.tone_offset : 0;
    def.m_release_marker = f.release_offset;
    return true;
}
