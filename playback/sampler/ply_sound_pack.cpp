// Sound packs: reading a pack's header and index into sample sets whose
// samples point into the pack, and writing the catalogue's sets back out as
// packs with a fill-in file beside each.
#include "playback/sampler/ply_sound_pack.h"

#include "core/core_byte_reader.h"
#include "platform/safe_file.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using File_ptr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Where the index lies once the header has been accepted.
bool readPackHeader(const std::uint8_t* bytes, std::uint64_t fileSize, std::uint32_t& indexOffset)
{
    // Both callers hand in at least kSoundPackHeaderBytes: one after a full fread, the other after
    // a size check. The reserved word is read only to move past it to the index offset.
    Core_byte_reader header(bytes, kSoundPackHeaderBytes);
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::uint32_t reserved = 0;
    if (!header.readU32BE(magic) || !header.readU32BE(version) || !header.readU32BE(reserved) ||
        !header.readU32BE(indexOffset))
        return false;
    // Versions 300 to 500 pass, 299 and 501 do not. Holding indexOffset to fileSize keeps the
    // callers' subtraction and subspan in range; an offset equal to fileSize passes here, and the
    // callers refuse the empty index it leaves.
    return magic == kSoundPackMagic && version >= kSoundPackOldestVersion && version <= kSoundPackVersion &&
           indexOffset <= fileSize;
}

// An attribute that does not parse gives fallback. The text is parsed as a signed number and then
// cast, so "-1" arrives as 4294967295; a channel count written that way fails the check against
// kSoundPackMaxChannels.
std::uint32_t numberAttribute(const Util_markup& index, std::int32_t elem, const char16_t* name,
                              std::uint32_t fallback = 0)
{
    std::int32_t value = 0;
    if (!parseInt(index.attribAt(elem, name), value))
        return fallback;
    return static_cast<std::uint32_t>(value);
}

bool pitchAttribute(const Util_markup& index, std::int32_t elem, const char16_t* name, Score_pitch& out)
{
    return out.parseName(index.attribAt(elem, name));
}

// The bytes sample memory reads of a sample (its data size for PCM, its
// stored length for every codec) lie between the header and the index.
bool liesInData(std::uint32_t codec, std::uint32_t start, std::uint32_t dataSize, std::uint32_t storedSize,
                std::uint32_t dataEnd)
{
    // The end is computed in 64 bits so that a large start plus a large size cannot wrap to a
    // small number. With dataEnd 1536, 1024 bytes from 512 end exactly at 1536 and pass; one byte
    // more is refused.
    std::uint64_t read = storedSize;
    if (codec <= kCodecWav16)
        read = std::max<std::uint64_t>(read, dataSize);
    return start >= kSoundPackHeaderBytes && std::uint64_t{start} + read <= dataEnd;
}

// The header's byte order whatever the machine's: version 500 (0x1F4) is stored as 00 00 01 F4,
// which readU32BE turns back into 500.
void writeBigEndian(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// An empty write succeeds without touching the file; a short write counts as failure.
bool writeAll(std::FILE* file, const void* bytes, std::size_t length)
{
    return length == 0 || std::fwrite(bytes, 1, length, file) == length;
}

// A pack name becomes a file name in the destination folder: one that would
// name another folder, or leave this one, is refused.
bool isPlainFileName(const ustring& name)
{
    return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\") == ustring::npos &&
           name.find(u'\0') == ustring::npos;
}

}  // namespace

ustring fillInPathFor(const ustring& packPath)
{
    const std::size_t slash = packPath.find_last_of(u"/\\");
    const std::size_t nameStart = slash == ustring::npos ? 0 : slash + 1;
    const std::size_t dot = packPath.rfind(u'.');
    // A dot before nameStart belongs to a folder, not to an extension: "kits.old/harp" becomes
    // "kits.old/harp.fillin", while "kits/harp.rezu" becomes "kits/harp.fillin".
    if (dot == ustring::npos || dot < nameStart)
        return packPath + u".fillin";
    return packPath.substr(0, dot) + u".fillin";
}

void Ply_sound_catalogue::readSoundPackFile(const ustring& path)
{
    std::error_code error;
    // The error_code form does not throw on a file system error, so a path whose size cannot be
    // had is passed over without a message, like a file that is too small.
    const std::uintmax_t size = fs::file_size(fs::path(toUtf8(path)), error);
    if (error || size < kSoundPackMinBytes)
        return;
    const File_ptr file(std::fopen(toUtf8(path).c_str(), "rb"), &std::fclose);
    if (!file) {
        logMessage(kLogErrors, u"Sampler: could not open '%s'", path.c_str());
        return;
    }
    // The result is dropped: a pack that is refused adds no set, and the caller is not told.
    readSoundPack(file.get(), path, size);
}

bool Ply_sound_catalogue::readSoundPack(std::FILE* file, const ustring& path, std::uint64_t size)
{
    // The header is read from the current position but the index offset counts from the start of
    // the file, so the file should come in at position 0.
    std::array<std::uint8_t, kSoundPackHeaderBytes> header{};
    std::uint32_t indexOffset = 0;
    if (file == nullptr || std::fread(header.data(), 1, header.size(), file) != header.size() ||
        !readPackHeader(header.data(), size, indexOffset) ||
        fseeko(file, static_cast<off_t>(indexOffset), SEEK_SET) != 0)
        return false;
    // Cannot go below zero, since readPackHeader refused an offset beyond size. The length is
    // checked before the string is allocated, so a huge file cannot ask for more than
    // kMaxSoundPackIndexBytes.
    const std::uint64_t length = size - indexOffset;
    if (length > kMaxSoundPackIndexBytes) {
        logMessage(kLogErrors, u"Sampler: index of sound pack '%s' is too large", path.c_str());
        return false;
    }
    if (length == 0)
        return false;
    std::string text(static_cast<std::size_t>(length), '\0');
    if (std::fread(text.data(), 1, text.size(), file) != text.size())
        return false;
    return readSoundPackIndex(std::move(text), path, indexOffset);
}

bool Ply_sound_catalogue::readSoundPackBytes(std::span<const std::uint8_t> bytes, const ustring& path)
{
    std::uint32_t indexOffset = 0;
    if (bytes.size() < kSoundPackHeaderBytes || !readPackHeader(bytes.data(), bytes.size(), indexOffset))
        return false;
    // The same limits as in readSoundPack, so that a pack gets the same answer from memory as from
    // disk.
    const std::span<const std::uint8_t> index = bytes.subspan(indexOffset);
    if (index.size() > kMaxSoundPackIndexBytes) {
        logMessage(kLogErrors, u"Sampler: index of sound pack '%s' is too large", path.c_str());
        return false;
    }
    if (index.empty())
        return false;
    return readSoundPackIndex(std::string(index.begin(), index.end()), path, indexOffset);
}

// dataEnd: the index offset, where the sample data ends.
bool Ply_sound_catalogue::readSoundPackIndex(std::string text, const ustring& path, std::uint32_t dataEnd)
{
    // Both failing returns come before the first addSampleSet, so false means the catalogue is
    // unchanged. Past them a bad sample or set is left out by itself and the result is still true.
    Util_markup index;
    if (!index.setDocUtf8(std::move(text))) {
        logMessage(kLogErrors, u"Sampler: prox file XML was not valid '%s'", path.c_str());
        return false;
    }
    if (!index.findElem(u"rezu"))
        return false;
    index.intoElem();
    std::size_t taken = 0;
    bool full = false;
    std::vector<std::int32_t> children;
    while (index.findElem(u"sampleset")) {
        children.clear();
        // The children's positions are gathered first because they are gone through more than
        // once: to find the last property, to apply the properties, then to read the samples.
        while (index.findChildElem())
            children.push_back(index.currentChild());
        // One past the last property. For property, sample, property, sample it becomes 3: the
        // properties at 0 and 2 are applied, the sample at 1 is passed over and the one at 3 is
        // read. Properties must be complete first because each sample takes set.m_codec.
        std::size_t firstSample = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (index.tagNameAt(children[i]) == u"property")
                firstSample = i + 1;
        }
        Ply_sample_set set;
        for (std::size_t i = 0; i < firstSample; ++i) {
            const std::int32_t child = children[i];
            if (index.tagNameAt(child) != u"property")
                continue;
            // dynamicFromText gives "none" for an absent attribute.
            set.setProperty(index.attribAt(child, u"name"), index.dataAt(child),
                            dynamicFromText(index.attribAt(child, u"dynamic")));
        }
        for (std::size_t i = firstSample; i < children.size() && !full; ++i) {
            const std::int32_t sample = children[i];
            if (index.tagNameAt(sample) != u"sample")
                continue;
            // All three pitches must parse; a sample lacking one is left out without a message and
            // the rest of the set goes on.
            Score_pitch base;
            Score_pitch lower;
            Score_pitch upper;
            if (!pitchAttribute(index, sample, u"base-pitch", base) ||
                !pitchAttribute(index, sample, u"lower-pitch", lower) ||
                !pitchAttribute(index, sample, u"upper-pitch", upper))
                continue;
            // The "codec" attribute is not read: every sample takes its set's.
            const std::uint32_t start = numberAttribute(index, sample, u"data-start");
            const std::uint32_t dataSize = numberAttribute(index, sample, u"data-size");
            const std::uint32_t storedSize = numberAttribute(index, sample, u"compressed-size");
            const std::uint32_t channels = numberAttribute(index, sample, u"sample-channels");
            const std::uint32_t rate = numberAttribute(index, sample, u"sample-rate", kSoundPackDefaultRate);
            if (dataSize != 0 && !liesInData(set.m_codec, start, dataSize, storedSize, dataEnd)) {
                logMessage(kLogErrors, u"Sampler: sample data at %u lies outside the data of '%s'", start,
                           path.c_str());
                continue;
            }
            // An absent rate has already become kSoundPackDefaultRate, so a rate of 0 here was
            // written in the index.
            if (channels > kSoundPackMaxChannels || rate == 0) {
                logMessage(kLogErrors, u"Sampler: sample at %u of '%s' has %u channels at %u Hz", start, path.c_str(),
                           channels, rate);
                continue;
            }
            Ply_sample_def def;
            if (!def.setFromPackIndex(
                    path, 0, set.m_codec, start, dataSize, storedSize, channels,
                    numberAttribute(index, sample, u"sample-frames"), rate,
                    numberAttribute(index, sample, u"frame-size"), numberAttribute(index, sample, u"tone-marker"),
                    numberAttribute(index, sample, u"release-marker"), numberAttribute(index, sample, u"loop-begin"),
                    numberAttribute(index, sample, u"loop-end"), base, lower, upper))
                continue;
            // Counts the accepted samples of the whole pack, not of one set, including those of
            // sets that validate later turns down. Sample 1048576 is still taken; the next one
            // sets full.
            if (++taken > kMaxSoundPackSamples) {
                logMessage(kLogErrors, u"Sampler: sound pack '%s' holds more than %u samples; the rest are left out",
                           path.c_str(), static_cast<unsigned>(kMaxSoundPackSamples));
                full = true;
                break;
            }
            set.addSample(def);
        }
        // Also reached when the limit was met partway through the set, so the samples taken up to
        // then can still enter the catalogue before the outer loop stops.
        if (set.validate()) {
            set.finish();
            addSampleSet(set);
        }
        if (full)
            break;
    }
    return true;
}

bool Ply_sound_catalogue::writeSoundPack(const ustring& name, const ustring& path) const
{
    // Nothing appears under path until commit; each failure after the open goes through abandon
    // instead.
    platform::SafeFileWriter writer{fs::path(toUtf8(path))};
    if (!writer.open()) {
        logMessage(kLogErrors, u"Rezu: could not write to '%s'", path.c_str());
        return false;
    }
    std::FILE* pack = writer.file();
    // The index offset is unknown until the samples are written, so its four bytes stay 0 here and
    // are filled in at the end.
    std::array<std::uint8_t, kSoundPackHeaderBytes> header{};
    writeBigEndian(header.data(), kSoundPackMagic);
    writeBigEndian(header.data() + 4, kSoundPackVersion);
    bool written = writeAll(pack, header.data(), header.size());

    std::string index = "<rezu>";
    std::vector<Ply_fill_in_entry> fillIns;
    std::string samples;
    for (const auto& [id, set] : m_sample_sets) {
        if (!written)
            break;
        if (set.m_rezu_name != name)
            continue;
        // The samples' index text is kept apart until the whole set has been copied, so a failed
        // set leaves no half element in index. It also lets the properties go in front of the
        // samples, the order readSoundPackIndex needs.
        samples.clear();
        // A sample that cannot be copied ends the pack there: the sets
        // before it are kept, this one and the rest are left out.
        if (!set.writePackSamples(pack, samples, fillIns))
            break;
        index += "<sampleset>";
        set.writeProperties(index);
        index += samples;
        index += "</sampleset>";
    }
    index += "</rezu>";

    // The position after the last sample byte is both where the index begins and the end of the
    // data. The header field has 32 bits, so a pack whose data ends beyond 4294967295 is given up.
    // An earlier write failure arrives here as -1.
    const off_t end = written ? ftello(pack) : -1;
    if (end < 0 || static_cast<std::uint64_t>(end) > std::numeric_limits<std::uint32_t>::max()) {
        written = false;
    } else {
        std::uint8_t offset[4];
        writeBigEndian(offset, static_cast<std::uint32_t>(end));
        // The index goes first, at the current position; only then does the file seek back to byte
        // 12 to store the offset.
        written = writeAll(pack, index.data(), index.size()) &&
                  fseeko(pack, static_cast<off_t>(kSoundPackIndexOffsetAt), SEEK_SET) == 0 &&
                  writeAll(pack, offset, sizeof offset);
    }
    if (!written || !writer.commit()) {
        writer.abandon();
        logMessage(kLogErrors, u"Rezu: could not write to '%s'", path.c_str());
        return false;
    }
    // Written only after the pack is in place, so a pack that failed leaves no new fill-in file.
    // Its result does not change the one returned.
    writeFillIns(fillInPathFor(path), fillIns);
    return true;
}

bool Ply_sound_catalogue::writeSoundPacks(const ustring& folder) const
{
    if (folder.empty()) {
        logMessage(kLogErrors, u"Rezu: destination directory is empty");
        return false;
    }
    std::error_code error;
    if (!fs::is_directory(fs::path(toUtf8(folder)), error)) {
        logMessage(kLogErrors, u"Rezu: '%s' is not a directory", folder.c_str());
        return false;
    }
    logMessage(kLogErrors, u"Rezu: writing files");
    // Many sets can share one pack name; the set reduces them to one pack each, since
    // writeSoundPack gathers all sets of a name itself.
    std::set<ustring> names;
    for (const auto& [id, set] : m_sample_sets) {
        if (!set.m_rezu_name.empty())
            names.insert(set.m_rezu_name);
    }
    for (const ustring& name : names) {
        // A refused name costs only its own pack; the loop goes on with the next.
        if (!isPlainFileName(name)) {
            logMessage(kLogErrors, u"Rezu: '%s' is not a file name", name.c_str());
            continue;
        }
        logMessage(kLogErrors, u"Rezu: writing %s", name.c_str());
        writeSoundPack(name, joinCataloguePath(folder, name));
    }
    logMessage(kLogErrors, u"Rezu: files complete");
    // True says that the folder could be used, not that each pack was written; a failed pack shows
    // only in the log.
    return true;
}
