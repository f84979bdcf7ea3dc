// Core_storage: shipped packet-list files and their binary copies.
//   copy    "tpkb", layout version (u32), length (u32) and CRC-32 (u32) of
//           the XML bytes it was made from, the XML's modification time
//           then (seconds as u64, nanoseconds as u32); one packet chunk: tag "list",
//           id 0, count, packets (as in core_storage_binary.cpp); then the
//           empty strings: count (u32), per string the packet's index and
//           the property's key (u32 each), in list order
// The binary form leaves an empty string out (it stands for a removal
// there), so the copy lists them apart: read back, the list is the one the
// XML holds. A copy is used only when the XML file beside it has exactly
// the bytes it was made from, so a copy that an edit of the XML left behind
// is never read. An XML of the recorded length and modification time is
// taken as unchanged; any other has its bytes checked.
#include "core/core_file_stamp.h"
#include "core/core_storage.h"
#include "core/core_storage_internal.h"
#include "platform/safe_file.h"
#include "text/text_convert.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

constexpr char kCopyMagic[4] = {'t', 'p', 'k', 'b'};
constexpr char kCopyChunkTag[4] = {'l', 'i', 's', 't'};
constexpr std::uint32_t kCopyLayoutVersion = 3;
// The chunk's list counts are 32-bit, as in score files from version 4 on.
constexpr std::uint32_t kCopyChunkVersion = 5;

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

struct Empty_string {
    std::uint32_t packet_index;
    std::uint32_t key;
};

// The present properties of the list that hold an empty string, in order.
std::vector<Empty_string> emptyStringsOf(const Core_packet_list& list)
{
    std::vector<Empty_string> found;
    std::vector<const Core_relation_info*> rows;
    std::uint32_t index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        listWrittenRows(node->m_packet, false, rows);
        for (const Core_relation_info* row : rows) {
            if (row->m_data_type != kDataTypeString)
                continue;
            ustring text;
            if (node->m_packet.getString(row->m_property_id, text) == kPacketOk && text.empty())
                found.push_back({index, propertyInfo(row->m_property_id)->m_key});
        }
    }
    return found;
}

// Collects what the chunk writer hands over.
class Copy_bytes final : public Core_storage::IWriter {
public:
    explicit Copy_bytes(std::vector<std::uint8_t>& out) : m_out(out) {}
    bool write(const void* bytes, std::size_t length) override
    {
        const auto* begin = static_cast<const std::uint8_t*>(bytes);
        m_out.insert(m_out.end(), begin, begin + length);
        return true;
    }

private:
    std::vector<std::uint8_t>& m_out;
};

}  // namespace

std::string packetChunkCopyPath(const ustring& xml_path)
{
    return toUtf8(xml_path) + kPacketChunkCopySuffix;
}

bool Core_storage::readPacketChunkCopy(const ustring& path, Core_packet_list& list)
{
    list.clear();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(packetChunkCopyPath(path).c_str(), "rb"),
                                                               &std::fclose);
    if (file == nullptr)
        return false;
    Core_file_source source(file.get());
    Core_storage_reader reader(source);
    char magic[4] = {};
    std::uint32_t layout = 0;
    std::uint32_t length = 0;
    std::uint32_t crc = 0;
    std::uint32_t seconds_high = 0;
    std::uint32_t seconds_low = 0;
    std::uint32_t nanoseconds = 0;
    if (!reader.read(magic, sizeof magic) || std::memcmp(magic, kCopyMagic, sizeof magic) != 0 ||
        !reader.readUInt32(layout) || layout != kCopyLayoutVersion || !reader.readUInt32(length) ||
        !reader.readUInt32(crc) || !reader.readUInt32(seconds_high) || !reader.readUInt32(seconds_low) ||
        !reader.readUInt32(nanoseconds))
        return false;
    const std::string xml_path = toUtf8(path);
    std::uint64_t xml_length = 0;
    std::uint64_t xml_seconds = 0;
    std::uint32_t xml_nanoseconds = 0;
    if (!fileStatOf(xml_path, xml_length, xml_seconds, xml_nanoseconds) || xml_length != length)
        return false;
    // A time the copy's own does not pass may hide an edit made within the
    // file system's clock step after the copy was written: the bytes tell.
    struct stat copy_info {};
    const bool older_than_copy = ::fstat(::fileno(file.get()), &copy_info) == 0 &&
                                 (static_cast<std::uint64_t>(copy_info.st_mtim.tv_sec) > xml_seconds ||
                                  (static_cast<std::uint64_t>(copy_info.st_mtim.tv_sec) == xml_seconds &&
                                   static_cast<std::uint32_t>(copy_info.st_mtim.tv_nsec) > xml_nanoseconds));
    const bool untouched = older_than_copy && xml_seconds == ((std::uint64_t{seconds_high} << 32) | seconds_low) &&
                           xml_nanoseconds == nanoseconds;
    std::uint32_t xml_crc = 0;
    if (!untouched && (!fileStampOf(xml_path, xml_length, xml_crc) || xml_length != length || xml_crc != crc))
        return false;
    char tag[4] = {};
    std::uint32_t id = 0;
    if (!reader.read(tag, sizeof tag) || std::memcmp(tag, kCopyChunkTag, sizeof tag) != 0 || !reader.readUInt32(id))
        return false;
    // A copy that does not read whole leaves the XML to be read.
    const ustring error_before = m_error_text;
    const std::size_t warnings_before = m_warnings.size();
    if (!readPacketChunk(reader, kCopyChunkVersion, list) || !readEmptyStrings(reader, list) || !reader.atEnd() ||
        m_warnings.size() != warnings_before) {
        m_error_text = error_before;
        m_warnings.resize(warnings_before);
        list.clear();
        return false;
    }
    return true;
}

bool Core_storage::readEmptyStrings(Core_storage_reader& reader, Core_packet_list& list)
{
    std::uint32_t count = 0;
    if (!reader.readUInt32(count))
        return false;
    Core_packet_node* node = list.firstNode();
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t packet_index = 0;
        std::uint32_t key = 0;
        if (!reader.readUInt32(packet_index) || !reader.readUInt32(key) || packet_index < index)
            return false;
        while (node != list.endNode() && index < packet_index) {
            node = node->m_next;
            ++index;
        }
        const std::int32_t property = propertyForKey(key);
        const Core_property_info* info = property != 0 ? propertyInfo(property) : nullptr;
        if (node == list.endNode() || info == nullptr || info->m_data_type != kDataTypeString ||
            node->m_packet.setFromText(property, ustring_view()) != kPacketOk)
            return false;
    }
    return true;
}

bool Core_storage::readShippedPacketFile(const ustring& path, Core_packet_list& list)
{
    if (readPacketChunkCopy(path, list))
        return true;
    return readPacketFile(path, kStorageFormatXml, list);
}

bool Core_storage::writePacketChunkCopy(const ustring& xml_path)
{
    std::uint64_t xml_length = 0;
    std::uint32_t xml_crc = 0;
    std::uint64_t stat_length = 0;
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    // The time is the one before the bytes are read: a change while they are
    // read gives the file a later one, which sends readers to the bytes.
    if (!fileStatOf(toUtf8(xml_path), stat_length, seconds, nanoseconds) ||
        !fileStampOf(toUtf8(xml_path), xml_length, xml_crc) || xml_length > UINT32_MAX) {
        m_error_text = coreStorageText(u"The file could not be read:") + u" " + xml_path;
        return false;
    }
    Core_packet_list list;
    const std::size_t warnings_before = m_warnings.size();
    if (!readPacketFile(xml_path, kStorageFormatXml, list))
        return false;
    // A copy holds what the XML holds, or nothing is written.
    if (m_warnings.size() != warnings_before) {
        m_error_text = coreStorageText(u"The file holds packets or properties that are not read:") + u" " + xml_path;
        return false;
    }
    std::vector<std::uint8_t> bytes(kCopyMagic, kCopyMagic + sizeof kCopyMagic);
    putBigEndian(bytes, kCopyLayoutVersion);
    putBigEndian(bytes, static_cast<std::uint32_t>(xml_length));
    putBigEndian(bytes, xml_crc);
    putBigEndian(bytes, static_cast<std::uint32_t>(seconds >> 32));
    putBigEndian(bytes, static_cast<std::uint32_t>(seconds));
    putBigEndian(bytes, nanoseconds);
    Copy_bytes writer(bytes);
    try {
        writePacketChunk(writer, kCopyChunkTag, 0, list);
        const std::vector<Empty_string> empty = emptyStringsOf(list);
        putBigEndian(bytes, static_cast<std::uint32_t>(empty.size()));
        for (const Empty_string& entry : empty) {
            putBigEndian(bytes, entry.packet_index);
            putBigEndian(bytes, entry.key);
        }
    } catch (const Core_packet_error& error) {
        m_error_text = coreStorageText(u"A packet could not be written:") + u" " + utf8StringToWide(error.what());
        return false;
    }
    platform::SafeFileWriter file(packetChunkCopyPath(xml_path));
    if (!file.open() || std::fwrite(bytes.data(), 1, bytes.size(), file.file()) != bytes.size() || !file.commit()) {
        m_error_text =
            coreStorageText(u"The file could not be written:") + u" " + utf8StringToWide(packetChunkCopyPath(xml_path));
        return false;
    }
    return true;
}
