// Core_packet: portable bytes of single values, as binary packet records and
// archives carry them. Numbers are big-endian, enums their four-character
// program value, strings UTF-8 with a 0 byte (a zero unit as C0 80, a lone
// surrogate as its three-byte form), numeric lists a count and their
// elements. The bytes read here come from files: every count and length is
// checked against the bytes that remain.
#include "core/core_packet.h"

#include "core/core_portable_value.h"
#include "core/core_schema_index.h"

#include "text/text_convert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// Reversing the bytes of a big-endian element gives host order only on a little-endian machine,
// and the conversions below rely on that.
static_assert(std::endian::native == std::endian::little, "packed values are stored little-endian");

namespace {

constexpr std::size_t kEnumPortableBytes = 4;
constexpr std::size_t kListCountBytes = 4;
constexpr std::size_t kOldListCountBytes = 2;
// Gives an empty list a non-null element pointer, since setRaw with a null pointer and count 0 is
// the call used for removal.
const std::uint8_t kPortableEmptyListMarker = 0;

// Walks the element from its last byte to its first, so the stored little-endian 34 12 is appended
// as 12 34.
void appendReversed(std::vector<std::uint8_t>& out, const std::uint8_t* element, std::size_t size)
{
    for (std::size_t i = size; i > 0; --i)
        out.push_back(element[i - 1]);
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Shifts in one byte at a time, so 01 02 with size 2 gives 258. The result holds 32 bits, so size
// must not exceed 4.
std::uint32_t readBigEndian(const std::uint8_t* at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | at[i];
    return value;
}

std::uint32_t readBigEndian32(const std::uint8_t* at)
{
    // Copied with memcpy because a count can start at any byte offset, where a direct 32-bit load
    // could be misaligned.
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return __builtin_bswap32(value);
}

// count big-endian elements into host order.
void reversedElements(const std::uint8_t* at, std::size_t count, std::size_t element_size,
                      std::vector<std::uint8_t>& host)
{
    // The product cannot run past the input because both callers have already checked count
    // against the bytes available. With two-byte elements, 00 01 00 02 becomes 01 00 02 00.
    host.resize(count * element_size);
    for (std::size_t i = 0; i < count; ++i)
        std::reverse_copy(at + i * element_size, at + (i + 1) * element_size, host.begin() + i * element_size);
}

bool isPortableScalar(std::int32_t data_type)
{
    return isScalarNumericType(data_type);
}

// T must match the stored width, since sizeof T bytes are read. A double holds every 32-bit
// integer and every float exactly, so widening loses nothing before a range check.
template <typename T>
double storedAs(const std::uint8_t* at)
{
    T v{};
    std::memcpy(&v, at, sizeof v);
    return static_cast<double>(v);
}

// A big-endian element of 1, 2, 4 or 8 bytes in host order, written with one
// store of its width (byte stores read back wider stall the load).
void hostElementFromBigEndian(const std::uint8_t* at, std::size_t size, std::uint8_t* host)
{
    switch (size) {
    case 1:
        host[0] = at[0];
        break;
    case 2: {
        std::uint16_t v = 0;
        std::memcpy(&v, at, sizeof v);
        v = __builtin_bswap16(v);
        std::memcpy(host, &v, sizeof v);
        break;
    }
    case 4: {
        std::uint32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        v = __builtin_bswap32(v);
        std::memcpy(host, &v, sizeof v);
        break;
    }
    case 8: {
        std::uint64_t v = 0;
        std::memcpy(&v, at, sizeof v);
        v = __builtin_bswap64(v);
        std::memcpy(host, &v, sizeof v);
        break;
    }
    // Other widths fall back to a bytewise reversal; at and host must not overlap.
    default:
        for (std::size_t i = 0; i < size; ++i)
            host[i] = at[size - 1 - i];
        break;
    }
}

// One host-order scalar of a numeric type, widened.
double scalarValue(std::int32_t data_type, const std::uint8_t* at)
{
    switch (data_type) {
    case kDataTypeBool:
    case kDataTypeUInt8:
        return storedAs<std::uint8_t>(at);
    case kDataTypeInt8:
        return storedAs<std::int8_t>(at);
    case kDataTypeInt16:
        return storedAs<std::int16_t>(at);
    case kDataTypeUInt16:
        return storedAs<std::uint16_t>(at);
    case kDataTypeInt32:
        return storedAs<std::int32_t>(at);
    case kDataTypeUInt32:
        return storedAs<std::uint32_t>(at);
    case kDataTypeFloat:
        return storedAs<float>(at);
    // Any type not listed above is read as eight bytes, so callers must pass a scalar numeric
    // type.
    default:  // double
        return storedAs<double>(at);
    }
}

// One host-order list element, widened.
double listElementValue(std::int32_t data_type, const std::uint8_t* at)
{
    switch (data_type) {
    case kDataTypeInt8List:
        return storedAs<std::int8_t>(at);
    case kDataTypeInt16List:
        return storedAs<std::int16_t>(at);
    case kDataTypeInt32List:
        return storedAs<std::int32_t>(at);
    case kDataTypeUInt8List:
        return storedAs<std::uint8_t>(at);
    case kDataTypeUInt16List:
        return storedAs<std::uint16_t>(at);
    case kDataTypeUInt32List:
        return storedAs<std::uint32_t>(at);
    case kDataTypeFloatList:
        return storedAs<float>(at);
    default:  // double list
        return storedAs<double>(at);
    }
}

// 0, or the status of the first element the single-value setters would
// refuse (7: outside the property's limits, NaN or infinite), so that a list
// read from a file holds only what its text form can hold too.
std::int32_t checkListElements(std::int32_t property_id, std::int32_t data_type, const std::vector<std::uint8_t>& host,
                               std::size_t element_size)
{
    // Stops at the first refused element. An empty list has nothing to check and passes.
    for (std::size_t at = 0; at + element_size <= host.size(); at += element_size) {
        const std::int32_t status = checkPropertyRange(property_id, listElementValue(data_type, host.data() + at));
        if (status != kPacketOk)
            return status;
    }
    return kPacketOk;
}

}  // namespace

// Looks up the property's own data type and encodes by it: enums and strings go through their
// typed getters, while scalars and numeric lists share one path over the raw elements. The output
// is replaced, not appended to.
std::int32_t Core_packet::getPortableBytes(std::int32_t property_id, std::vector<std::uint8_t>& out) const
{
    // Cleared before any check, so a failing call does not leave an earlier value's bytes behind.
    out.clear();
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return checkStatus(kPacketInvalidProperty, 0);
    const std::int32_t type = info->m_data_type;
    if (type == kDataTypeEnum) {
        std::uint32_t program_value = 0;
        const std::int32_t status = getEnum(property_id, program_value);
        if (status != kPacketOk)
            return checkStatus(status, property_id);
        // The program value is written, not the stored code; decode maps it back through
        // enumRowForProgramValue.
        appendBigEndian32(out, program_value);
        return kPacketOk;
    }
    if (type == kDataTypeString) {
        // Every unit must come back: a zero unit cannot end the string early
        // and a lone surrogate cannot make the save fail.
        ustring text;
        const std::int32_t status = getString(property_id, text);
        if (status != kPacketOk)
            return checkStatus(status, property_id);
        const std::string utf8 = wideToUtf8Portable(text);
        out.assign(utf8.begin(), utf8.end());
        // The closing 0 byte is what decode searches for to find the string's length.
        out.push_back(0);
        return kPacketOk;
    }
    // These types report success with no bytes, and whether the property is present is not looked
    // at.
    if (type == kDataTypeAtd || type == kDataTypeAtdList)
        return kPacketOk;
    if (!isPortableScalar(type) && !isNumericListType(type))
        return checkStatus(kPacketTypeMismatch, property_id);
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    const std::int32_t status = getRawList(property_id, begin, end, count);
    if (status != kPacketOk)
        return status;
    const auto element_size = static_cast<std::size_t>(info->m_element_size);
    // Only lists carry a count; a scalar is just its reversed bytes. A two-byte list holding 1 and
    // 2 becomes 00 00 00 02 00 01 00 02.
    if (isNumericListType(type)) {
        out.reserve(kListCountBytes + count * element_size);
        appendBigEndian32(out, count);
    }
    for (std::uint32_t i = 0; i < count; ++i)
        appendReversed(out, begin + i * element_size, element_size);
    return kPacketOk;
}

// Works in two stages: it measures the value and sets consumed, then converts it to host order and
// checks it for storing. A property id of 0 only measures. The packet itself is not touched; the
// result stays in this object for the caller to store.
std::int32_t Core_portable_value::decode(std::int32_t packet_type, std::int32_t data_type, std::int32_t property_id,
                                         const std::uint8_t* bytes, std::size_t length, std::size_t offset,
                                         std::size_t& consumed)
{
    std::size_t element_size = 0;
    bool known_type = false;
    m_row = nullptr;
    // Reported when the bytes can be measured but have no place: id 0, a data type other than the
    // property's, or a packet type without a row for it.
    std::int32_t not_stored = kPacketInvalidRelation;
    if (property_id != 0) {
        const Core_property_info* info = propertyInfoOf(property_id);
        if (info == nullptr)
            return kPacketInvalidProperty;
        // A removed property is still measured by the data type given, so a reader can step over
        // its value.
        if (info->m_removed_flag) {
            not_stored = kPacketRemovedProperty;
        } else if (info->m_data_type == data_type) {
            element_size = static_cast<std::size_t>(info->m_element_size);
            known_type = true;
            m_row = relationRowOf(packet_type, property_id);
        }
    }
    if (!known_type)
        element_size = static_cast<std::size_t>(dataTypeElementSize(data_type));
    // Checked before the subtraction below, which would wrap to a huge size if offset were past
    // length. An offset equal to length is allowed and leaves 0 bytes available.
    if (offset > length || (bytes == nullptr && length != 0))
        return kPacketBadRepresentation;
    const std::uint8_t* at = bytes + offset;
    const std::size_t available = length - offset;

    // Measure first: the consumed count lets a reader step over a value it
    // cannot store.
    std::size_t size = 0;
    std::size_t count = 0;
    if (data_type == kDataTypeEnum) {
        size = kEnumPortableBytes;
    } else if (data_type == kDataTypeString) {
        // The search is limited to the remaining bytes, so a string without a closing 0 is refused
        // and not read past its end.
        const void* zero = available != 0 ? std::memchr(at, 0, available) : nullptr;
        if (zero == nullptr)
            return kPacketBadRepresentation;
        count = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - at);
        // The closing 0 counts as consumed but not as text: "abc" has count 3 and size 4.
        size = count + 1;
    } else if (isPortableScalar(data_type)) {
        size = element_size;
    } else if (isNumericListType(data_type)) {
        if (available < kListCountBytes)
            return kPacketBadRepresentation;
        count = readBigEndian32(at);
        // Dividing the room avoids overflow in count * element_size. With 10 bytes available and
        // two-byte elements, (10 - 4) / 2 = 3, so a count of 4 is refused.
        if (count > (available - kListCountBytes) / element_size)
            return kPacketBadRepresentation;
        size = kListCountBytes + count * element_size;
    } else {
        return kPacketBadRepresentation;
    }
    // This is the bounds check for enums and scalars, whose sizes were set without looking at the
    // buffer.
    if (size > available)
        return kPacketBadRepresentation;
    // Set before the storing checks, so a value refused for its enum value, its UTF-8 or its range
    // can still be stepped over. Earlier returns leave consumed as the caller passed it.
    consumed = size;
    if (m_row == nullptr)
        return not_stored;

    m_removes = false;
    if (data_type == kDataTypeEnum) {
        // A program value without a row for this property is refused, so only a code from the
        // table is passed on.
        const Core_enum_value* value = enumRowForProgramValue(property_id, readBigEndian32(at));
        if (value == nullptr)
            return kPacketBadIdTranslation;
        m_code = value->m_code;
        // Points into this object, as the string, non-empty list and scalar cases also do, so the
        // elements must be used before the object is destroyed or decodes again.
        m_elements = &m_code;
        m_count = 1;
        return kPacketOk;
    }
    if (data_type == kDataTypeString) {
        // An empty string removes, as setStringUtf8Bytes does.
        m_removes = count == 0;
        // The elements and count are not set on this path, so a caller must ask removes() before
        // reading them.
        if (m_removes)
            return kPacketOk;
        if (!utf8ToWide(std::string_view(reinterpret_cast<const char*>(at), count), m_units))
            return kPacketBadUtf;
        m_elements = m_units.data();
        // Counts wide units after conversion, not the UTF-8 bytes that were measured.
        m_count = static_cast<std::uint32_t>(m_units.size());
        return kPacketOk;
    }
    if (isNumericListType(data_type)) {
        reversedElements(at + kListCountBytes, count, element_size, m_list);
        // Every element is checked before m_elements is set, so one bad element refuses the whole
        // list.
        const std::int32_t range = checkListElements(property_id, data_type, m_list, element_size);
        if (range != kPacketOk)
            return range;
        // An empty list is a value here and gets the marker's address, whereas an empty string
        // removes the property.
        m_elements = count != 0 ? m_list.data() : &kPortableEmptyListMarker;
        m_count = static_cast<std::uint32_t>(count);
        return kPacketOk;
    }
    // A scalar is at most 8 bytes; no allocation per value.
    if (element_size > sizeof m_scalar)
        return kPacketBadRepresentation;
    // The size test above keeps this write inside m_scalar. The range check then reads the
    // host-order copy, not the file's bytes.
    hostElementFromBigEndian(at, element_size, m_scalar);
    // The typed setters' range check.
    const std::int32_t range = propertyRangeStatus(kPropertyTable[property_id], scalarValue(data_type, m_scalar));
    if (range != kPacketOk)
        return range;
    m_elements = m_scalar;
    m_count = 1;
    return kPacketOk;
}

// Decodes fully before touching the packet, so a value that fails to decode leaves the old one in
// place. consumed may be set even when an error is returned.
std::int32_t Core_packet::setFromPortableBytes(std::int32_t data_type, std::int32_t property_id,
                                               const std::uint8_t* bytes, std::size_t length, std::size_t offset,
                                               std::size_t& consumed)
{
    Core_portable_value value;
    const std::int32_t status = value.decode(m_type, data_type, property_id, bytes, length, offset, consumed);
    if (status != kPacketOk)
        return status;
    if (value.removes())
        return setRaw(property_id, nullptr, 0);
    return setRaw(property_id, value.elements(), value.count());
}

// Reads lists with a two-byte count in place of the four-byte one that decode expects; the
// elements are big-endian in both forms.
std::int32_t Core_packet::setListFromPortableBytes(std::int32_t data_type, std::int32_t property_id,
                                                   const std::uint8_t* bytes, std::size_t length, std::size_t offset,
                                                   std::size_t& consumed)
{
    if (!isNumericListType(data_type))
        return kPacketBadRepresentation;
    const auto element_size = static_cast<std::size_t>(dataTypeElementSize(data_type));
    if (property_id != 0) {
        const Core_property_info* info = propertyInfo(property_id);
        if (info == nullptr)
            return kPacketInvalidProperty;
        // A mismatched type fails here before consumed is set, unlike decode, which still measures
        // such a value.
        if (info->m_data_type != data_type)
            return kPacketBadRepresentation;
    }
    if (offset > length || (bytes == nullptr && length != 0))
        return kPacketBadRepresentation;
    const std::uint8_t* at = bytes + offset;
    const std::size_t available = length - offset;
    if (available < kOldListCountBytes)
        return kPacketBadRepresentation;
    const std::size_t count = readBigEndian(at, kOldListCountBytes);
    // With 7 bytes available and two-byte elements, (7 - 2) / 2 = 2, so at most two elements are
    // accepted.
    if (count > (available - kOldListCountBytes) / element_size)
        return kPacketBadRepresentation;
    consumed = kOldListCountBytes + count * element_size;
    // Comes after consumed is set, so the caller can skip a list with id 0 or one this packet type
    // cannot hold.
    if (property_id == 0 || validatePacketProperty(m_type, property_id) != kPacketOk)
        return kPacketInvalidRelation;
    // In this form an empty list removes the property; decode would hand on a present list with no
    // elements.
    if (count == 0)
        return setRaw(property_id, nullptr, 0);
    std::vector<std::uint8_t> host;
    reversedElements(at + kOldListCountBytes, count, element_size, host);
    const std::int32_t range = checkListElements(property_id, data_type, host, element_size);
    // The list is checked in a local buffer, so a refused element leaves the packet unchanged.
    if (range != kPacketOk)
        return range;
    return setRaw(property_id, host.data(), static_cast<std::uint32_t>(count));
}
