// Core_packet: typed accessors for scalars, strings and numeric lists, and
// copying single properties between packets.
#include "core/core_packet.h"

#include "core/core_packet_slot.h"

#include "text/format.h"
#include "text/text_convert.h"

#include <cstring>
#include <type_traits>

namespace {

// Any non-null pointer: stores a present, empty list.
const std::uint8_t kTypedEmptyListMarker = 0;

// Wider than isGetIntType by uint32: a non-negative int32 has the same four bytes as a uint32, so
// setInt can store it, whereas reading a large uint32 into an int32 would change its value.
bool isSetIntType(std::int32_t data_type)
{
    return isIntPropertyType(data_type) || data_type == kDataTypeInt32 || data_type == kDataTypeUInt32;
}

// Must agree with widenStored. A wider type let through here without a case there would be read as
// a single byte.
bool isGetIntType(std::int32_t data_type)
{
    return isIntPropertyType(data_type) || data_type == kDataTypeInt32;
}

// The value of a stored integer element of the given type, widened.
std::int32_t widenStored(std::int32_t data_type, const std::uint8_t* element)
{
    // The stored type decides the sign extension: the bytes of 0xFFFE give -2 as int16 but 65534
    // as uint16. Copying with memcpy also allows for elements that are not aligned in the buffer.
    switch (data_type) {
    case kDataTypeInt8: {
        std::int8_t v = 0;
        std::memcpy(&v, element, sizeof v);
        return v;
    }
    case kDataTypeInt16: {
        std::int16_t v = 0;
        std::memcpy(&v, element, sizeof v);
        return v;
    }
    case kDataTypeUInt16: {
        std::uint16_t v = 0;
        std::memcpy(&v, element, sizeof v);
        return v;
    }
    case kDataTypeInt32: {
        std::int32_t v = 0;
        std::memcpy(&v, element, sizeof v);
        return v;
    }
    default:  // bool, uint8
        return element[0];
    }
}

}  // namespace

// ---------------------------------------------------------------- fast paths

namespace {

// A row of the type the accessor expects implies a known, current property
// and a valid packet type, so only the value itself needs finding. A damaged
// buffer falls through to the checked path, which raises.
inline const Core_relation_info* rowOfType(std::int32_t packet_type, std::int32_t property_id, std::int32_t data_type)
{
    const Core_relation_info* row = relationRowOf(packet_type, property_id);
    // A row of another type gives null, the same as no row, so a type mismatch is left for the
    // checked path to report.
    return row != nullptr && row->m_data_type == data_type ? row : nullptr;
}

// kPacketOk with the scalar's stored bytes at at, kPacketNoValue, or -1 when
// the checked path must decide.
inline std::int32_t scalarAt(const Core_packet& packet, const Core_relation_info* row, const std::uint8_t*& at)
{
    if (row == nullptr)
        return -1;
    const std::int64_t offset = locatePackedScalar(packet.data(), packet.size(), packet.type(), row);
    // Only kScalarAbsent is a final answer. Other negative offsets mean that the buffer could not
    // be followed, and become -1 so that the caller continues on the checked path.
    if (offset < 0)
        return offset == kScalarAbsent ? kPacketNoValue : -1;
    // Points into the packet's own buffer, so it must be used before the packet is changed.
    at = packet.data() + offset;
    return kPacketOk;
}

// T must have the stored size of data_type, because sizeof(T) bytes are copied without a further
// check. Callers test for a result of 0 or more, which covers both kPacketOk and kPacketNoValue;
// out changes only on kPacketOk.
template <typename T>
inline std::int32_t getScalarFast(const Core_packet& packet, std::int32_t property_id, std::int32_t data_type, T& out)
{
    const std::uint8_t* at = nullptr;
    const std::int32_t fast = scalarAt(packet, rowOfType(packet.type(), property_id, data_type), at);
    if (fast == kPacketOk)
        std::memcpy(&out, at, sizeof(T));
    return fast;
}

// Copies an element of 1, 2, 4 or 8 bytes with a fixed-size copy each.
inline void copyElement(std::uint8_t* to, const void* from, std::uint32_t size)
{
    // Constant sizes let the compiler turn each copy into a plain load and store. Sizes not listed
    // are copied as 8 bytes, so the caller must pass only 1, 2, 4 or 8.
    switch (size) {
    case 1:
        std::memcpy(to, from, 1);
        break;
    case 2:
        std::memcpy(to, from, 2);
        break;
    case 4:
        std::memcpy(to, from, 4);
        break;
    default:
        std::memcpy(to, from, 8);
        break;
    }
}

}  // namespace

// Stores one scalar element in place of the present value, or through
// setRaw; a value is range-checked first. -1 when the checked path must
// decide.
std::int32_t Core_packet::storeAtRow(const Core_relation_info* row, std::int32_t property_id, const double* value,
                                     const void* element)
{
    if (row == nullptr)
        return -1;
    // A null value means that the caller has already checked the range, or that the type has none
    // to check, as for bool and enum codes.
    if (value != nullptr) {
        const std::int32_t range = propertyRangeStatus(kPropertyTable[property_id], *value);
        if (range != kPacketOk)
            return checkStatus(range, property_id);
    }
    Slot slot;
    if (!locatePackedSlot(m_data, m_size, m_type, row, slot))
        return setRaw(property_id, element, 1);  // raises as the checked path does
    // The value is absent, so bytes must be inserted. The slot already found is handed on, which
    // spares a second search.
    if (!slot.m_present)
        return writeSlot(slot, property_id, element, 1);
    // Copies as many bytes as the slot holds, not as many as the caller has. The element buffer
    // must be at least that large; setInt always supplies four bytes and relies on the low ones
    // coming first.
    copyElement(m_data + slot.m_offset, element, slot.m_stored);
    return kPacketOk;
}

// The scalar setters of one exact type: the value is of the row's type, so
// only the property's own limits need checking (floats are checked whole:
// NaN and infinities lie outside every range), and a present value is
// overwritten in place.
template <typename T>
std::int32_t Core_packet::setExact(std::int32_t property_id, std::int32_t data_type, T value)
{
    // T and data_type must be given as a matching pair, as the setters below do. A row of a
    // different type comes back null and leads to the checked path at the end.
    const Core_relation_info* row = rowOfType(m_type, property_id, data_type);
    if (row != nullptr) [[likely]] {
        if constexpr (std::is_integral_v<T>) {
            const Core_property_info& info = kPropertyTable[property_id];
            const double checked = value;
            // Equal limits mean that the property sets none of its own. A double holds each 8, 16
            // and 32-bit integer exactly, so the comparison is not affected by rounding. With
            // limits 0 and 100, a value of 150 returns here before the buffer is touched.
            if (info.m_minimum != info.m_maximum && !(checked >= info.m_minimum && checked <= info.m_maximum))
                return kPacketOutOfLimits;
        } else {
            const std::int32_t range = propertyRangeStatus(kPropertyTable[property_id], value);
            if (range != kPacketOk)
                return checkStatus(range, property_id);
        }
        // Overwrites only a value that is present and whose element size equals sizeof(T), so the
        // write cannot reach into the neighbouring value. Otherwise the packet's layout may have
        // to change, which the call below handles.
        if (const std::int64_t offset = locatePackedScalar(m_data, m_size, m_type, row);
            offset >= 0 && row->m_element_size == sizeof(T)) [[likely]] {
            std::memcpy(m_data + offset, &value, sizeof(T));
            return kPacketOk;
        }
    }
    // Passing the row on tells setTypedChecked that the range test is done. A null row makes it
    // run the full checks, including the range.
    return setTypedChecked(row, property_id, data_type, static_cast<double>(value), &value);
}

// The checked paths of the typed scalar accessors, apart from the fast paths
// so that those stay small.
std::int32_t Core_packet::getTypedChecked(std::int32_t property_id, std::int32_t data_type, void* out) const
{
    // Here out must point to storage of the size that belongs to data_type, because the void
    // pointer carries no size for getRaw to check.
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, data_type, info);
    return status != kPacketOk ? status : getRaw(property_id, out);
}

// row: the fast path's row, already range-checked; null when there is none.
std::int32_t Core_packet::setTypedChecked(const Core_relation_info* row, std::int32_t property_id,
                                          std::int32_t data_type, double value, const void* element)
{
    // The null value skips a second range check. With a non-null row storeAtRow cannot return -1,
    // so its result is final.
    if (row != nullptr)
        return storeAtRow(row, property_id, nullptr, element);
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, data_type, info);
    return status != kPacketOk ? status : storeChecked(property_id, value, element);
}

// ---------------------------------------------------------------- preambles

std::int32_t Core_packet::checkTypedAny(std::int32_t property_id, const Core_property_info*& info) const
{
    // Sets info even for a removed property, and to null for an unknown one. Callers may use it
    // only after kPacketOk.
    info = propertyInfo(property_id);
    if (info == nullptr)
        return checkStatus(kPacketInvalidProperty, 0);
    // Returned directly, without checkStatus, unlike the unknown property above.
    if (info->m_removed_flag)
        return kPacketRemovedProperty;
    return kPacketOk;
}

std::int32_t Core_packet::checkTyped(std::int32_t property_id, std::int32_t data_type,
                                     const Core_property_info*& info) const
{
    // Existence and removal are tested before the type, so a removed property is reported as
    // removed even when the type is wrong too.
    const std::int32_t status = checkTypedAny(property_id, info);
    if (status != kPacketOk)
        return status;
    if (info->m_data_type != data_type)
        return checkStatus(kPacketTypeMismatch, property_id);
    return kPacketOk;
}

// The range is settled before setRaw runs, so a refused value leaves the packet unchanged. The
// count of 1 marks a single element.
std::int32_t Core_packet::storeChecked(std::int32_t property_id, double value, const void* element)
{
    const std::int32_t range = checkPropertyRange(property_id, value);
    if (range != kPacketOk)
        return checkStatus(range, property_id);
    return setRaw(property_id, element, 1);
}

// ---------------------------------------------------------------- scalar getters

std::int32_t Core_packet::getBool(std::int32_t property_id, bool& out) const
{
    // Read as a byte and then compared with zero, since copying a byte other than 0 or 1 straight
    // into a bool would be undefined. A stored 2 thus reads as true.
    std::uint8_t fast_value = 0;
    if (const std::int32_t fast = getScalarFast(*this, property_id, kDataTypeBool, fast_value); fast >= 0) {
        if (fast == kPacketOk)
            out = fast_value != 0;
        return fast;
    }
    const Core_property_info* info = nullptr;
    std::int32_t status = checkTyped(property_id, kDataTypeBool, info);
    if (status != kPacketOk)
        return status;
    std::uint8_t stored = 0;
    status = getRaw(property_id, &stored);
    if (status == kPacketOk)
        out = stored != 0;
    return status;
}

// Serves several stored widths, so it takes the type from the row instead of demanding one exact
// type as getScalarFast does. A uint32 property is refused as a type mismatch.
std::int32_t Core_packet::getInt(std::int32_t property_id, std::int32_t& out) const
{
    if (const Core_relation_info* row = relationRowOf(m_type, property_id);
        row != nullptr && isGetIntType(row->m_data_type)) {
        const std::uint8_t* at = nullptr;
        const std::int32_t fast = scalarAt(*this, row, at);
        if (fast == kPacketOk)
            out = widenStored(row->m_data_type, at);
        // Both success and absence end here. A -1 drops through to the checks below, which find
        // the reason.
        if (fast >= 0)
            return fast;
    }
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return checkStatus(kPacketInvalidProperty, 0);
    if (!isGetIntType(info->m_data_type))
        return checkStatus(kPacketTypeMismatch, property_id);
    // Four bytes hold the widest type that isGetIntType lets through. widenStored then reads only
    // the bytes that belong to the actual type.
    std::uint8_t stored[sizeof(std::int32_t)] = {};
    const std::int32_t status = getRaw(property_id, stored);
    if (status == kPacketOk)
        out = widenStored(info->m_data_type, stored);
    return status;
}

// The way to read a uint32 property, as getInt does not accept the type. The fast read settles
// present and absent values, and getTypedChecked produces the errors.
std::int32_t Core_packet::getUInt32(std::int32_t property_id, std::uint32_t& out) const
{
    if (const std::int32_t fast = getScalarFast(*this, property_id, kDataTypeUInt32, out); fast >= 0)
        return fast;
    return getTypedChecked(property_id, kDataTypeUInt32, &out);
}

std::int32_t Core_packet::getFloat(std::int32_t property_id, float& out) const
{
    if (const std::int32_t fast = getScalarFast(*this, property_id, kDataTypeFloat, out); fast >= 0)
        return fast;
    return getTypedChecked(property_id, kDataTypeFloat, &out);
}

std::int32_t Core_packet::getDouble(std::int32_t property_id, double& out) const
{
    if (const std::int32_t fast = getScalarFast(*this, property_id, kDataTypeDouble, out); fast >= 0)
        return fast;
    return getTypedChecked(property_id, kDataTypeDouble, &out);
}

// Returns the 16-bit code as it is stored, without looking it up in the enum table, so a code that
// has no row there is still returned.
std::int32_t Core_packet::getEnumCode(std::int32_t property_id, std::uint16_t& out) const
{
    if (const std::int32_t fast = getScalarFast(*this, property_id, kDataTypeEnum, out); fast >= 0)
        return fast;
    return getTypedChecked(property_id, kDataTypeEnum, &out);
}

// Reads the code first and then translates it into the program value, so it can fail on a stored
// code for which getEnumCode succeeds.
std::int32_t Core_packet::getEnum(std::int32_t property_id, std::uint32_t& out) const
{
    std::uint16_t code = 0;
    const std::int32_t status = getEnumCode(property_id, code);
    return status != kPacketOk ? status : enumProgramValue(property_id, code, out);
}

// ---------------------------------------------------------------- scalar setters

std::int32_t Core_packet::setBool(std::int32_t property_id, bool value)
{
    // Normalised to 0 or 1 before storing. There is no range to check, hence the null value in the
    // call below.
    const std::uint8_t fast_value = value ? 1 : 0;
    if (const std::int32_t fast =
            storeAtRow(rowOfType(m_type, property_id, kDataTypeBool), property_id, nullptr, &fast_value);
        fast >= 0)
        return fast;
    // Reached only when this packet type has no bool row for the property, because storeAtRow
    // returns -1 only for a null row. checkTyped reports an unknown, removed or differently typed
    // property, and setRaw handles the rest.
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeBool, info);
    if (status != kPacketOk)
        return status;
    const std::uint8_t stored = value ? 1 : 0;
    return setRaw(property_id, &stored, 1);
}

std::int32_t Core_packet::setInt(std::int32_t property_id, std::int32_t value)
{
    // In range, so the narrowing below keeps the value; host byte order puts
    // the low bytes first.
    const auto as_unsigned = static_cast<std::uint32_t>(value);
    // Example for an int16 property: -2 gives the bytes FE FF FF FF, and the first two, FE FF, are
    // -2 in 16 bits.
    std::uint8_t stored[sizeof(as_unsigned)] = {};
    std::memcpy(stored, &as_unsigned, sizeof as_unsigned);
    if (const Core_relation_info* row = relationRowOf(m_type, property_id);
        row != nullptr && isSetIntType(row->m_data_type)) {
        // Checked at full width, before the narrowing. Otherwise 300 in an int8 property would be
        // stored as 44.
        const double checked = value;
        return storeAtRow(row, property_id, &checked, stored);
    }
    // No row of an integer type was found, so this path sorts out why: an unknown property, a type
    // that setInt does not take, or a property that storeChecked must try to store.
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return checkStatus(kPacketInvalidProperty, 0);
    if (!isSetIntType(info->m_data_type))
        return checkStatus(kPacketTypeMismatch, property_id);
    return storeChecked(property_id, static_cast<double>(value), stored);
}

// Demands a property of exactly this type, as do the fixed-width setters that follow. setInt is
// the one that adapts to the property's width.
std::int32_t Core_packet::setInt8(std::int32_t property_id, std::int8_t value)
{
    return setExact(property_id, kDataTypeInt8, value);
}

std::int32_t Core_packet::setInt16(std::int32_t property_id, std::int16_t value)
{
    return setExact(property_id, kDataTypeInt16, value);
}

std::int32_t Core_packet::setInt32(std::int32_t property_id, std::int32_t value)
{
    return setExact(property_id, kDataTypeInt32, value);
}

std::int32_t Core_packet::setUInt8(std::int32_t property_id, std::uint8_t value)
{
    return setExact(property_id, kDataTypeUInt8, value);
}

std::int32_t Core_packet::setUInt16(std::int32_t property_id, std::uint16_t value)
{
    return setExact(property_id, kDataTypeUInt16, value);
}

std::int32_t Core_packet::setUInt32(std::int32_t property_id, std::uint32_t value)
{
    return setExact(property_id, kDataTypeUInt32, value);
}

// The range is checked even when the property sets no limits of its own, which keeps NaN and
// infinities out of the packet.
std::int32_t Core_packet::setFloat(std::int32_t property_id, float value)
{
    return setExact(property_id, kDataTypeFloat, value);
}

std::int32_t Core_packet::setDouble(std::int32_t property_id, double value)
{
    return setExact(property_id, kDataTypeDouble, value);
}

std::int32_t Core_packet::setEnumCode(std::int32_t property_id, std::uint16_t code)
{
    if (const Core_relation_info* row = rowOfType(m_type, property_id, kDataTypeEnum); row != nullptr) {
        // A code must be known to the property before it is stored. The same test is repeated on
        // the checked path below, so both routes accept the same codes.
        if (!isEnumCodeValid(property_id, code))
            return checkStatus(kPacketBadIdTranslation, property_id);
        return storeAtRow(row, property_id, nullptr, &code);
    }
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeEnum, info);
    if (status != kPacketOk)
        return status;
    if (!isEnumCodeValid(property_id, code))
        return checkStatus(kPacketBadIdTranslation, property_id);
    return setRaw(property_id, &code, 1);
}

// Takes the value used by the program, not the stored code; setEnumCode takes the code.
std::int32_t Core_packet::setEnum(std::int32_t property_id, std::uint32_t program_value)
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeEnum, info);
    if (status != kPacketOk)
        return status;
    const Core_enum_value* row = enumRowForProgramValue(property_id, program_value);
    if (row == nullptr)
        return kPacketBadIdTranslation;
    // Stores the code from the table row. No isEnumCodeValid call is needed, because the row came
    // from the property's own table.
    return setRaw(property_id, &row->m_code, 1);
}

// ---------------------------------------------------------------- strings

template <typename T>
std::int32_t Core_packet::getUnits(std::int32_t property_id, std::vector<T>& out) const
{
    // The bytes are copied unconverted, so T may be another 16-bit unit type but not one of a
    // different size.
    static_assert(sizeof(T) == sizeof(char16_t));
    const Core_property_info* info = nullptr;
    std::int32_t status = checkTyped(property_id, kDataTypeString, info);
    if (status != kPacketOk)
        return status;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    status = getRawList(property_id, begin, end, count);
    if (status != kPacketOk)
        return status;
    // Here count is in units, while end minus begin is in bytes: five units take ten bytes. The
    // size test skips memcpy for an empty string, where the pointers may be null.
    out.resize(count);
    if (count != 0)
        std::memcpy(out.data(), begin, static_cast<std::size_t>(end - begin));
    return kPacketOk;
}

// Goes through a temporary vector, so out keeps its text when the read fails.
std::int32_t Core_packet::getString(std::int32_t property_id, ustring& out) const
{
    std::vector<char16_t> units;
    const std::int32_t status = getUnits(property_id, units);
    if (status == kPacketOk)
        out.assign(units.begin(), units.end());
    return status;
}

std::int32_t Core_packet::getStringChars(std::int32_t property_id, unit_vector& out) const
{
    return getUnits(property_id, out);
}

std::int32_t Core_packet::getStringChars(std::int32_t property_id, std::vector<char16_t>& out) const
{
    return getUnits(property_id, out);
}

// Gives the same result as getStringChars; both names lead to getUnits and return the units as
// stored.
std::int32_t Core_packet::getStringUnits(std::int32_t property_id, unit_vector& out) const
{
    return getUnits(property_id, out);
}

std::int32_t Core_packet::getStringUnits(std::int32_t property_id, std::vector<char16_t>& out) const
{
    return getUnits(property_id, out);
}

// Stored units may hold an unpaired surrogate, which has no valid UTF-8 form. That gives
// kPacketBadUtf, although getString would still return the string.
std::int32_t Core_packet::getStringUtf8(std::int32_t property_id, std::string& out) const
{
    std::vector<char16_t> units;
    const std::int32_t status = getUnits(property_id, units);
    if (status != kPacketOk)
        return status;
    return utf16ToUtf8(units.data(), units.data() + units.size(), out) ? kPacketOk : kPacketBadUtf;
}

std::int32_t Core_packet::getStringEscaped(std::int32_t property_id, std::string& out) const
{
    std::vector<char16_t> units;
    const std::int32_t status = getUnits(property_id, units);
    if (status != kPacketOk)
        return status;
    // Printable ASCII stays as it is and other units become four hex digits, so "A" and a line
    // feed give "A<000a>". A character outside the 16-bit range shows as two groups, one for each
    // surrogate.
    constexpr char16_t kFirstPlain = 32;
    constexpr char16_t kLastPlain = 126;
    out.clear();
    for (char16_t unit : units) {
        if (unit >= kFirstPlain && unit <= kLastPlain)
            out.push_back(static_cast<char>(unit));
        else
            out += formatNarrowString("<%04x>", static_cast<unsigned>(unit));
    }
    return kPacketOk;
}

std::int32_t Core_packet::setUnits(std::int32_t property_id, const char16_t* units, std::uint32_t count)
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeString, info);
    if (status != kPacketOk)
        return status;
    // For a count of 0 the units pointer may be null, so the marker's address stands in and the
    // string is stored as present but empty. setStringChars passes null for its empty input, which
    // asks setRaw for something else.
    return setRaw(property_id, count != 0 ? static_cast<const void*>(units) : &kTypedEmptyListMarker, count);
}

std::int32_t Core_packet::setString(std::int32_t property_id, ustring_view value)
{
    // Tested before the cast, so a length beyond 32 bits cannot be cut down to a small count.
    if (value.size() > kPacketSizeLimit)
        return checkStatus(kPacketBadListCount, property_id);
    return setUnits(property_id, value.data(), static_cast<std::uint32_t>(value.size()));
}

std::int32_t Core_packet::setStringFromWide(std::int32_t property_id, ustring_view value)
{
    return setString(property_id, value);
}

// Takes the text up to the first zero unit. Use setString for text that contains zero units.
std::int32_t Core_packet::setStringWide(std::int32_t property_id, const char16_t* zero_terminated)
{
    if (zero_terminated == nullptr)
        return checkStatus(kPacketNullPointer, property_id);
    return setString(property_id, ustring_view(zero_terminated));
}

std::int32_t Core_packet::setStringChars(std::int32_t property_id, const unit_vector& units)
{
    // An empty vector is sent to setRaw as null with a count of 0, not through setUnits, which
    // would store an empty string. The type is still checked first.
    if (units.empty()) {
        const Core_property_info* info = nullptr;
        const std::int32_t status = checkTyped(property_id, kDataTypeString, info);
        return status != kPacketOk ? status : setRaw(property_id, nullptr, 0);
    }
    if (units.size() > kPacketSizeLimit)
        return checkStatus(kPacketBadListCount, property_id);
    return setUnits(property_id, reinterpret_cast<const char16_t*>(units.data()),
                    static_cast<std::uint32_t>(units.size()));
}

std::int32_t Core_packet::setStringBytes(std::int32_t property_id, const char* zero_terminated)
{
    if (zero_terminated == nullptr)
        return checkStatus(kPacketNullPointer, property_id);
    // Measured only after the null check, because strlen needs a valid pointer.
    const std::size_t length = std::strlen(zero_terminated);
    if (length > kPacketSizeLimit)
        return checkStatus(kPacketBadListCount, property_id);
    // Each byte becomes one unit with the same number, and no character set is decoded. The
    // unsigned char cast prevents sign extension: byte 0xE9 gives 0x00E9, not 0xFFE9.
    ustring units(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        units[i] = static_cast<unsigned char>(zero_terminated[i]);
    return setString(property_id, units);
}

// Passes only the pointer, so the text ends at the first zero byte even if the std::string is
// longer. setStringUtf8 passes the size as well.
std::int32_t Core_packet::setStringFromStd(std::int32_t property_id, const std::string& bytes)
{
    return setStringBytes(property_id, bytes.c_str());
}

std::int32_t Core_packet::setStringUtf8(std::int32_t property_id, const std::string& utf8)
{
    return setStringUtf8Bytes(property_id, reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
}

std::int32_t Core_packet::setStringUtf8Bytes(std::int32_t property_id, const std::uint8_t* bytes, std::size_t length)
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeString, info);
    if (status != kPacketOk)
        return status;
    // Limits the number of bytes before converting. UTF-8 never produces more UTF-16 units than it
    // has bytes, so the size test in setString cannot fail afterwards.
    if (length > kPacketSizeLimit)
        return checkStatus(kPacketBadListCount, property_id);
    // Tested before the pointer, so a null pointer with length 0 is accepted and treated like the
    // empty vector in setStringChars.
    if (length == 0)
        return setRaw(property_id, nullptr, 0);
    if (bytes == nullptr)
        return checkStatus(kPacketNullPointer, property_id);
    ustring units;
    // Malformed UTF-8 stops here, before the packet is touched, so the old string stays.
    if (!utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes), length), units))
        return kPacketBadUtf;
    return setString(property_id, units);
}

// ---------------------------------------------------------------- numeric lists

template <typename T>
std::int32_t Core_packet::getElement(std::int32_t property_id, std::int32_t data_type, T& out,
                                     std::uint32_t index) const
{
    // Checks only the property and its type. The index goes to getListElement as given, and T must
    // match the element type of data_type.
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, data_type, info);
    return status != kPacketOk ? status : getListElement(property_id, &out, index);
}

template <typename T>
std::int32_t Core_packet::getVector(std::int32_t property_id, std::int32_t data_type, std::vector<T>& out) const
{
    if (const Core_relation_info* row = rowOfType(m_type, property_id, data_type); row != nullptr) {
        Slot slot;
        if (locatePackedSlot(m_data, m_size, m_type, row, slot)) {
            // The slot was found, so absence is certain and the checked path is not needed.
            if (!slot.m_present)
                return kPacketNoValue;
            out.resize(slot.m_count);
            // A stored list starts with m_prefix bytes that are not elements, so both the start
            // and the length leave them out. For three uint16 elements, m_stored minus m_prefix is
            // 6.
            if (slot.m_count != 0)
                std::memcpy(out.data(), m_data + slot.m_offset + slot.m_prefix, slot.m_stored - slot.m_prefix);
            return kPacketOk;
        }
    }
    // Reached when the property has no row of this type, or when the slot could not be located.
    // The same elements are then fetched through getRawList, and errors are reported on the way.
    const Core_property_info* info = nullptr;
    std::int32_t status = checkTyped(property_id, data_type, info);
    if (status != kPacketOk)
        return status;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    status = getRawList(property_id, begin, end, count);
    if (status != kPacketOk)
        return status;
    out.resize(count);
    if (count != 0)
        std::memcpy(out.data(), begin, static_cast<std::size_t>(end - begin));
    return kPacketOk;
}

template <typename T>
std::int32_t Core_packet::setVector(std::int32_t property_id, std::int32_t data_type, const std::vector<T>& values)
{
    // The same number of elements as the present list: the bytes change in place.
    if (const Core_relation_info* row = rowOfType(m_type, property_id, data_type); row != nullptr && !values.empty()) {
        Slot slot;
        // All conditions must hold to overwrite in place: with another count the value's size
        // would change and later data would have to move. Elements that lie inside the packet's
        // own buffer also take the slower route, because memcpy must not be given overlapping
        // memory.
        if (locatePackedSlot(m_data, m_size, m_type, row, slot) && slot.m_present && slot.m_count == values.size() &&
            !(values.data() >= static_cast<const void*>(m_data) &&
              values.data() < static_cast<const void*>(m_data + m_size))) {
            // The prefix is left alone, since the count is unchanged. Elements are not compared
            // with the property's limits here; setListFromText does that for numbers read from
            // text.
            std::memcpy(m_data + slot.m_offset + slot.m_prefix, values.data(), slot.m_stored - slot.m_prefix);
            return kPacketOk;
        }
    }
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, data_type, info);
    if (status != kPacketOk)
        return status;
    if (values.size() > kPacketSizeLimit)
        return checkStatus(kPacketBadListCount, property_id);
    // Passes an explicit null, because data() of an empty vector may or may not be null and setRaw
    // tells the two apart.
    if (values.empty())
        return setRaw(property_id, nullptr, 0);
    return setRaw(property_id, values.data(), static_cast<std::uint32_t>(values.size()));
}

// Fills an array owned by the caller instead of resizing a vector. The count is handed to getRaw
// by address, so read it again after the call.
std::int32_t Core_packet::getUInt8List(std::int32_t property_id, std::uint8_t* out, std::uint32_t& count) const
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeUInt8List, info);
    return status != kPacketOk ? status : getRaw(property_id, out, &count);
}

std::int32_t Core_packet::getUInt16List(std::int32_t property_id, std::uint16_t* out, std::uint32_t& count) const
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeUInt16List, info);
    return status != kPacketOk ? status : getRaw(property_id, out, &count);
}

std::int32_t Core_packet::getInt32List(std::int32_t property_id, std::int32_t* out, std::uint32_t& count) const
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeInt32List, info);
    return status != kPacketOk ? status : getRaw(property_id, out, &count);
}

// Reads a single element without copying the whole list, which suits a caller that needs only one
// or two of them.
std::int32_t Core_packet::getUInt8ListElement(std::int32_t property_id, std::uint8_t& out, std::uint32_t index) const
{
    return getElement(property_id, kDataTypeUInt8List, out, index);
}

std::int32_t Core_packet::getUInt16ListElement(std::int32_t property_id, std::uint16_t& out, std::uint32_t index) const
{
    return getElement(property_id, kDataTypeUInt16List, out, index);
}

std::int32_t Core_packet::getInt32ListElement(std::int32_t property_id, std::int32_t& out, std::uint32_t index) const
{
    return getElement(property_id, kDataTypeInt32List, out, index);
}

std::int32_t Core_packet::getFloatListElement(std::int32_t property_id, float& out, std::uint32_t index) const
{
    return getElement(property_id, kDataTypeFloatList, out, index);
}

std::int32_t Core_packet::getDoubleListElement(std::int32_t property_id, double& out, std::uint32_t index) const
{
    return getElement(property_id, kDataTypeDoubleList, out, index);
}

// Pointer and count go to setRaw as given. With a count of 0 the pointer therefore matters: a
// non-null one stores a present, empty list, as the marker at the top of the file does.
std::int32_t Core_packet::setUInt8List(std::int32_t property_id, const std::uint8_t* values, std::uint32_t count)
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeUInt8List, info);
    return status != kPacketOk ? status : setRaw(property_id, values, count);
}

std::int32_t Core_packet::setUInt16List(std::int32_t property_id, const std::uint16_t* values, std::uint32_t count)
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeUInt16List, info);
    return status != kPacketOk ? status : setRaw(property_id, values, count);
}

std::int32_t Core_packet::setInt32List(std::int32_t property_id, const std::int32_t* values, std::uint32_t count)
{
    const Core_property_info* info = nullptr;
    const std::int32_t status = checkTyped(property_id, kDataTypeInt32List, info);
    return status != kPacketOk ? status : setRaw(property_id, values, count);
}

// In these wrappers the vector's element type and the list type must agree, because getVector
// sizes the vector by count and fills it by bytes. A wrong pair would write past its end or leave
// part of it unset.
std::int32_t Core_packet::getInt8Vector(std::int32_t property_id, std::vector<std::int8_t>& out) const
{
    return getVector(property_id, kDataTypeInt8List, out);
}

std::int32_t Core_packet::getUInt8Vector(std::int32_t property_id, std::vector<std::uint8_t>& out) const
{
    return getVector(property_id, kDataTypeUInt8List, out);
}

std::int32_t Core_packet::getInt16Vector(std::int32_t property_id, std::vector<std::int16_t>& out) const
{
    return getVector(property_id, kDataTypeInt16List, out);
}

std::int32_t Core_packet::getUInt16Vector(std::int32_t property_id, std::vector<std::uint16_t>& out) const
{
    return getVector(property_id, kDataTypeUInt16List, out);
}

std::int32_t Core_packet::getInt32Vector(std::int32_t property_id, std::vector<std::int32_t>& out) const
{
    return getVector(property_id, kDataTypeInt32List, out);
}

std::int32_t Core_packet::getUInt32Vector(std::int32_t property_id, std::vector<std::uint32_t>& out) const
{
    return getVector(property_id, kDataTypeUInt32List, out);
}

std::int32_t Core_packet::getFloatVector(std::int32_t property_id, std::vector<float>& out) const
{
    return getVector(property_id, kDataTypeFloatList, out);
}

std::int32_t Core_packet::getDoubleVector(std::int32_t property_id, std::vector<double>& out) const
{
    return getVector(property_id, kDataTypeDoubleList, out);
}

// As with the getters, the constant must fit the vector's element type. An empty vector does not
// store an empty list; it takes the null route in setVector.
std::int32_t Core_packet::setInt8Vector(std::int32_t property_id, const std::vector<std::int8_t>& values)
{
    return setVector(property_id, kDataTypeInt8List, values);
}

std::int32_t Core_packet::setUInt8Vector(std::int32_t property_id, const std::vector<std::uint8_t>& values)
{
    return setVector(property_id, kDataTypeUInt8List, values);
}

std::int32_t Core_packet::setInt16Vector(std::int32_t property_id, const std::vector<std::int16_t>& values)
{
    return setVector(property_id, kDataTypeInt16List, values);
}

std::int32_t Core_packet::setUInt16Vector(std::int32_t property_id, const std::vector<std::uint16_t>& values)
{
    return setVector(property_id, kDataTypeUInt16List, values);
}

std::int32_t Core_packet::setInt32Vector(std::int32_t property_id, const std::vector<std::int32_t>& values)
{
    return setVector(property_id, kDataTypeInt32List, values);
}

std::int32_t Core_packet::setUInt32Vector(std::int32_t property_id, const std::vector<std::uint32_t>& values)
{
    return setVector(property_id, kDataTypeUInt32List, values);
}

// Copies the floats bit for bit, so no rounding takes place and NaN or infinities pass through,
// unlike in setFloat.
std::int32_t Core_packet::setFloatVector(std::int32_t property_id, const std::vector<float>& values)
{
    return setVector(property_id, kDataTypeFloatList, values);
}

std::int32_t Core_packet::setDoubleVector(std::int32_t property_id, const std::vector<double>& values)
{
    return setVector(property_id, kDataTypeDoubleList, values);
}
