// Score files: the binary form.
//   "qelb", version (u32, big-endian): 5 with wrapper packets, else 4
//   chunks: "wrap" (version 5 on), "head", "meta", then per part "part"
//   (id = part id) and, when its timeline list is not empty, "parm"
// A reader accepts versions 3 to 5; version 3 lists carry 16-bit counts.
#include "score/storage/score_storage.h"

#include "score/storage/score_storage_internal.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/path_text.h"

#include <cstring>
#include <exception>

namespace {

// Oldest and newest bounds of what the reader accepts are this and kWrapperVersion, which is also
// the threshold from which a "wrap" chunk must be present.
constexpr std::uint32_t kOldestVersion = 3;
constexpr std::uint32_t kWrapperVersion = 5;
constexpr std::uint32_t kPlainVersion = 4;

// The eight bytes in front of a chunk's packets: four tag bytes, then a big-endian id. The tag has
// no terminating zero, so it must be compared by length and never passed on as a C string.
struct Chunk_header {
    char tag[4] = {};
    std::uint32_t id = 0;

    bool is(const char* name) const { return std::memcmp(tag, name, 4) == 0; }
};

// Leaves the source at the chunk's packet data, so the caller must next read or skip that chunk.
// On failure the header may be half filled.
bool readChunkHeader(Core_storage& context, Core_storage_reader& source, Chunk_header& header)
{
    if (!source.read(header.tag, sizeof header.tag) || !source.readUInt32(header.id)) {
        context.setErrorText(source.errorText());
        return false;
    }
    return true;
}

// The tag for a message: printable ASCII as it is, other bytes as \xNN.
ustring tagText(const Chunk_header& header)
{
    ustring text;
    for (const char c : header.tag) {
        // Through unsigned char, a byte such as 0xE9 prints as \xE9; a signed char would widen to
        // FFFFFFE9.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so an escape can't be confused with tag text: the bytes
        // 'a', 'b', 0x00, '\' give ab\x00\x5C.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            text += static_cast<char16_t>(byte);
        else
            text += formatWideString(u"\\x%02X", static_cast<unsigned>(byte));
    }
    return text;
}

// Shifts put the high byte first whatever the host's byte order: 5 is written as 00 00 00 05.
void writeU32(Core_storage::IWriter& writer, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    writer.write(bytes, sizeof bytes);
}

}  // namespace

// Expects the source just after the version number. A different chunk here is an error, not
// skipped as unknown chunks among the parts are.
bool readWrapperPackets(Core_storage& context, Core_storage_reader& source, Score_document& document,
                        std::uint32_t version)
{
    Chunk_header header;
    if (!readChunkHeader(context, source, header))
        return false;
    if (!header.is("wrap")) {
        context.setErrorText(scoreStorageText(u"The file does not contain wrapper packets."));
        return false;
    }
    return context.readPacketChunk(source, version, document.wrapperPackets());
}

// "head" and "meta" must come first and in this order; after them part chunks may follow until the
// data ends, and a file with no parts is accepted.
bool readScoreSections(Core_storage& context, Core_storage_reader& source, Score_document& document,
                       std::uint32_t version)
{
    Chunk_header header;
    // A file that ends where a section is due is short: the section is missing.
    if (source.atEnd()) {
        context.setErrorText(scoreStorageText(u"The file does not begin with header packets."));
        return false;
    }
    if (!readChunkHeader(context, source, header))
        return false;
    if (!header.is("head")) {
        context.setErrorText(scoreStorageText(u"The file does not begin with header packets."));
        return false;
    }
    if (!context.readPacketChunk(source, version, document.headerPackets()))
        return false;
    if (source.atEnd()) {
        context.setErrorText(scoreStorageText(u"The file does not have metapart packets."));
        return false;
    }
    if (!readChunkHeader(context, source, header))
        return false;
    if (!header.is("meta")) {
        context.setErrorText(scoreStorageText(u"The file does not have metapart packets."));
        return false;
    }
    if (!context.readPacketChunk(source, version, document.metapart().packetList()))
        return false;

    // Lives for the whole loop because it links ids in the file to the parts made from them. When
    // two parts both carry 7, the later one gets a new id, and successive "parm" chunks for 7 move
    // on from the first part to the second.
    File_part_ids ids(context, document);
    while (!source.atEnd()) {
        // Taken before the header is read, so the warning points at the first byte of the tag.
        const std::uint64_t offset = source.position();
        if (!readChunkHeader(context, source, header))
            return false;
        const bool part = header.is("part");
        const bool timeline = header.is("parm");
        if (!part && !timeline) {
            // A chunk of a later version (or one whose tag was damaged):
            // passed over whole, and said so.
            if (!context.skipPacketChunk(source))
                return false;
            context.addWarning(formatWideString(
                scoreStorageText(u"A chunk of unknown kind \"%s\" at offset %llu was skipped.").c_str(),
                tagText(header).c_str(), static_cast<unsigned long long>(offset)));
            continue;
        }
        // Checked after the unknown kinds are passed over, so their ids are not limited. 20000 is
        // accepted, 20001 refused.
        if (header.id > kMaxFilePartId) {
            context.setErrorText(scoreStorageText(u"Invalid part ID."));
            return false;
        }
        // A "parm" chunk finds only parts already read, so it must follow its "part". Id 0 lets
        // the document number a part, but a "parm" with id 0 matches none. addPart gives null when
        // a new id is needed and the counter is past the maximum.
        Score_part* target = part ? ids.addPart(header.id) : ids.partForTimeline(header.id);
        if (target == nullptr) {
            context.setErrorText(
                scoreStorageText(part ? u"Invalid part ID." : u"Timed-part data refers to a non-existent part."));
            return false;
        }
        if (!context.readPacketChunk(source, version, part ? target->packetList() : target->timelineList()))
            return false;
    }
    return true;
}

bool readScoreBinary(Core_storage& context, const std::filesystem::path& path, Score_document& document,
                     bool wrapper_only)
{
    int error = 0;
    Scoped_file file(openScoreFile(path, false, error));
    if (file.get() == nullptr) {
        context.setErrorText(scorePathError(u"Error reading from", path, error));
        return false;
    }
    // Exceptions from the stream or the packet readers end here as an error text, keeping the rule
    // that failure is a false return.
    try {
        Core_file_source stream(file.get());
        Core_storage_reader source(stream);
        char magic[4] = {};
        if (!source.read(magic, sizeof magic) || std::memcmp(magic, "qelb", 4) != 0) {
            context.setErrorText(scoreStorageText(u"The file format is incorrect."));
            return false;
        }
        std::uint32_t version = 0;
        // A file that ends inside the version number gets the same message as one outside 3 to 5.
        if (!source.readUInt32(version) || version < kOldestVersion || version > kWrapperVersion) {
            context.setErrorText(scoreStorageText(u"The file is incompatible with this version."));
            return false;
        }
        // Done only once the signature and version are accepted, so a file refused before this
        // point leaves the document as it was.
        document.reset();
        if (version >= kWrapperVersion && !readWrapperPackets(context, source, document, version))
            return false;
        // For versions 3 and 4 this succeeds without reading any packets, since they carry no
        // wrapper.
        if (wrapper_only)
            return true;
        return readScoreSections(context, source, document, version);
    } catch (const std::exception& exception) {
        context.setErrorText(scoreStorageText(u"Error reading from") + u" '" + pathDisplayText(path) + u"': " +
                             utf8CStringToWide(exception.what()));
        return false;
    }
}

// Writes to an already open file and leaves flushing, syncing and renaming to the caller, so true
// does not yet mean the target was replaced.
bool writeScoreBinaryTo(Core_storage& context, std::FILE* out, const Score_document& document)
{
    try {
        Core_file_sink sink(out);
        Core_storage::Writer writer(&sink);
        const bool has_wrapper = !document.wrapperPackets().empty();
        writer.write("qelb", 4);
        // The version follows from the content: a document without wrapper packets is written as
        // 4, whose readers expect "head" straight after the version.
        writeU32(writer, has_wrapper ? kWrapperVersion : kPlainVersion);
        if (has_wrapper)
            context.writePacketChunk(writer, "wrap", 0, document.wrapperPackets());
        context.writePacketChunk(writer, "head", 0, document.headerPackets());
        context.writePacketChunk(writer, "meta", 0, document.metapart().packetList());
        // Each "parm" directly follows its "part", the order the reader needs to resolve the id.
        for (const Score_part& part : document.partsVector()) {
            context.writePacketChunk(writer, "part", part.partId(), part.packetList());
            if (!part.timelineList().empty())
                context.writePacketChunk(writer, "parm", part.partId(), part.timelineList());
        }
        sink.endMessage();
    } catch (const std::exception& exception) {
        context.setErrorText(scoreStorageText(u"Error writing to file:") + u" " + utf8CStringToWide(exception.what()));
        return false;
    }
    return true;
}

bool writeScoreBinary(Core_storage& context, const std::filesystem::path& path, const Score_document& document,
                      [[maybe_unused]] int format)
{
    // A false return from the lambda stops the replacement before its commit, and the error text
    // set inside it is kept.
    return replaceScoreFile(context, path, [&](std::FILE* out) { return writeScoreBinaryTo(context, out, document); });
}
