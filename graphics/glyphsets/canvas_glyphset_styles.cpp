#include "graphics/glyphsets/canvas_glyphset_styles.h"

#include "core/core_file_stamp.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "text/text_convert.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr char kStampHeader[] = "glyphset styles 1";

// What the copy was made from: the file's size and time, and its bytes' CRC.
struct Source_stamp {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uint32_t crc = 0;
};

bool statOf(const fs::path& file, Source_stamp& stamp)
{
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    if (!fileStatOf(file.string(), stamp.size, seconds, nanoseconds))
        return false;
    stamp.seconds = static_cast<std::int64_t>(seconds);
    stamp.nanoseconds = nanoseconds;
    return true;
}

// The CRC-32 of the file's bytes, which must number size.
bool crcOf(const fs::path& file, std::uint64_t size, std::uint32_t& crc)
{
    std::uint64_t length = 0;
    return fileStampOf(file.string(), length, crc) && length == size;
}

std::string stampText(const Source_stamp& stamp)
{
    std::ostringstream out;
    out << kStampHeader << "\nsize " << stamp.size << "\ntime " << stamp.seconds << "." << stamp.nanoseconds << "\ncrc "
        << stamp.crc << "\n";
    return out.str();
}

bool readStamp(const fs::path& file, Source_stamp& stamp)
{
    std::ifstream in(file);
    std::string header;
    std::string word;
    char dot = 0;
    if (!std::getline(in, header) || header != kStampHeader)
        return false;
    if (!(in >> word) || word != "size" || !(in >> stamp.size))
        return false;
    if (!(in >> word) || word != "time" || !(in >> stamp.seconds >> dot >> stamp.nanoseconds) || dot != '.')
        return false;
    return (in >> word) && word == "crc" && (in >> stamp.crc);
}

fs::path withSuffix(const fs::path& file, const char* suffix)
{
    return fs::path(file.string() + suffix);
}

bool onlyTextStyles(const Core_packet_list& list)
{
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_TEXT_STYLE)
            return false;
    }
    return true;
}

}  // namespace

bool writeGlyphsetStylesCopy(const fs::path& set_file, ustring& error)
{
    Core_storage storage;
    Core_packet_list set;
    Source_stamp stamp;
    if (!statOf(set_file, stamp) ||
        !storage.readPacketFile(utf8StringToWide(set_file.string()), kStorageFormatXml, set) ||
        !storage.warnings().empty() || !crcOf(set_file, stamp.size, stamp.crc)) {
        error = u"The glyph set does not read whole.";
        return false;
    }
    Core_packet_list styles;
    for (const Core_packet_node* node = set.firstNode(); node != set.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_TEXT_STYLE)
            styles.pushBack(node->m_packet);
    }
    const fs::path styles_file = withSuffix(set_file, kGlyphsetStylesSuffix);
    const ustring styles_path = utf8StringToWide(styles_file.string());
    Core_packet_list read_back;
    if (!storage.writePacketFile(styles_path, kStorageFormatXml, styles) ||
        !storage.readPacketFile(styles_path, kStorageFormatXml, read_back) || !storage.warnings().empty() ||
        read_back.count() != styles.count()) {
        error = u"The styles do not read back: " + storage.errorText();
        return false;
    }
    for (const Core_packet_node *a = styles.firstNode(), *b = read_back.firstNode(); a != styles.endNode();
         a = a->m_next, b = b->m_next) {
        if (!(a->m_packet == b->m_packet)) {
            error = u"A text style does not read back equal.";
            return false;
        }
    }
    if (!storage.writePacketChunkCopy(styles_path)) {
        error = storage.errorText();
        return false;
    }
    const fs::path stamp_file = withSuffix(set_file, kGlyphsetStylesSourceSuffix);
    const fs::path temporary = stamp_file.string() + "~";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << stampText(stamp);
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

bool readGlyphsetStylesCopy(const fs::path& set_file, Core_packet_list& styles)
{
    Source_stamp kept;
    Source_stamp now;
    if (!readStamp(withSuffix(set_file, kGlyphsetStylesSourceSuffix), kept) || !statOf(set_file, now) ||
        now.size != kept.size)
        return false;
    // A file touched since (a copy, a checkout) may still hold the same bytes.
    if ((now.seconds != kept.seconds || now.nanoseconds != kept.nanoseconds) &&
        (!crcOf(set_file, now.size, now.crc) || now.crc != kept.crc))
        return false;
    Core_storage storage;
    Core_packet_list list;
    if (!storage.readShippedPacketFile(utf8StringToWide(withSuffix(set_file, kGlyphsetStylesSuffix).string()), list) ||
        !storage.warnings().empty() || !onlyTextStyles(list))
        return false;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        styles.pushBack(node->m_packet);
    return true;
}
