/*
 * Stores a packet list as an XML file beside the source file it belongs to, and gives it back only
 * while that source still matches its stamp. writeShippedPart checks the source, writes the part
 * and reads it back, and last writes the stamp with the source's size, time and CRC-32.
 * readShippedPart compares the stamp with the source as it is now before it loads the part.
 */
#include "core/core_shipped_part.h"

#include "core/core_file_stamp.h"
#include "core/core_storage.h"
#include "text/text_convert.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// readStamp compares the first line with this exactly, so changing the text makes existing stamps
// unreadable and their parts are refused.
constexpr char kStampHeader[] = "kept apart 1";
constexpr char kStampSuffix[] = ".source";

// The CRC-32 of the file's bytes, which must number size.
bool crcOf(const fs::path& file, std::uint64_t size, std::uint32_t& crc)
{
    std::uint64_t length = 0;
    return fileStampOf(file.string(), length, crc) && length == size;
}

// The time is two whole numbers with a dot between, not a decimal fraction: 5 seconds and 70
// nanoseconds give 5.70, which readStamp takes apart as 5 and 70.
std::string stampText(const Core_shipped_source& source)
{
    std::ostringstream out;
    out << kStampHeader << "\nsize " << source.size << "\ntime " << source.seconds << "." << source.nanoseconds
        << "\ncrc " << source.crc << "\n";
    return out.str();
}

bool readStamp(const fs::path& file, Core_shipped_source& source)
{
    std::ifstream in(file);
    std::string header;
    std::string word;
    char dot = 0;
    if (!std::getline(in, header) || header != kStampHeader)
        return false;
    if (!(in >> word) || word != "size" || !(in >> source.size))
        return false;
    if (!(in >> word) || word != "time" || !(in >> source.seconds >> dot >> source.nanoseconds) || dot != '.')
        return false;
    return (in >> word) && word == "crc" && (in >> source.crc);
}

// Appends to the whole name and keeps its extension: a.bin with .x gives a.bin.x, and its stamp is
// a.bin.x.source.
fs::path withSuffix(const fs::path& file, const std::string& suffix)
{
    return fs::path(file.string() + suffix);
}

}  // namespace

bool shippedSourceOf(const fs::path& file, Core_shipped_source& source)
{
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    if (!fileStatOf(file.string(), source.size, seconds, nanoseconds))
        return false;
    source.seconds = static_cast<std::int64_t>(seconds);
    source.nanoseconds = nanoseconds;
    return true;
}

bool writeShippedPart(const fs::path& file, const char* suffix, Core_shipped_source source,
                      const Core_packet_list& part, ustring& error)
{
    if (!crcOf(file, source.size, source.crc)) {
        error = u"The file changed while it was read.";
        return false;
    }
    Core_storage storage;
    const ustring part_path = utf8StringToWide(withSuffix(file, suffix).string());
    Core_packet_list read_back;
    if (!storage.writePacketFile(part_path, kStorageFormatXml, part) ||
        !storage.readPacketFile(part_path, kStorageFormatXml, read_back) || !storage.warnings().empty() ||
        !(part == read_back)) {
        error = u"The part does not read back equal: " + storage.errorText();
        return false;
    }
    if (!storage.writePacketChunkCopy(part_path)) {
        error = storage.errorText();
        return false;
    }
    const fs::path stamp_file = withSuffix(file, std::string(suffix) + kStampSuffix);
    // Written beside the stamp and renamed over it after the stream is closed, so a failed write
    // leaves an earlier stamp as it was.
    const fs::path temporary = stamp_file.string() + "~";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << stampText(source);
        // Buffered output may fail only when it is written out; the flush brings that up before
        // the rename.
        if (!out.flush()) {
            error = u"The stamp could not be written.";
            return false;
        }
    }
    std::error_code failed;
    fs::rename(temporary, stamp_file, failed);
    if (failed) {
        error = u"The stamp could not be written.";
        return false;
    }
    return true;
}

// On false, part is unchanged, since the packets load into a local list first; on true they are
// appended to whatever part already holds. Equal size and time pass without a CRC; a different
// size fails at once.
bool readShippedPart(const fs::path& file, const char* suffix, Core_packet_list& part)
{
    Core_shipped_source kept;
    Core_shipped_source now;
    if (!readStamp(withSuffix(file, std::string(suffix) + kStampSuffix), kept) || !shippedSourceOf(file, now) ||
        now.size != kept.size)
        return false;
    // A file touched since (a copy, a checkout) may still hold the same bytes.
    if ((now.seconds != kept.seconds || now.nanoseconds != kept.nanoseconds) &&
        (!crcOf(file, now.size, now.crc) || now.crc != kept.crc))
        return false;
    Core_storage storage;
    Core_packet_list list;
    if (!storage.readShippedPacketFile(utf8StringToWide(withSuffix(file, suffix).string()), list) ||
        !storage.warnings().empty())
        return false;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        part.pushBack(node->m_packet);
    return true;
}
