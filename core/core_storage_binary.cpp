// Core_storage: binary packet chunks.
//   chunk   tag (4 characters), id (u32), packet count (u32), packets
//   packet  key (u32), data length L (u32), L bytes of property records
//   record  data type code (u8), property key (u32), the value's portable bytes
// Everything is big-endian. Files of version 3 give numeric lists a 16-bit
// count; later versions a 32-bit one.
#include "core/core_byte_reader.h"
#include "core/core_storage.h"
#include "core/core_storage_internal.h"

#include <new>

#include <algorithm>

namespace {

constexpr std::uint32_t kOldListVersion = 3;
constexpr std::size_t kRecordHeaderBytes = 5;
// Packet data is read in steps of this size, so a length that the file does
// not back costs no more memory than the bytes really there.
constexpr std::size_t kReadStep = 1 << 20;

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void writeU32(Core_storage::IWriter& writer, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    writer.write(bytes, sizeof bytes);
}

}  // namespace

void Core_storage::writePacketChunk(IWriter& writer, const char* tag, std::uint32_t id, const Core_packet_list& list)
{
    writer.write(tag, 4);
    writeU32(writer, id);
    writeU32(writer, static_cast<std::uint32_t>(list.count()));
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        writePacketBinary(writer, node->m_packet);
}

void Core_storage::writePacketBinary(IWriter& writer, const Core_packet& packet)
{
    const Core_packet_type_info* type = packetTypeInfo(packet.type());
    if (type == nullptr)
        throw Core_packet_error(kPacketInvalidType);
    std::vector<const Core_relation_info*> rows;
    listWrittenRows(packet, false, rows);

    // The whole packet is assembled first; its length is patched in at the end.
    std::vector<std::uint8_t> out;
    appendU32(out, type->m_key);
    appendU32(out, 0);
    std::vector<std::uint8_t> value;
    for (const Core_relation_info* row : rows) {
        const std::int32_t status = packet.getPortableBytes(row->m_property_id, value);
        if (status != kPacketOk)
            throw Core_packet_error(status);
        const Core_property_info* info = propertyInfo(row->m_property_id);
        out.push_back(static_cast<std::uint8_t>(info->m_data_type));
        appendU32(out, info->m_key);
        out.insert(out.end(), value.begin(), value.end());
    }
    const std::size_t length = out.size() - 8;
    // A reader refuses such a packet, so it is never written.
    if (length >= kMaxPacketDataLength)
        throw Core_packet_error(kPacketBadListCount);
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    writer.write(out.data(), out.size());
}

bool Core_storage::readPacketChunk(Core_storage_reader& reader, std::uint32_t version, Core_packet_list& list)
{
    std::uint32_t count = 0;
    if (!reader.readUInt32(count)) {
        m_error_text = reader.errorText();
        return false;
    }
    if (count > kMaxChunkPacketCount) {
        m_error_text = coreStorageText(u"Invalid packet count");
        return false;
    }
    // Each packet is read in place at the end of the list (an empty packet
    // is appended without copying a buffer); one that is not accepted, or
    // that fails, leaves again.
    for (std::uint32_t i = 0; i < count; ++i) {
        list.pushBack(Core_packet());
        Core_packet_node* node = list.endNode()->m_prev;
        bool accepted = false;
        const bool read = readPacketBinary(reader, version, node->m_packet, accepted);
        if (!read || !accepted)
            list.erase(node);
        if (!read)
            return false;
    }
    return true;
}

bool Core_storage::readPacketLength(Core_storage_reader& reader, std::uint32_t& key, std::uint32_t& length)
{
    if (!reader.readUInt32(key) || !reader.readUInt32(length)) {
        m_error_text = reader.errorText();
        return false;
    }
    if (length >= kMaxPacketDataLength) {
        m_error_text = coreStorageText(u"Invalid packet size");
        return false;
    }
    return true;
}

bool Core_storage::readIntoBuffer(Core_storage_reader& reader, std::uint32_t length)
{
    // Resized, not cleared first, so the bytes are not zeroed for every packet.
    std::size_t done = 0;
    if (length == 0)
        m_read_buffer.clear();
    while (done < length) {
        const std::size_t step = std::min<std::size_t>(length - done, kReadStep);
        m_read_buffer.resize(done + step);
        if (!reader.read(m_read_buffer.data() + done, step)) {
            m_error_text = reader.errorText();
            return false;
        }
        done += step;
    }
    return true;
}

bool Core_storage::readPacketBinary(Core_storage_reader& reader, std::uint32_t version, Core_packet& packet,
                                    bool& accepted)
{
    accepted = false;
    packet.reset();
    std::uint32_t key = 0;
    std::uint32_t length = 0;
    if (!readPacketLength(reader, key, length) || !readIntoBuffer(reader, length))
        return false;
    const std::int32_t type = packetTypeForKey(key);
    if (type == 0) {
        m_warnings.push_back(coreStorageText(u"Unrecognized packet key found:") + u" " + coreKeyText(key));
        return true;
    }
    // Values that come in relation order, as writers put them, are appended
    // by the builder; from the first that does not, the values go on into a
    // scratch packet whose buffer stays from packet to packet.
    bool built = false;
    if (!readPropertyRecords(version, type, built))
        return false;
    if (built) {
        if (!m_builder.build(packet))
            throw std::bad_alloc();
    } else {
        packet = m_scratch_packet;
        if (packet.type() != type)
            throw std::bad_alloc();
    }
    accepted = true;
    return true;
}

// The record's value through the builder while the values come in order,
// else (after handing the values so far to the scratch packet) through the
// scratch packet's setters.
std::int32_t Core_storage::storePortableValue(bool& building, std::int32_t property_id)
{
    const Core_relation_info* row = m_portable_value.row();
    if (building) {
        if (m_portable_value.removes() ? m_builder.follows(row)
                                       : m_builder.append(row, m_portable_value.elements(), m_portable_value.count()))
            return kPacketOk;
        if (!m_builder.finishInto(m_scratch_packet))
            throw std::bad_alloc();
        building = false;
    }
    if (m_portable_value.removes())
        return m_scratch_packet.setRaw(property_id, nullptr, 0);
    return m_scratch_packet.setRaw(property_id, m_portable_value.elements(), m_portable_value.count());
}

bool Core_storage::readPropertyRecords(std::uint32_t version, std::int32_t type, bool& built)
{
    const std::uint8_t* data = m_read_buffer.data();
    const std::size_t length = m_read_buffer.size();
    Core_byte_reader records(data, length);
    // Files of version 3 go through the setters from the start.
    bool building = version != kOldListVersion;
    if (building)
        m_builder.start(type);
    else
        m_scratch_packet.restartAs(type);
    while (!records.atEnd()) {
        std::uint8_t code = 0;
        std::uint32_t key = 0;
        if (records.remaining() < kRecordHeaderBytes) {
            m_error_text = coreStorageText(u"Invalid property sequence");
            return false;
        }
        records.readU8(code);
        records.readU32BE(key);
        const std::int32_t property_id = propertyForKey(key);
        if (property_id == 0)
            m_warnings.push_back(coreStorageText(u"Unrecognized property key found") + u": " + coreKeyText(key));

        std::size_t consumed = 0;
        std::int32_t status = kPacketBadRepresentation;
        try {
            if (version == kOldListVersion && isNumericListType(code)) {
                status = m_scratch_packet.setListFromPortableBytes(code, property_id, data, length, records.position(),
                                                                   consumed);
            } else {
                status = m_portable_value.decode(type, code, property_id, data, length, records.position(), consumed);
                if (status == kPacketOk)
                    status = storePortableValue(building, property_id);
            }
        } catch (const Core_packet_error&) {
            // A value the packet cannot hold (one too large for it, say).
            status = kPacketBadRepresentation;
        }
        switch (status) {
        case kPacketOk:
        case kPacketRemovedProperty:
            break;
        case kPacketInvalidRelation:
            m_warnings.push_back(coreStorageText(u"Property data is not valid for this packet:") + u" " +
                                 coreKeyText(key));
            break;
        case kPacketOutOfLimits:
            m_warnings.push_back(coreStorageText(u"Property data was out of range:") + u" " + coreKeyText(key));
            break;
        case kPacketBadIdTranslation:
            m_warnings.push_back(coreStorageText(u"Property data was not recognized:") + u" " + coreKeyText(key));
            break;
        default:
            m_error_text = coreStorageText(u"Invalid data in the file");
            return false;
        }
        if (consumed == 0 || !records.skip(consumed)) {
            m_error_text = coreStorageText(u"Invalid data in the file");
            return false;
        }
    }
    built = building;
    return true;
}

bool Core_storage::skipPacketChunk(Core_storage_reader& reader)
{
    std::uint32_t count = 0;
    if (!reader.readUInt32(count)) {
        m_error_text = reader.errorText();
        return false;
    }
    if (count > kMaxChunkPacketCount) {
        m_error_text = coreStorageText(u"Invalid packet count");
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        std::uint32_t length = 0;
        if (!readPacketLength(reader, key, length))
            return false;
        if (!reader.skip(length)) {
            m_error_text = reader.errorText();
            return false;
        }
    }
    return true;
}
