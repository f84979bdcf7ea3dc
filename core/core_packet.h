#pragma once
// Core_packet: a packet type and the values of the properties the schema
// allows for it, packed into one owned byte buffer:
//   flag header  one or more bytes; bits 0-6 are presence bits assigned by the
//                schema, bit 7 set means another flag byte follows
//   values       the present properties in relation order, unaligned, host
//                byte order; lists carry no count (one element), a 1-byte
//                count (0 or 2-255 elements) or a 4-byte count (256 and more)
// The packed form never leaves the process; files use the text form and the
// portable bytes. There is no locking: a packet belongs to whoever holds it.
//
// Operations return a packet status (core_schema.h). Statuses 0, 1, 2, 7, 12
// and 13 reach the caller; the others are logged and thrown as
// Core_packet_error by checkStatus.

#include "core/core_schema.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// "Core packet error": a packet status the caller did not expect.
struct Core_packet_slot;
class Core_packet_builder;
class Core_packet_list;

class Core_packet_error : public std::runtime_error {
public:
    explicit Core_packet_error(std::int32_t status);
    std::int32_t status() const noexcept { return m_status; }

private:
    std::int32_t m_status;
};

// 0, 1, 2, 7, 12 and 13.
bool isPassThroughPacketStatus(std::int32_t status);

// A packet's data and any list stay below this many bytes / elements.
inline constexpr std::uint32_t kPacketSizeLimit = 0x0FFFFFFF;

// Modes of Core_packet::locateProperty.
inline constexpr int kLocatePresent = 0;  // 1 when present
inline constexpr int kLocateCount = 1;  // element count (1 for a scalar)
inline constexpr int kLocateValueOffset = 2;  // offset of the stored value, count prefix included
inline constexpr int kLocateElementsOffset = 3;  // offset of the first element
inline constexpr int kLocateStoredLength = 4;  // stored length with the count prefix
inline constexpr int kLocateElementsLength = 5;  // length of the elements alone
inline constexpr int kLocateSlotOffset = 6;  // offset where it is or would be stored
inline constexpr int kLocateElementsAndCount = 7;  // as 3, and the count to the count out

// Row selection of Core_packet::listPropertyIds; any matching flag selects.
inline constexpr std::uint32_t kListAllRows = 1;
inline constexpr std::uint32_t kListPresentRows = 2;
inline constexpr std::uint32_t kListStoredRows = 4;
inline constexpr std::uint32_t kListEditableRows = 8;

// Flags of Core_packet::valueToText.
inline constexpr std::uint32_t kTextCountLongLists = 2;  // "[%u items]" above 100 elements
inline constexpr std::uint32_t kTextListCountOnly = 4;  // a numeric list as its count
inline constexpr std::uint32_t kTextDescribeAtd = 8;  // "ATD, %d bytes"

// Copy of text without leading and trailing blanks, tabs, CR and LF; a text
// made only of those is returned unchanged.
ustring trimWhitespace(ustring_view text);

class Core_packet {
public:
    Core_packet() noexcept = default;
    explicit Core_packet(std::int32_t packet_type) noexcept : m_type(packet_type) {}
    // The copy gets a buffer of exactly the source's size; when it cannot be
    // allocated the copy is an empty packet of type 0.
    Core_packet(const Core_packet& other) noexcept;
    Core_packet(Core_packet&& other) noexcept;
    // Leaves the target unchanged when the new buffer cannot be allocated.
    Core_packet& operator=(const Core_packet& other) noexcept;
    Core_packet& operator=(Core_packet&& other) noexcept;
    ~Core_packet();

    // An empty packet of packet_type that keeps its buffer for the values
    // set next (a reader's scratch packet).
    void restartAs(std::int32_t packet_type) noexcept
    {
        m_type = packet_type;
        m_size = 0;
    }

    // Back to type 0 without a buffer.
    void reset() noexcept;
    // Frees the buffer; the type stays.
    void clear() noexcept;

    std::int32_t type() const { return m_type; }
    const std::uint8_t* data() const { return m_data; }
    std::uint32_t size() const { return m_size; }
    std::uint32_t capacity() const { return m_capacity; }

    // ---- queries that never fail
    bool canHaveProperty(std::int32_t property_id) const;
    bool hasProperty(std::int32_t property_id) const;
    // See the kLocate* modes; 0 when the type or relation is missing, the
    // packet is empty, or (all modes but 6) the property is absent.
    std::uint32_t locateProperty(std::int32_t property_id, int mode, std::uint32_t* count_out = nullptr) const;
    // Present in both with equal stored bytes (count prefix included).
    bool propertyEquals(const Core_packet& other, std::int32_t property_id) const;

    // ---- raw access; schema errors (3, 4, 5) are raised
    // Copies the value into out (room for every element) and, for lists, the
    // element count into count_out. 1 when absent.
    std::int32_t getRaw(std::int32_t property_id, void* out, std::uint32_t* count_out = nullptr) const;
    // Raises 11 when index is not below the element count (absence included).
    std::int32_t getListElement(std::int32_t property_id, void* out, std::uint32_t index) const;
    // Pointers into the packet's buffer, valid until the packet changes; the
    // count is 1 for a scalar. 1 when absent.
    std::int32_t getRawList(std::int32_t property_id, const std::uint8_t*& begin, const std::uint8_t*& end,
                            std::uint32_t& count) const;
    // 0 when absent or not carried by the type; always returns 0. Raises 6 for
    // a property that is not a list.
    std::int32_t getListCount(std::int32_t property_id, std::uint32_t& count) const;
    // Stores count elements from data; null data with count 0 removes the
    // property, non-null data with count 0 stores an empty list. Scalars take
    // count 1 (store) or 0 (remove).
    std::int32_t setRaw(std::int32_t property_id, const void* data, std::uint32_t count);
    std::int32_t removeProperty(std::int32_t property_id);
    // Ids (or rows) of the type's relation rows selected by flags, in order.
    std::int32_t listPropertyIds(std::uint32_t flags, std::vector<std::int32_t>& ids) const;
    std::int32_t listPropertyRows(std::uint32_t flags, std::vector<const Core_relation_info*>& rows) const;

    // ---- comparison of the packed bytes: type, then size, then bytes (unsigned)
    bool operator==(const Core_packet& other) const;
    bool operator!=(const Core_packet& other) const { return !(*this == other); }
    bool operator<(const Core_packet& other) const;
    bool operator>(const Core_packet& other) const { return other < *this; }
    // Nonzero when the packets differ.
    int compare(const Core_packet& other) const;

    // Returns a pass-through status unchanged; logs any other as "Packet error:
    // %s (%s packet, %s property)" under category 1 and throws
    // Core_packet_error.
    std::int32_t checkStatus(std::int32_t status, std::int32_t property_id) const;

    // ---- typed scalars. A property without a schema row raises 4, one of
    // another data type 6; a retired property returns 2; a getter returns 1
    // and leaves its output alone when the property is absent.
    std::int32_t getBool(std::int32_t property_id, bool& out) const;
    // bool, int8, int16, int32, uint8, uint16, widened.
    std::int32_t getInt(std::int32_t property_id, std::int32_t& out) const;
    std::int32_t getUInt32(std::int32_t property_id, std::uint32_t& out) const;
    std::int32_t getFloat(std::int32_t property_id, float& out) const;
    std::int32_t getDouble(std::int32_t property_id, double& out) const;
    std::int32_t getEnumCode(std::int32_t property_id, std::uint16_t& out) const;
    // The four-character program value; 14 when the code has no table row.
    std::int32_t getEnum(std::int32_t property_id, std::uint32_t& out) const;

    // Range-checked setters return 7 and store nothing when out of limits.
    std::int32_t setBool(std::int32_t property_id, bool value);
    // bool and every integer type up to uint32.
    std::int32_t setInt(std::int32_t property_id, std::int32_t value);
    std::int32_t setInt8(std::int32_t property_id, std::int8_t value);
    std::int32_t setInt16(std::int32_t property_id, std::int16_t value);
    std::int32_t setInt32(std::int32_t property_id, std::int32_t value);
    std::int32_t setUInt8(std::int32_t property_id, std::uint8_t value);
    std::int32_t setUInt16(std::int32_t property_id, std::uint16_t value);
    std::int32_t setUInt32(std::int32_t property_id, std::uint32_t value);
    std::int32_t setFloat(std::int32_t property_id, float value);
    std::int32_t setDouble(std::int32_t property_id, double value);
    // Raises 14 for a code outside the table.
    std::int32_t setEnumCode(std::int32_t property_id, std::uint16_t code);
    // Returns 14 for a program value outside the table.
    std::int32_t setEnum(std::int32_t property_id, std::uint32_t program_value);

    // ---- strings (UTF-16 units)
    std::int32_t getString(std::int32_t property_id, ustring& out) const;
    std::int32_t getStringChars(std::int32_t property_id, unit_vector& out) const;
    std::int32_t getStringChars(std::int32_t property_id, std::vector<char16_t>& out) const;
    std::int32_t getStringUnits(std::int32_t property_id, unit_vector& out) const;
    std::int32_t getStringUnits(std::int32_t property_id, std::vector<char16_t>& out) const;
    // 13 at an unpaired surrogate, with the text converted so far.
    std::int32_t getStringUtf8(std::int32_t property_id, std::string& out) const;
    // Units 32-126 as themselves, every other unit as "<%04x>".
    std::int32_t getStringEscaped(std::int32_t property_id, std::string& out) const;
    // An empty string stores a present, empty string.
    std::int32_t setString(std::int32_t property_id, ustring_view value);
    std::int32_t setStringFromWide(std::int32_t property_id, ustring_view value);
    std::int32_t setStringWide(std::int32_t property_id, const char16_t* zero_terminated);
    // An empty vector removes the property.
    std::int32_t setStringChars(std::int32_t property_id, const unit_vector& units);
    // Each byte up to the first 0 becomes the unit of the same value.
    std::int32_t setStringBytes(std::int32_t property_id, const char* zero_terminated);
    std::int32_t setStringFromStd(std::int32_t property_id, const std::string& bytes);
    // Malformed UTF-8 returns 13 and stores nothing; empty input removes.
    std::int32_t setStringUtf8(std::int32_t property_id, const std::string& utf8);
    std::int32_t setStringUtf8Bytes(std::int32_t property_id, const std::uint8_t* bytes, std::size_t length);

    // ---- numeric lists. Buffers handed to the *List getters must hold every element.
    std::int32_t getUInt8List(std::int32_t property_id, std::uint8_t* out, std::uint32_t& count) const;
    std::int32_t getUInt16List(std::int32_t property_id, std::uint16_t* out, std::uint32_t& count) const;
    std::int32_t getInt32List(std::int32_t property_id, std::int32_t* out, std::uint32_t& count) const;
    std::int32_t getUInt8ListElement(std::int32_t property_id, std::uint8_t& out, std::uint32_t index) const;
    std::int32_t getUInt16ListElement(std::int32_t property_id, std::uint16_t& out, std::uint32_t index) const;
    std::int32_t getInt32ListElement(std::int32_t property_id, std::int32_t& out, std::uint32_t index) const;
    std::int32_t getFloatListElement(std::int32_t property_id, float& out, std::uint32_t index) const;
    std::int32_t getDoubleListElement(std::int32_t property_id, double& out, std::uint32_t index) const;
    // Count 0 with a buffer stores an empty list.
    std::int32_t setUInt8List(std::int32_t property_id, const std::uint8_t* values, std::uint32_t count);
    std::int32_t setUInt16List(std::int32_t property_id, const std::uint16_t* values, std::uint32_t count);
    std::int32_t setInt32List(std::int32_t property_id, const std::int32_t* values, std::uint32_t count);
    std::int32_t getInt8Vector(std::int32_t property_id, std::vector<std::int8_t>& out) const;
    std::int32_t getUInt8Vector(std::int32_t property_id, std::vector<std::uint8_t>& out) const;
    std::int32_t getInt16Vector(std::int32_t property_id, std::vector<std::int16_t>& out) const;
    std::int32_t getUInt16Vector(std::int32_t property_id, std::vector<std::uint16_t>& out) const;
    std::int32_t getInt32Vector(std::int32_t property_id, std::vector<std::int32_t>& out) const;
    std::int32_t getUInt32Vector(std::int32_t property_id, std::vector<std::uint32_t>& out) const;
    std::int32_t getFloatVector(std::int32_t property_id, std::vector<float>& out) const;
    std::int32_t getDoubleVector(std::int32_t property_id, std::vector<double>& out) const;
    // An empty vector removes the property; elements are not range-checked.
    std::int32_t setInt8Vector(std::int32_t property_id, const std::vector<std::int8_t>& values);
    std::int32_t setUInt8Vector(std::int32_t property_id, const std::vector<std::uint8_t>& values);
    std::int32_t setInt16Vector(std::int32_t property_id, const std::vector<std::int16_t>& values);
    std::int32_t setUInt16Vector(std::int32_t property_id, const std::vector<std::uint16_t>& values);
    std::int32_t setInt32Vector(std::int32_t property_id, const std::vector<std::int32_t>& values);
    std::int32_t setUInt32Vector(std::int32_t property_id, const std::vector<std::uint32_t>& values);
    std::int32_t setFloatVector(std::int32_t property_id, const std::vector<float>& values);
    std::int32_t setDoubleVector(std::int32_t property_id, const std::vector<double>& values);

    // ---- delta steps (core_packet_diff.cpp)
    // Appends to delta the steps that turn this packet into target, the delta
    // cursor standing on this packet: a propset pair with every property that
    // target carries with other stored bytes (or that this packet lacks),
    // then a propdel pair with every property only this packet carries.
    // False, nothing appended, when the types differ or nothing differs.
    bool appendDiffSteps(const Core_packet& target, Core_packet_list& delta) const;

    // ---- copying one property from another packet (1: the source lacks it)
    std::int32_t copyPropertyFrom(std::int32_t property_id, const Core_packet& source);
    std::int32_t copyEnumFrom(std::int32_t property_id, const Core_packet& source);
    std::int32_t copyInt8From(std::int32_t property_id, const Core_packet& source);
    std::int32_t copyUInt8From(std::int32_t property_id, const Core_packet& source);
    std::int32_t copyInt16From(std::int32_t property_id, const Core_packet& source);
    std::int32_t copyUInt16From(std::int32_t property_id, const Core_packet& source);
    std::int32_t copyInt32From(std::int32_t property_id, const Core_packet& source);

    // ---- text form
    // 1 when absent, unknown or an empty numeric list; 14 for an enum code
    // without a value text. Flags: the kText* constants.
    std::int32_t valueToText(std::int32_t property_id, ustring& out, std::uint32_t flags = 0) const;
    std::int32_t valueToUtf8(std::int32_t property_id, std::string& out, std::uint32_t flags = 0) const;
    // Returns 4 or 5 for a property the packet cannot hold, without raising.
    std::int32_t setFromText(std::int32_t property_id, ustring_view text);
    // setFromText with 4, 5, 6 and 14 raised.
    std::int32_t setFromTextOrThrow(std::int32_t property_id, ustring_view text);
    // "<Type> packet", then separator, name, ": " and value for each present
    // property, then terminator (defaults "\n  " and "\n").
    std::int32_t describe(std::string& out, const char* separator = nullptr, const char* terminator = nullptr) const;

    // ---- portable bytes (big-endian; enums as program values; strings as
    // UTF-8 with a 0 byte, a zero unit as C0 80 and a lone surrogate in its
    // three-byte form; lists with a 32-bit count)
    std::int32_t getPortableBytes(std::int32_t property_id, std::vector<std::uint8_t>& out) const;
    // Reads one value of data_type at offset within length bytes. consumed
    // is set whenever the value could be measured, also when it is not
    // stored (2: retired, 5: property 0, another type, or not carried); 15
    // for too few bytes, a missing 0 byte or an unsupported type. Numbers
    // are range-checked, list elements as single values: one refused
    // element refuses the whole list with 7.
    std::int32_t setFromPortableBytes(std::int32_t data_type, std::int32_t property_id, const std::uint8_t* bytes,
                                      std::size_t length, std::size_t offset, std::size_t& consumed);
    // The older numeric list form with a 16-bit count; an empty list removes.
    // Elements are range-checked as above.
    std::int32_t setListFromPortableBytes(std::int32_t data_type, std::int32_t property_id, const std::uint8_t* bytes,
                                          std::size_t length, std::size_t offset, std::size_t& consumed);

private:
    friend class Core_packet_builder;
    using Slot = Core_packet_slot;

    std::uint32_t headerLength() const;
    // False when the type does not carry the property, or when a value up to
    // it reaches past the buffer.
    bool findSlot(std::int32_t property_id, Slot& slot) const;
    bool findSlotOfRow(const Core_relation_info* row, Slot& slot) const;
    // 3, 4 or 5 as validatePacketProperty, found in one walk; else 0 with the slot.
    std::int32_t validateAndFind(std::int32_t property_id, Slot& slot) const;
    std::int32_t growHeader(std::uint32_t wanted_length);
    // setRaw after validation, at the slot found for the property.
    std::int32_t writeSlot(Slot& slot, std::int32_t property_id, const void* data, std::uint32_t count);
    // Room for wanted bytes; false when it cannot be allocated.
    bool reserve(std::uint32_t wanted);

    // Typed-accessor preamble: raises 4 (named "null") and 6, returns 2 for
    // a retired property, else 0 with the row in info.
    std::int32_t checkTyped(std::int32_t property_id, std::int32_t data_type, const Core_property_info*& info) const;
    std::int32_t checkTypedAny(std::int32_t property_id, const Core_property_info*& info) const;
    // Fast path of the scalar setters: -1 leaves the decision to the
    // checked path.
    std::int32_t storeAtRow(const Core_relation_info* row, std::int32_t property_id, const double* value,
                            const void* element);
    // The checked paths of the typed scalar accessors, kept out of the fast
    // paths; setExact is the setter of one exact scalar type.
    [[gnu::noinline]] std::int32_t getTypedChecked(std::int32_t property_id, std::int32_t data_type, void* out) const;
    [[gnu::noinline]] std::int32_t setTypedChecked(const Core_relation_info* row, std::int32_t property_id,
                                                   std::int32_t data_type, double value, const void* element);
    template <typename T>
    std::int32_t setExact(std::int32_t property_id, std::int32_t data_type, T value);
    template <typename T>
    std::int32_t getVector(std::int32_t property_id, std::int32_t data_type, std::vector<T>& out) const;
    template <typename T>
    std::int32_t setVector(std::int32_t property_id, std::int32_t data_type, const std::vector<T>& values);
    template <typename T>
    std::int32_t getElement(std::int32_t property_id, std::int32_t data_type, T& out, std::uint32_t index) const;
    template <typename T>
    std::int32_t getUnits(std::int32_t property_id, std::vector<T>& out) const;
    std::int32_t setUnits(std::int32_t property_id, const char16_t* units, std::uint32_t count);
    std::int32_t copyTypedFrom(std::int32_t property_id, const Core_packet& source, std::int32_t data_type);
    std::int32_t storeChecked(std::int32_t property_id, double value, const void* element);
    std::int32_t setNumberFromText(std::int32_t property_id, const Core_property_info& info, ustring_view text);
    std::int32_t setListFromText(std::int32_t property_id, const Core_property_info& info, ustring_view text);
    std::int32_t listToText(std::int32_t property_id, const Core_property_info& info, ustring& out,
                            std::uint32_t flags) const;

    std::int32_t m_type = 0;
    std::uint8_t* m_data = nullptr;  // C heap; grows geometrically, copies are exact
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};
