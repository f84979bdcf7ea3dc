// Core_packet: lifetime, the packed layout, raw access, comparison and the
// packet-error path.
#include "core/core_packet.h"

#include "core/core_packet_slot.h"
#include "util/log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Smallest buffer that reserve asks for, so that the first few small values do not each cause a
// reallocation.
constexpr std::uint64_t kMinCapacity = 16;

// Gives the first schema row of a packet type, or null for an unknown type. The caller walks on
// from it until m_packet_type changes, so the rows of one type must lie together and be followed
// by a row of another type.
const Core_relation_info* relationRun(std::int32_t packet_type)
{
    const Core_packet_type_info* type = packetTypeInfo(packet_type);
    return type != nullptr ? kSchemaIndex.m_rows + kSchemaIndex.m_types[packet_type].m_first_row : nullptr;
}

}  // namespace

Core_packet_error::Core_packet_error(std::int32_t status) : std::runtime_error("Core packet error"), m_status(status) {}

// A status missing from this list becomes an exception in checkStatus. Adding one here makes it an
// ordinary return value for every caller.
bool isPassThroughPacketStatus(std::int32_t status)
{
    return status == kPacketOk || status == kPacketNoValue || status == kPacketRemovedProperty ||
           status == kPacketOutOfLimits || status == kPacketBadParse || status == kPacketBadUtf;
}

ustring trimWhitespace(ustring_view text)
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    if (begin == end)
        return ustring(text);
    return ustring(text.substr(begin, end - begin));
}

// ---------------------------------------------------------------- lifetime

Core_packet::Core_packet(const Core_packet& other) noexcept
{
    // An empty source may still own a buffer, kept by restartAs. Only its type is taken over, and
    // nothing is allocated.
    if (other.m_size == 0) {
        m_type = other.m_type;
        return;
    }
    auto* copy = static_cast<std::uint8_t*>(std::malloc(other.m_size));
    if (copy == nullptr)
        return;
    std::memcpy(copy, other.m_data, other.m_size);
    m_type = other.m_type;
    m_data = copy;
    m_size = other.m_size;
    m_capacity = other.m_size;
}

// The source keeps its type and becomes an empty packet without a buffer, so both destructors can
// run without freeing the same block twice.
Core_packet::Core_packet(Core_packet&& other) noexcept
    : m_type(other.m_type), m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
{
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacity = 0;
}

Core_packet& Core_packet::operator=(const Core_packet& other) noexcept
{
    if (this == &other)
        return *this;
    std::uint8_t* copy = nullptr;
    // The new buffer is filled before the old one is freed, so a failed allocation has cost the
    // target nothing.
    if (other.m_size > 0) {
        copy = static_cast<std::uint8_t*>(std::malloc(other.m_size));
        if (copy == nullptr)
            return *this;
        std::memcpy(copy, other.m_data, other.m_size);
    }
    std::free(m_data);
    m_type = other.m_type;
    m_data = copy;
    m_size = other.m_size;
    m_capacity = other.m_size;
    return *this;
}

Core_packet& Core_packet::operator=(Core_packet&& other) noexcept
{
    if (this == &other)
        return *this;
    std::free(m_data);
    m_type = other.m_type;
    m_data = other.m_data;
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacity = 0;
    return *this;
}

Core_packet::~Core_packet()
{
    std::free(m_data);
}

void Core_packet::reset() noexcept
{
    clear();
    m_type = 0;
}

void Core_packet::clear() noexcept
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

// ---------------------------------------------------------------- layout

std::uint32_t Core_packet::headerLength() const
{
    return packedHeaderLength(m_data, m_size);
}

bool Core_packet::findSlotOfRow(const Core_relation_info* row, Slot& slot) const
{
    return locatePackedSlot(m_data, m_size, m_type, row, slot);
}

bool Core_packet::findSlot(std::int32_t property_id, Slot& slot) const
{
    const Core_relation_info* row = relationRowOf(m_type, property_id);
    return row != nullptr && findSlotOfRow(row, slot);
}

// The usual case costs one row lookup. Only when that fails are the tables asked why, in the order
// type, property, relation. A slot that cannot be located although the row exists is reported as
// an invalid relation too.
std::int32_t Core_packet::validateAndFind(std::int32_t property_id, Slot& slot) const
{
    const Core_relation_info* row = relationRowOf(m_type, property_id);
    if (row == nullptr) {
        if (packetTypeInfo(m_type) == nullptr)
            return kPacketInvalidType;
        if (propertyInfo(property_id) == nullptr)
            return kPacketInvalidProperty;
        return kPacketInvalidRelation;
    }
    return findSlotOfRow(row, slot) ? kPacketOk : kPacketInvalidRelation;
}

// With a capacity of 100, a wish for 101 bytes gives the largest of 101, 16 and 150, so 150. The
// result is then cut to kPacketSizeLimit, so wanted must not be above that limit. The sum is made
// in 64 bits and cannot wrap.
bool Core_packet::reserve(std::uint32_t wanted)
{
    if (wanted <= m_capacity)
        return true;
    // Geometric growth: a run of appends costs few reallocations.
    std::uint64_t capacity = std::max<std::uint64_t>({wanted, kMinCapacity, m_capacity + m_capacity / 2ull});
    capacity = std::min<std::uint64_t>(capacity, kPacketSizeLimit);
    auto* grown = static_cast<std::uint8_t*>(std::realloc(m_data, static_cast<std::size_t>(capacity)));
    // A failed realloc leaves the old block valid, so m_data is replaced only after this test and
    // the packet stays usable.
    if (grown == nullptr)
        return false;
    m_data = grown;
    m_capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

// Lengthens the flag header to wanted_length bytes, which must be more than it has now. With a
// 1-byte header, 10 bytes in all and 3 wanted, the 9 value bytes move from offset 1 to 3, bytes 1
// and 2 become zero, and the size becomes 12. Offsets found earlier are then too small by the
// bytes added.
std::int32_t Core_packet::growHeader(std::uint32_t wanted_length)
{
    const std::uint32_t header = headerLength();
    const std::uint32_t added = wanted_length - header;
    const std::uint32_t new_size = m_size + added;
    if (!reserve(new_size))
        return kPacketNoMemory;
    std::memmove(m_data + wanted_length, m_data + header, m_size - header);
    std::memset(m_data + header, 0, added);
    m_size = new_size;
    // Each header byte but the last must carry the chain bit, and the last must not, or the header
    // would be measured wrongly and value bytes taken for flags.
    for (std::uint32_t i = 0; i + 1 < wanted_length; ++i)
        m_data[i] |= kFlagChainBit;
    m_data[wanted_length - 1] &= static_cast<std::uint8_t>(~kFlagChainBit);
    return kPacketOk;
}

// ---------------------------------------------------------------- queries

bool Core_packet::canHaveProperty(std::int32_t property_id) const
{
    return relationRowOf(m_type, property_id) != nullptr;
}

bool Core_packet::hasProperty(std::int32_t property_id) const
{
    Slot slot;
    return findSlot(property_id, slot) && slot.m_present;
}

std::uint32_t Core_packet::locateProperty(std::int32_t property_id, int mode, std::uint32_t* count_out) const
{
    Slot slot;
    // An offset of 0 can serve as the failure value because the flag header occupies the start of
    // a packet that is not empty.
    if (m_size == 0 || !findSlot(property_id, slot))
        return 0;
    // This mode is answered before the presence test, since an absent property still has a place
    // where it would go.
    if (mode == kLocateSlotOffset)
        return slot.m_offset;
    if (!slot.m_present)
        return 0;
    // For three 2-byte elements behind a 1-byte count at offset 5, the stored length is 7, the
    // elements start at 6 and their length is 6.
    switch (mode) {
    case kLocatePresent:
        return 1;
    case kLocateCount:
        return slot.m_count;
    case kLocateValueOffset:
        return slot.m_offset;
    case kLocateElementsOffset:
        return slot.m_offset + slot.m_prefix;
    case kLocateStoredLength:
        return slot.m_stored;
    case kLocateElementsLength:
        return slot.m_stored - slot.m_prefix;
    case kLocateElementsAndCount:
        if (count_out != nullptr)
            *count_out = slot.m_count;
        return slot.m_offset + slot.m_prefix;
    default:
        return 0;
    }
}

// Each packet locates its own slot, so the two may differ in type and in where the value lies.
// Absence on both sides does not count as equal.
bool Core_packet::propertyEquals(const Core_packet& other, std::int32_t property_id) const
{
    Slot mine;
    Slot theirs;
    if (!findSlot(property_id, mine) || !mine.m_present)
        return false;
    if (!other.findSlot(property_id, theirs) || !theirs.m_present)
        return false;
    return mine.m_stored == theirs.m_stored &&
           std::memcmp(m_data + mine.m_offset, other.m_data + theirs.m_offset, mine.m_stored) == 0;
}

// ---------------------------------------------------------------- raw access

std::int32_t Core_packet::getRaw(std::int32_t property_id, void* out, std::uint32_t* count_out) const
{
    Slot slot;
    const std::int32_t valid = validateAndFind(property_id, slot);
    if (valid != kPacketOk)
        return checkStatus(valid, property_id);
    // Absence is reported before the pointers are checked, so a call for an absent property may
    // pass null. Once a value is present, even an empty list needs both pointers.
    if (!slot.m_present)
        return kPacketNoValue;
    const bool list = slot.m_row->m_list_flag != 0;
    if (out == nullptr || (list && count_out == nullptr))
        return checkStatus(kPacketNullPointer, property_id);
    std::memcpy(out, m_data + slot.m_offset + slot.m_prefix, slot.m_stored - slot.m_prefix);
    if (list)
        *count_out = slot.m_count;
    return kPacketOk;
}

std::int32_t Core_packet::getListElement(std::int32_t property_id, void* out, std::uint32_t index) const
{
    Slot slot;
    const std::int32_t valid = validateAndFind(property_id, slot);
    if (valid != kPacketOk)
        return checkStatus(valid, property_id);
    if (!slot.m_present || index >= slot.m_count)
        return checkStatus(kPacketBadListIndex, property_id);
    if (out == nullptr)
        return checkStatus(kPacketNullPointer, property_id);
    const auto element_size = static_cast<std::uint32_t>(slot.m_row->m_element_size);
    // Values are packed without alignment, so the element is copied and not read through a typed
    // pointer. Element 2 of a 4-byte list at offset 10 with a 1-byte count starts at 10 + 1 + 8 =
    // 19.
    std::memcpy(out, m_data + slot.m_offset + slot.m_prefix + index * element_size, element_size);
    return kPacketOk;
}

std::int32_t Core_packet::getRawList(std::int32_t property_id, const std::uint8_t*& begin, const std::uint8_t*& end,
                                     std::uint32_t& count) const
{
    Slot slot;
    const std::int32_t valid = validateAndFind(property_id, slot);
    if (valid != kPacketOk)
        return checkStatus(valid, property_id);
    if (!slot.m_present)
        return kPacketNoValue;
    // The range leaves out the count prefix, so its length is count times the element size. The
    // pointers may be unaligned for the element type.
    begin = m_data + slot.m_offset + slot.m_prefix;
    end = m_data + slot.m_offset + slot.m_stored;
    count = slot.m_count;
    return kPacketOk;
}

std::int32_t Core_packet::getListCount(std::int32_t property_id, std::uint32_t& count) const
{
    // The property table is asked here, not the type's relations. A list property that this type
    // does not carry therefore gives a count of 0 and no error.
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return checkStatus(kPacketInvalidProperty, property_id);
    if (!info->m_list_flag)
        return checkStatus(kPacketTypeMismatch, property_id);
    Slot slot;
    count = findSlot(property_id, slot) && slot.m_present ? slot.m_count : 0;
    return kPacketOk;
}

std::int32_t Core_packet::setRaw(std::int32_t property_id, const void* data, std::uint32_t count)
{
    Slot slot;
    const std::int32_t valid = validateAndFind(property_id, slot);
    if (valid != kPacketOk)
        return checkStatus(valid, property_id);
    return writeSlot(slot, property_id, data, count);
}

// Replaces, inserts or removes one value in place. The steps depend on their order: check the
// arguments, save a source that lies in this buffer, lengthen the header, move the bytes behind
// the value, write it, then set its flags. The slot must be fresh, because any earlier change to
// the packet may have shifted its offset.
std::int32_t Core_packet::writeSlot(Slot& slot, std::int32_t property_id, const void* data, std::uint32_t count)
{
    if (data == nullptr && count != 0)
        return checkStatus(kPacketNullPointer, property_id);
    const Core_relation_info* row = slot.m_row;
    const bool list = row->m_list_flag != 0;
    const auto element_size = static_cast<std::uint32_t>(row->m_element_size);
    // Null data is what tells removing a list from storing an empty one, which stays present with
    // a count of 0. For a scalar the count alone decides.
    const bool removing = list ? (data == nullptr) : (count == 0);
    // A scalar holds exactly one element; more would break the walk.
    if (!list && count > 1)
        return checkStatus(kPacketBadListCount, property_id);

    // A list of one element has no prefix, while an empty list needs one to be told from it. With
    // 2-byte elements, 3 of them take 1 + 6 = 7 bytes and 300 take 4 + 600 = 604.
    std::uint32_t prefix = 0;
    if (list && !removing && count != 1) {
        if (count <= kMaxOneByteCount)
            prefix = kOneByteCountWidth;
        else if (count <= kPacketSizeLimit)
            prefix = kFourByteCountWidth;
        else
            return checkStatus(kPacketBadListCount, property_id);
    }
    // Dividing the room that is left keeps count * element_size from overflowing 32 bits further
    // down. The old value still counts as used here, and the exact size is tested once the prefix
    // is known.
    if (count > (kPacketSizeLimit - m_size) / element_size)
        return checkStatus(kPacketBadListCount, property_id);
    // Leaving here keeps the removal of an absent value from lengthening the header for nothing.
    if (removing && !slot.m_present)
        return kPacketOk;

    // The elements may come from this packet's own buffer, which can move.
    std::vector<std::uint8_t> own_copy;
    const auto* source = static_cast<const std::uint8_t*>(data);
    if (source != nullptr && m_data != nullptr && source >= m_data && source < m_data + m_size) {
        // The copy is needed even when no reallocation happens, because the moves below can shift
        // or overwrite the source bytes.
        own_copy.assign(source, source + static_cast<std::size_t>(count) * element_size);
        source = own_copy.data();
    }

    const auto flag_byte = static_cast<std::uint32_t>(row->m_flag_byte);
    if (const std::uint32_t header = headerLength(); flag_byte >= header) {
        const std::int32_t grown = growHeader(flag_byte + 1);
        if (grown != kPacketOk)
            return checkStatus(grown, property_id);
        // The value was absent (its flag byte did not exist); everything
        // after the header moved by the bytes added.
        slot.m_offset += flag_byte + 1 - header;
    }

    const std::uint32_t new_stored = removing ? 0 : prefix + count * element_size;
    // m_size already includes any header bytes added above. Replacing 5 stored bytes by 9 in a
    // packet of 40 gives 44.
    const std::uint64_t new_size = static_cast<std::uint64_t>(m_size) - slot.m_stored + new_stored;
    if (new_size > kPacketSizeLimit)
        return checkStatus(kPacketBadListCount, property_id);
    const std::uint32_t tail_from = slot.m_offset + slot.m_stored;
    const std::uint32_t tail_length = m_size - tail_from;
    // A value of unchanged length is overwritten where it is. Otherwise the buffer must be grown
    // before the move, since a longer value pushes the tail beyond the old end.
    if (new_stored != slot.m_stored) {
        if (!reserve(static_cast<std::uint32_t>(new_size)))
            return checkStatus(kPacketNoMemory, property_id);
        std::memmove(m_data + slot.m_offset + new_stored, m_data + tail_from, tail_length);
    }
    if (!removing) {
        std::uint8_t* at = m_data + slot.m_offset;
        if (prefix == kOneByteCountWidth)
            *at = static_cast<std::uint8_t>(count);
        else if (prefix == kFourByteCountWidth)
            std::memcpy(at, &count, sizeof(count));
        if (count != 0)
            std::memcpy(at + prefix, source, static_cast<std::size_t>(count) * element_size);
    }
    m_size = static_cast<std::uint32_t>(new_size);

    // The reference is taken only now because growHeader and reserve may have moved the buffer.
    std::uint8_t& flags = m_data[flag_byte];
    // Both bits are cleared first, then set to tell how the value is stored: presence alone for a
    // scalar or a list of one, count alone for a 1-byte count, both for a 4-byte count. Lists of
    // 1, 3 and 300 elements thus use the three forms in turn. A wrong pair would misplace every
    // value behind this one.
    flags &= static_cast<std::uint8_t>(~(row->m_presence_mask | row->m_count_mask));
    if (!removing) {
        if (!list || prefix != kOneByteCountWidth)
            flags |= static_cast<std::uint8_t>(row->m_presence_mask);
        if (list && prefix != 0)
            flags |= static_cast<std::uint8_t>(row->m_count_mask);
    }
    return kPacketOk;
}

// Null data with count 0 means removal for scalars and lists alike. The value's bytes and flags
// go, but the header keeps its length.
std::int32_t Core_packet::removeProperty(std::int32_t property_id)
{
    return setRaw(property_id, nullptr, 0);
}

std::int32_t Core_packet::listPropertyRows(std::uint32_t flags, std::vector<const Core_relation_info*>& rows) const
{
    const Core_relation_info* row = relationRun(m_type);
    if (row == nullptr)
        return checkStatus(kPacketInvalidType, 0);
    rows.clear();
    const std::uint32_t header = headerLength();
    for (; row->m_packet_type == m_type; ++row) {
        const auto flag_byte = static_cast<std::uint32_t>(row->m_flag_byte);
        // A header may end before this row's flag byte, and a missing byte means that none of its
        // properties is present.
        const std::uint8_t bits = flag_byte < header ? m_data[flag_byte] : 0;
        // Both masks are needed, as a list with a 1-byte count sets only its count bit.
        const bool present = (bits & (row->m_presence_mask | row->m_count_mask)) != 0;
        // A row that matches several flags is still added once, and flags of 0 select nothing.
        if ((flags & kListAllRows) || ((flags & kListPresentRows) && present) ||
            ((flags & kListStoredRows) && row->m_stored_flag) || ((flags & kListEditableRows) && row->m_editable_flag))
            rows.push_back(row);
    }
    return kPacketOk;
}

std::int32_t Core_packet::listPropertyIds(std::uint32_t flags, std::vector<std::int32_t>& ids) const
{
    std::vector<const Core_relation_info*> rows;
    // An unknown packet type throws from this call, before ids has been cleared.
    listPropertyRows(flags, rows);
    ids.clear();
    for (const Core_relation_info* row : rows)
        ids.push_back(row->m_property_id);
    return kPacketOk;
}

// ---------------------------------------------------------------- comparison

bool Core_packet::operator==(const Core_packet& other) const
{
    // The size test keeps memcmp away from the null buffer of an empty packet. Spare capacity
    // plays no part.
    return m_type == other.m_type && m_size == other.m_size &&
           (m_size == 0 || std::memcmp(m_data, other.m_data, m_size) == 0);
}

// This gives a stable order for sorting, not a numeric one. Of two packets of one type the shorter
// comes first whatever it holds, and on a little-endian machine a 16-bit 256 (bytes 0, 1) sorts
// before 1 (bytes 1, 0).
bool Core_packet::operator<(const Core_packet& other) const
{
    if (m_type != other.m_type)
        return m_type < other.m_type;
    if (m_size != other.m_size)
        return m_size < other.m_size;
    return m_size != 0 && std::memcmp(m_data, other.m_data, m_size) < 0;
}

// The result is never negative, so it cannot be used to sort; operator< does that.
int Core_packet::compare(const Core_packet& other) const
{
    return *this == other ? 0 : 1;
}

// ---------------------------------------------------------------- errors

std::int32_t Core_packet::checkStatus(std::int32_t status, std::int32_t property_id) const
{
    if (isPassThroughPacketStatus(status))
        return status;
    // The log shows "null" for a type or property of 0 and "invalid" for a number that the schema
    // tables do not know.
    const char16_t* type_name = u"null";
    if (m_type != 0) {
        const Core_packet_type_info* type = packetTypeInfo(m_type);
        type_name = type != nullptr ? type->m_name : u"invalid";
    }
    const char16_t* property_name = u"null";
    if (property_id != 0) {
        const Core_property_info* property = propertyInfo(property_id);
        property_name = property != nullptr ? property->m_name : u"invalid";
    }
    logMessage(kLogErrors, u"Packet error: %s (%s packet, %s property)", packetStatusName(status), type_name,
               property_name);
    // Callers write "return checkStatus(...)" and rely on control not coming back to them for
    // these statuses.
    throw Core_packet_error(status);
}
