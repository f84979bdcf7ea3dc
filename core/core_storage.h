#pragma once
// Core_storage: the context through which packet lists reach files, memory
// buffers and score files: look-up maps from names and keys to schema ids,
// the last error text and the warnings of the readers. Operations return
// false on failure and leave a translated text in errorText(); packets and
// properties a reader cannot use are passed over and listed in warnings().
//
// Two forms of a packet list:
//   XML     packet-list files (".tpk" resources, recovery files, scripts),
//           UTF-8, every line ending in CR LF
//   binary  chunks: tag, id, packet count, then per packet its key, length
//           and self-describing property records, big-endian throughout
//
// A context is built for one job (one file, buffer or transfer) and belongs
// to the thread that made it. The schema tables and the look-up maps built
// from them (once per process, on first use) are constant and shared.

#include "core/core_packet.h"
#include "core/core_packet_builder.h"
#include "core/core_packet_list.h"
#include "core/core_portable_value.h"
#include "core/core_storage_reader.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Util_markup;

// Storage format codes: the "Storage format" property and the format
// arguments of the file operations.
inline constexpr int kStorageFormatXml = 1;
inline constexpr int kStorageFormatBinary = 2;

// Limits a chunk reader accepts: at most this many packets, and packet data
// shorter than kMaxPacketDataLength bytes.
inline constexpr std::uint32_t kMaxChunkPacketCount = 500000;
inline constexpr std::uint32_t kMaxPacketDataLength = 0x10000000;

// The four bytes of a key, most significant first, one character each.
std::string keyToText(std::uint32_t key);

// The binary copy of a shipped packet-list file lies beside it under its
// name followed by this (made at build time; the XML stays the source).
inline constexpr char kPacketChunkCopySuffix[] = ".chunk";
// The UTF-8 path of the binary copy of an XML packet-list file.
std::string packetChunkCopyPath(const ustring& xml_path);

// Where Core_storage::Writer hands its bytes. A sink that cannot take them
// throws std::runtime_error with the reason.
class Core_byte_sink {
public:
    virtual ~Core_byte_sink() = default;
    virtual void put(const void* bytes, std::size_t length) = 0;
    // Pushes everything out (a file sink flushes).
    virtual void endMessage() = 0;
};

// Writes to a C stream that the caller opened and closes.
class Core_file_sink final : public Core_byte_sink {
public:
    explicit Core_file_sink(std::FILE* file) : m_file(file) {}
    void put(const void* bytes, std::size_t length) override;
    void endMessage() override;

private:
    std::FILE* m_file;
};

// The storage context's look-up maps (defined in core_storage.cpp).
struct Core_storage_maps;

class Core_storage {
public:
    // The destination of a binary chunk. Callers do not look at the result.
    class IWriter {
    public:
        virtual bool write(const void* bytes, std::size_t length) = 0;

    protected:
        ~IWriter() = default;
    };

    // IWriter over a byte sink; without a sink it writes nothing and returns
    // false. Sink errors pass through as exceptions.
    class Writer final : public IWriter {
    public:
        explicit Writer(Core_byte_sink* sink = nullptr) : m_sink(sink) {}
        void setSink(Core_byte_sink* sink) { m_sink = sink; }
        bool write(const void* bytes, std::size_t length) override;

    private:
        Core_byte_sink* m_sink;
    };

    Core_storage();
    Core_storage(const Core_storage&) = delete;
    Core_storage& operator=(const Core_storage&) = delete;

    const ustring& errorText() const { return m_error_text; }
    void setErrorText(ustring text) { m_error_text = std::move(text); }
    const std::vector<ustring>& warnings() const { return m_warnings; }
    void addWarning(ustring text) { m_warnings.push_back(std::move(text)); }

    // Look-ups; 0 when the map has no entry. Packet names and key texts match
    // exactly; property names must already be lower-cased (key texts are).
    std::int32_t packetTypeForName(const ustring& name) const;
    std::int32_t propertyForName(const ustring& lowered_name) const;
    std::int32_t packetTypeForKey(std::uint32_t key) const;
    std::int32_t propertyForKey(std::uint32_t key) const;

    // ---- XML form
    // Only format 1 writes; any other writes nothing and returns true. The
    // text goes to a temporary file beside the target, which replaces the
    // target only when it is complete.
    bool writePacketFileXml(const char16_t* path, int format, const Core_packet_list& list);
    bool writePacketFile(const ustring& path, int format, const Core_packet_list& list);
    // Empties the list; any format but 1 returns false with nothing read.
    bool readPacketFileXml(const char16_t* path, int format, Core_packet_list& list);
    bool readPacketFile(const ustring& path, int format, Core_packet_list& list);
    // The file's text in a malloc buffer (length bytes of UTF-8, no zero);
    // the caller frees it. Both outputs are null/0 on failure.
    bool packetListToXmlBuffer(std::uint8_t*& bytes, std::int32_t& length, const Core_packet_list& list);
    // Parses packet-list XML held as length units of wide text.
    bool readPacketListXmlText(const char16_t* text, std::uint32_t length, Core_packet_list& list);

    // The whole packet-list text (declaration, packetlist element, CR LF).
    bool writePacketListXml(std::FILE* file, const Core_packet_list& list);
    // One packet element at the current indent level.
    bool writePacketXml(std::FILE* file, const Core_packet& packet);
    // The markup's current element as one packet; false: skip the packet.
    bool readPacketXml(Util_markup& markup, Core_packet& packet);
    // The packet children of the markup's current element, appended to list.
    void readPacketElements(Util_markup& markup, Core_packet_list& list);
    // Two spaces per indent level.
    void writeIndent(std::FILE* file) const;
    std::int32_t indentLevel() const { return m_indent_level; }
    void setIndentLevel(std::int32_t level) { m_indent_level = level; }
    // Replaces < & > ' " by their entities; stops at a zero byte.
    static void escapeXmlText(std::string& text);

    // ---- shipped packet-list files: XML, and the same list as a binary copy
    // The list of the file at path, from its binary copy when the copy was
    // made from exactly the file's bytes (their length and CRC-32 match),
    // else from the XML. The list is the same either way; only the time
    // differs.
    bool readShippedPacketFile(const ustring& path, Core_packet_list& list);
    // The list of the binary copy alone; false, with the list empty and the
    // context as it was, when the copy is missing, stale or damaged.
    bool readPacketChunkCopy(const ustring& xml_path, Core_packet_list& list);
    // Reads the XML file and writes its binary copy beside it, through a
    // temporary file. Refused when the XML holds anything the reader passes
    // over (the copy would hold less than the file).
    bool writePacketChunkCopy(const ustring& xml_path);

    // ---- binary form
    // tag: four 8-bit characters, written as they are.
    void writePacketChunk(IWriter& writer, const char* tag, std::uint32_t id, const Core_packet_list& list);
    // Throws Core_packet_error when a present property's bytes cannot be made.
    void writePacketBinary(IWriter& writer, const Core_packet& packet);
    // Reads from the packet count on (the caller has read tag and id) and
    // appends every accepted packet; version 3 reads 16-bit list counts.
    bool readPacketChunk(Core_storage_reader& reader, std::uint32_t version, Core_packet_list& list);
    // One packet; false on an error (the read stops), else accepted says
    // whether the packet is to be used.
    bool readPacketBinary(Core_storage_reader& reader, std::uint32_t version, Core_packet& packet, bool& accepted);
    // Passes over a chunk whose tag the caller does not know, from its count
    // on, packet by packet by their lengths.
    bool skipPacketChunk(Core_storage_reader& reader);

private:
    bool readPacketLength(Core_storage_reader& reader, std::uint32_t& key, std::uint32_t& length);
    // The empty-string records after a copy's chunk, set into its list.
    bool readEmptyStrings(Core_storage_reader& reader, Core_packet_list& list);
    bool readIntoBuffer(Core_storage_reader& reader, std::uint32_t length);
    // built: the packet is in the builder, else in the scratch packet.
    bool readPropertyRecords(std::uint32_t version, std::int32_t type, bool& built);
    std::int32_t storePortableValue(bool& building, std::int32_t property_id);
    bool writePacketListXmlFile(const ustring& path, const Core_packet_list& list);

    ustring m_error_text;
    std::vector<ustring> m_warnings;
    // Property bytes of the binary packet being read, reused from packet to packet.
    std::vector<std::uint8_t> m_read_buffer;
    Core_packet_builder m_builder;  // the binary packet being read, while its values come in order
    Core_packet m_scratch_packet;  // the binary packet being read otherwise; keeps its buffer
    Core_portable_value m_portable_value;  // the record being read
    std::int32_t m_indent_level = 0;
    // Built from the constant schema once per process and shared by every
    // context; never changed after that.
    const Core_storage_maps& m_maps;
};
