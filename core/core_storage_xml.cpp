// Core_storage: the XML form of packet lists.
//   <?xml version="1.0" encoding="UTF-8"?>
//   <packetlist>
//     <packet type="KEYT" name="Type name">
//       <property key="keyt" name="Property name">value</property>
//     </packet>
//   </packetlist>
// Every line ends in CR LF; two spaces per indent level. Attribute values
// (keys and schema names) are written as they are; values are escaped.
#include "core/core_schema.h"
#include "core/core_storage.h"
#include "core/core_storage_internal.h"
#include "platform/safe_file.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The line end is part of the text, and writePacketListXml puts it out before any indent.
constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// towlower unit by unit. ASCII other than capitals is its own lower case,
// so the common key text (already lower case) is passed through.
ustring loweredText(ustring text)
{
    // One capital or one unit from 0x80 up is enough to send the whole text through towlower.
    bool plain = true;
    for (const char16_t unit : text)
        plain = plain && unit < 0x80 && !(unit >= u'A' && unit <= u'Z');
    if (plain)
        return text;
    for (char16_t& unit : text)
        unit = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(unit)));
    return text;
}

// The attribute, or the fallback attribute when it is empty or missing.
ustring attribOr(const Util_markup& markup, std::int32_t elem, const char16_t* name, const char16_t* fallback)
{
    ustring value = markup.attribAt(elem, name);
    if (value.empty())
        value = markup.attribAt(elem, fallback);
    return value;
}

}  // namespace

// Works in place and only on element values. For example a<b becomes a&lt;b. The ampersands it
// adds are not escaped again, because each input character is looked at once.
void Core_storage::escapeXmlText(std::string& text)
{
    // Characters from the first NUL on are not escaped and are dropped when the text is rebuilt. A
    // text without markup characters returns as it was, tail included; the caller prints it
    // through c_str, which ends at the same NUL.
    const std::size_t end = text.find('\0');
    const std::string_view used(text.data(), end == std::string::npos ? text.size() : end);
    if (used.find_first_of("<&>'\"") == std::string_view::npos)
        return;
    std::string out;
    out.reserve(used.size() + used.size() / 10);
    for (const char c : used) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    text.swap(out);
}

void Core_storage::writeIndent(std::FILE* file) const
{
    for (std::int32_t i = 0; i < m_indent_level; ++i)
        std::fputs("  ", file);
}

bool Core_storage::writePacketXml(std::FILE* file, const Core_packet& packet)
{
    // The type is checked before any output, so an invalid packet leaves no half-written element
    // behind.
    const Core_packet_type_info* type = packetTypeInfo(packet.type());
    if (type == nullptr) {
        m_error_text = coreStorageText(u"Invalid packet type.");
        return false;
    }
    // Reads errno at the moment of the call, so it has to run right after the failed print, before
    // another library call can change the number.
    const auto writeError = [this]() {
        m_error_text = coreStorageSystemError(u"Write error:", errno);
        return false;
    };
    std::string name;
    wideToUtf8(type->m_name, name);
    writeIndent(file);
    if (printToFile(file, "<packet type=\"%s\" name=\"%s\">\r\n", keyToText(type->m_key).c_str(), name.c_str()) < 0)
        return writeError();

    std::vector<const Core_relation_info*> rows;
    listWrittenRows(packet, true, rows);
    ++m_indent_level;
    std::string value;
    for (const Core_relation_info* row : rows) {
        // A property whose value cannot be turned into text is left out, and the packet still
        // counts as written.
        if (packet.valueToUtf8(row->m_property_id, value, 0) != kPacketOk)
            continue;
        escapeXmlText(value);
        const Core_property_info* info = propertyInfo(row->m_property_id);
        wideToUtf8(info->m_name, name);
        writeIndent(file);
        if (printToFile(file, "<property key=\"%s\" name=\"%s\">%s</property>\r\n", keyToText(info->m_key).c_str(),
                        name.c_str(), value.c_str()) < 0) {
            // The level belongs to the storage object and outlives this call, so the error path
            // has to undo the increment as well.
            --m_indent_level;
            return writeError();
        }
    }
    --m_indent_level;
    writeIndent(file);
    if (printToFile(file, "</packet>\r\n") < 0)
        return writeError();
    return true;
}

bool Core_storage::writePacketListXml(std::FILE* file, const Core_packet_list& list)
{
    std::fputs(kXmlDeclaration, file);
    std::fputs("<packetlist>\r\n", file);
    // The saved level is put back whatever the packets did, so a failed list cannot shift the
    // indent of the next one.
    const std::int32_t level = m_indent_level;
    ++m_indent_level;
    bool ok = true;
    // Stops at the first packet that fails. The closing tag is still written, but the false result
    // keeps callers from using the text.
    for (const Core_packet_node* node = list.firstNode(); ok && node != list.endNode(); node = node->m_next)
        ok = writePacketXml(file, node->m_packet);
    m_indent_level = level;
    std::fputs("</packetlist>\r\n", file);
    return ok;
}

bool Core_storage::writePacketListXmlFile(const ustring& path, const Core_packet_list& list)
{
    std::string target;
    // A path that does not convert or is empty never reaches the file system, so EINVAL supplies
    // the reason shown to the user.
    if (!wideToUtf8Checked(path, target) || target.empty()) {
        m_error_text = coreStorageSystemError(u"Error opening file for writing:", EINVAL);
        return false;
    }
    // The text goes to a temporary file beside the target, which replaces
    // the target only once it is complete and synced.
    platform::SafeFileWriter writer(target);
    if (!writer.open()) {
        m_error_text = coreStorageSystemError(u"Error opening file for writing:", writer.error());
        return false;
    }
    // writePacketXml has already set the error text. Leaving without a commit keeps the target as
    // it was.
    if (!writePacketListXml(writer.file(), list))
        return false;
    // The declaration and the tags are written unchecked; a stream error
    // shows here or in the commit.
    const bool stream_failed = std::ferror(writer.file()) != 0;
    // Taken before the commit, whose own calls may change errno. It is used only when the stream
    // was already in error; otherwise the writer's number is shown.
    const int stream_error = errno != 0 ? errno : EIO;
    if (stream_failed || !writer.commit()) {
        m_error_text = coreStorageSystemError(u"Write error:", stream_failed ? stream_error : writer.error());
        return false;
    }
    return true;
}

bool Core_storage::writePacketFileXml(const char16_t* path, int format, const Core_packet_list& list)
{
    // Any other format counts as done and no file is touched, whereas readPacketFile answers false
    // for it.
    if (format != kStorageFormatXml)
        return true;
    return writePacketListXmlFile(path != nullptr ? ustring(path) : ustring(), list);
}

bool Core_storage::writePacketFile(const ustring& path, int format, const Core_packet_list& list)
{
    if (format != kStorageFormatXml)
        return true;
    return writePacketListXmlFile(path, list);
}

bool Core_storage::packetListToXmlBuffer(std::uint8_t*& bytes, std::int32_t& length, const Core_packet_list& list)
{
    // Cleared first, so each failure path leaves the caller with a null pointer and length 0.
    bytes = nullptr;
    length = 0;
    // The text is built in memory; no temporary file is needed.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    if (file == nullptr) {
        m_error_text = coreStorageSystemError(u"Error opening file for writing:", errno);
        return false;
    }
    const bool ok = writePacketListXml(file, list);
    // The stream sets buffer and size reliably only on a flush or close, so both are read after
    // this line.
    const bool closed = std::fclose(file) == 0;
    // The length goes out as a signed 32-bit number, so a larger text is refused rather than cut.
    if (!closed || size > static_cast<std::size_t>(INT32_MAX)) {
        std::free(buffer);
        m_error_text = coreStorageText(u"Incomplete file read.");
        return false;
    }
    // Checked after the close, so the stream is released on this path too. The error text from the
    // packet writer stays in place.
    if (!ok) {
        std::free(buffer);
        return false;
    }
    // Ownership passes to the caller, who has to release the bytes with free, since open_memstream
    // allocates them with malloc. The terminating NUL it adds is not counted in the length.
    bytes = reinterpret_cast<std::uint8_t*>(buffer);
    length = static_cast<std::int32_t>(size);
    return true;
}

// Expects the markup to stand inside the packet element, as readPacketElements arranges. False
// means that the type is unknown and the packet should be dropped; trouble with single properties
// only adds warnings.
bool Core_storage::readPacketXml(Util_markup& markup, Core_packet& packet)
{
    packet.clear();
    const std::int32_t elem = markup.currentElem();
    const ustring type_name = attribOr(markup, elem, u"type", u"name");
    const std::int32_t type = packetTypeForName(type_name);
    if (type == 0) {
        m_warnings.push_back(coreStorageText(u"Unrecognized packet type found:") + u" " + type_name);
        return false;
    }
    packet = Core_packet(type);
    while (markup.findChildElem(u"property")) {
        const std::int32_t child = markup.currentChild();
        // The fallback lets an element without a key be looked up by its name, also in lower case.
        const ustring key = loweredText(attribOr(markup, child, u"key", u"name"));
        const std::int32_t property_id = propertyForName(key);
        if (property_id == 0) {
            m_warnings.push_back(coreStorageText(u"Unrecognized property found:") + u" " + key);
            continue;
        }
        // A known property can still be foreign to this packet type. It is skipped like an unknown
        // one, and the rest of the packet is read.
        if (!packet.canHaveProperty(property_id)) {
            m_warnings.push_back(coreStorageText(u"Invalid property found:") + u" " + key);
            continue;
        }
        const ustring text = markup.dataAt(child);
        std::int32_t status = kPacketBadParse;
        // A value may be refused by status or by exception; both end in the same warning, so one
        // bad value does not stop the file.
        try {
            status = packet.setFromText(property_id, text);
        } catch (const Core_packet_error& error) {
            status = error.status();
        }
        // A removed property is an accepted outcome and gives no warning.
        if (status != kPacketOk && status != kPacketRemovedProperty)
            m_warnings.push_back(u"Error: " + ustring(packetStatusName(status)) + u": " + key + u" '" + text + u"'");
    }
    return true;
}

void Core_storage::readPacketElements(Util_markup& markup, Core_packet_list& list)
{
    while (markup.findChildElem(u"packet")) {
        // findChildElem looks among the children of the current element, so the packet has to be
        // entered before its properties can be found, and left again before the next packet is
        // searched for.
        markup.intoElem();
        Core_packet packet;
        if (readPacketXml(markup, packet))
            list.pushBack(packet);
        markup.outOfElem();
    }
}

bool Core_storage::readPacketFileXml(const char16_t* path, int format, Core_packet_list& list)
{
    return readPacketFile(path != nullptr ? ustring(path) : ustring(), format, list);
}

bool Core_storage::readPacketFile(const ustring& path, int format, Core_packet_list& list)
{
    // Cleared before anything can fail, so a false result comes with an empty list.
    list.clear();
    if (format != kStorageFormatXml)
        return false;
    Util_markup markup;
    ustring error;
    if (!loadMarkupFile(path, markup, error)) {
        m_error_text = error;
        return false;
    }
    // The root element's name is not checked.
    if (markup.findElem())
        readPacketElements(markup, list);
    return true;
}

bool Core_storage::readPacketListXmlText(const char16_t* text, std::uint32_t length, Core_packet_list& list)
{
    list.clear();
    // The caller's text comes with a length and may lack a terminator, while setDoc takes a C
    // string. The copy supplies the terminator; a NUL within the text ends the document there.
    const ustring copy = text != nullptr ? ustring(text, length) : ustring();
    Util_markup markup;
    if (!markup.setDoc(copy.c_str())) {
        m_error_text = coreStorageText(u"The XML text is not valid:") + u" " + markup.describeResults();
        return false;
    }
    if (markup.findElem())
        readPacketElements(markup, list);
    return true;
}
