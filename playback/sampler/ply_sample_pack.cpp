// Writing sample data and index elements into a sound pack.
#include "playback/sampler/ply_sample_set.h"

#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Unit of the sample data in a pack: sample starts are aligned to it, the last block of a
// recording is padded to it, and the encoder takes one such block at a time.
constexpr std::size_t kPackBlock = 512;
// PCM is copied in chunks of whole blocks, so that a pack costs about the
// system calls of a plain copy.
constexpr std::size_t kCopyChunk = 128 * kPackBlock;

// Largest stored length and offset a pack index can name.
constexpr std::uint64_t kPackLimit = std::numeric_limits<std::uint32_t>::max();

using File_ptr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A zero length succeeds without touching the file, which lets a caller pass a padding of 0. A
// short count from fwrite is a failure, though part of the bytes may then be in the pack already.
bool writeAll(std::FILE* file, const std::uint8_t* bytes, std::size_t length)
{
    return length == 0 || std::fwrite(bytes, 1, length, file) == length;
}

}  // namespace

// Reads the source in chunks, pads the last one, encodes it unless the codec is raw, and adds what
// went out to written. On failure the pack keeps the blocks already written. A data size of 0
// succeeds with nothing written.
bool Ply_sample_def::writePackData(std::FILE* pack, std::uint64_t& written) const
{
    written = 0;
    // The owner closes the source on each of the returns below. A null handle is not passed to
    // fclose.
    const File_ptr source(std::fopen(toUtf8(m_file_path).c_str(), "rb"), &std::fclose);
    if (!source) {
        logMessage(kLogErrors, u"Rezu: could not open '%s'", m_file_path.c_str());
        return false;
    }
    // Seeking beyond the end of an ordinary file succeeds, so a start that lies past the data
    // shows up as a short read in the loop.
    if (fseeko(source.get(), static_cast<off_t>(m_data_start), SEEK_SET) != 0) {
        logMessage(kLogErrors, u"Rezu: could not read '%s'", m_file_path.c_str());
        return false;
    }
    const bool raw = m_codec <= kCodecWav16;
    // An encoded sample goes through one block at a time, because each encodeBlock call takes a
    // single block. Both buffer sizes are multiples of 512, so a partial block can occur in the
    // last read alone.
    std::vector<std::uint8_t> block(raw ? kCopyChunk : kPackBlock);
    std::array<std::uint8_t, kPackBlock> encoded{};
    std::uint64_t remaining = m_data_size;
    while (remaining > 0) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, block.size()));
        const std::size_t got = std::fread(block.data(), 1, wanted, source.get());
        if (got < wanted) {
            // A source shorter than its data size would leave a sample that
            // plays zeros where its recording should be.
            logMessage(kLogErrors, u"Rezu: could not read '%s'", m_file_path.c_str());
            return false;
        }
        // Whole blocks, the last one zero-padded.
        const std::size_t filled = (got + kPackBlock - 1) / kPackBlock * kPackBlock;
        // Clears what an earlier read left behind the new bytes. With 1000 bytes remaining, filled
        // is 1024 and the last 24 bytes become zero; a raw codec then adds 1024 to written, not
        // 1000.
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.begin() + static_cast<std::ptrdiff_t>(filled),
                  std::uint8_t{0});
        const std::uint8_t* out = block.data();
        std::size_t outLength = filled;
        if (!raw) {
            encoded.fill(0);
            // The encoder sets outLength, so it is checked against the buffer before that many
            // bytes are taken from it. A length of 0 counts as failure.
            if (!encodeBlock(m_codec, block.data(), kPackBlock, encoded.data(), outLength) || outLength == 0 ||
                outLength > encoded.size()) {
                logMessage(kLogErrors, u"Rezu: could not encode '%s'", m_file_path.c_str());
                return false;
            }
            out = encoded.data();
        }
        if (!writeAll(pack, out, outLength)) {
            logMessage(kLogErrors, u"Rezu: could not write the data of '%s'", m_file_path.c_str());
            return false;
        }
        written += outLength;
        // Counts source bytes, without padding or compression, whereas written counts pack bytes.
        remaining -= got;
    }
    return true;
}

// Start and compressed size come from the caller, because m_data_start still describes the source
// file and the definition is not changed by packing. The arguments must stay in the order of the
// attributes in the format string.
std::string Ply_sample_def::packIndexElement(std::uint32_t dataStart, std::uint32_t compressedSize) const
{
    return formatNarrowString(
        "<sample codec='%u' data-start='%u' data-size='%u' compressed-size='%u' sample-channels='%u'"
        " sample-frames='%u' sample-rate='%u' frame-size='%u' tone-marker='%u' release-marker='%u'"
        " loop-begin='%u' loop-end='%u' base-pitch='%s' lower-pitch='%s' upper-pitch='%s'></sample>",
        m_codec, dataStart, m_data_size, compressedSize, m_sample_channels, m_sample_frames, m_sample_rate,
        m_frame_size, m_tone_marker, m_release_marker, m_loop_begin, m_loop_end,
        toUtf8(m_base_pitch.toString()).c_str(), toUtf8(m_lower_pitch.toString()).c_str(),
        toUtf8(m_upper_pitch.toString()).c_str());
}

// For each sample: align, write the data, check the limits, then append the index element and the
// record together, so both describe the same samples even after a failure.
bool Ply_sample_set::writePackSamples(std::FILE* pack, std::string& index,
                                      std::vector<Ply_fill_in_entry>& records) const
{
    static constexpr std::array<std::uint8_t, kPackBlock> kZeros{};
    for (const Ply_sample_def& sample : m_samples) {
        const off_t position = ftello(pack);
        // ftello reports failure as -1, which the cast to unsigned would turn into a huge offset.
        if (position < 0) {
            logMessage(kLogErrors, u"Rezu: could not write the data of '%s'", sample.m_file_path.c_str());
            return false;
        }
        const std::uint64_t at = static_cast<std::uint64_t>(position);
        // At position 1000 the pad is 24 and the data starts at 1024. At 1024 the inner result is
        // 512 and the outer modulo makes it 0. The pad stays below 512, so kZeros covers it.
        const std::size_t pad = static_cast<std::size_t>((kPackBlock - at % kPackBlock) % kPackBlock);
        const std::uint64_t start = at + pad;
        std::uint64_t written = 0;
        if (start > kPackLimit) {
            logMessage(kLogErrors, u"Rezu: pack too large for '%s'", m_debug_name.c_str());
            return false;
        }
        if (!writeAll(pack, kZeros.data(), pad)) {
            logMessage(kLogErrors, u"Rezu: could not write the data of '%s'", sample.m_file_path.c_str());
            return false;
        }
        // writePackData has logged its own failure, so none is logged here.
        if (!sample.writePackData(pack, written))
            return false;
        // Offsets and lengths in the index and fill-ins are 32-bit.
        if (start + written > kPackLimit ||
            written > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            logMessage(kLogErrors, u"Rezu: pack too large for '%s'", m_debug_name.c_str());
            return false;
        }
        index += sample.packIndexElement(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(written));
        // The record holds a signed 32-bit size, hence the separate limit on written above.
        records.push_back(Ply_fill_in_entry{static_cast<std::int32_t>(m_instrument_id), m_debug_name,
                                            sample.m_base_pitch, static_cast<std::int32_t>(written)});
    }
    return true;
}
