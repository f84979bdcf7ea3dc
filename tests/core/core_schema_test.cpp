// Whole-schema consistency and the look-up functions over the static tables.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_schema_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// Holds a packet type ID and the number of relation rows expected for it, written out apart from
// the schema so that a lost or extra row is noticed.
struct Stated_count {
    std::int32_t m_id;
    std::int32_t m_count;
};

// Property counts per packet type as the type list states them.
const Stated_count kStatedPropertyCounts[] = {
    {1, 0},   {2, 11},  {4, 52},  {5, 7},   {6, 24},  {7, 6},   {8, 3},   {9, 41},  {10, 19}, {11, 3},  {12, 5},
    {13, 6},  {14, 5},  {15, 5},  {16, 24}, {17, 3},  {18, 10}, {19, 13}, {20, 22}, {21, 0},  {22, 23}, {23, 21},
    {24, 6},  {25, 4},  {26, 10}, {27, 26}, {28, 15}, {29, 15}, {30, 15}, {31, 3},  {32, 2},  {33, 16}, {34, 5},
    {35, 21}, {36, 14}, {37, 16}, {38, 16}, {39, 56}, {40, 23}, {41, 11}, {42, 25}, {43, 20}, {44, 17}, {45, 16},
    {46, 21}, {47, 9},  {48, 26}, {49, 11}, {50, 7},  {51, 4},  {52, 10}, {53, 12}, {54, 13}, {55, 9},  {56, 17},
    {57, 11}, {58, 13}, {59, 10}, {60, 14}, {61, 11}, {62, 13}, {63, 9},  {64, 14}, {65, 9},  {66, 18}, {67, 21},
    {68, 14}, {69, 15}, {70, 19}, {71, 13}, {72, 11}, {73, 38}, {74, 18}, {75, 21}, {76, 40}, {77, 45}, {78, 16},
    {79, 6},  {80, 2},  {81, 6},  {82, 3},  {83, 4},  {84, 2},  {85, 13},
};

// Holds the name of an enum table and its expected number of rows, not counting the closing row.
struct Stated_rows {
    const char16_t* m_name;
    std::int32_t m_rows;
};

// Row counts per enum table as the value tables state them.
const Stated_rows kStatedEnumRows[] = {
    {u"Clef type", 12},
    {u"Gutter start side", 2},
    {u"Staff type", 5},
    {u"Path units", 3},
    {u"Path 1 type", 10},
    {u"Measure numbering", 4},
    {u"Measnum staff side", 3},
    {u"Glyphset ID", 3},
    {u"Show on staffs", 4},
    {u"Alignment", 4},
    {u"Vert anchor", 3},
    {u"Horz anchor", 3},
    {u"Show on pages", 4},
    {u"Show on first", 3},
    {u"Part type", 3},
    {u"Systitle first", 3},
    {u"Tonic", 21},
    {u"Tonic mode", 9},
    {u"Storage format", 2},
    {u"Sounding direction", 3},
    {u"Style ID", 36},
    {u"Vertical align", 3},
    {u"MIDI hairpin command", 5},
    {u"MIDI opcode", 6},
    {u"Forced stem", 3},
    {u"Voice stem mode", 3},
    {u"Articulation", 14},
    {u"Note marking", 1},
    {u"Dynamic", 13},
    {u"Page mode", 5},
    {u"Start or end", 2},
    {u"Into outof", 2},
    {u"Score transposition", 4},
    {u"Chord transposition", 2},
    {u"Show transposition", 2},
    {u"Chord flavor", 10},
    {u"Chord display options", 4},
    {u"Measure repeat", 3},
    {u"Expression compat", 40},
    {u"Articulation place", 4},
    {u"Articulation side", 3},
    {u"Force break", 3},
    {u"Marker type", 3},
    {u"Show on system", 3},
    {u"Playback link", 22},
    {u"Part setup type", 7},
    {u"Tab stems", 3},
    {u"Show brackets", 3},
    {u"Show barlines", 3},
    {u"Hairpin direction", 2},
    {u"Text border", 3},
    {u"Repeat type", 4},
    {u"Keyboard symbol", 42},
    {u"Keyboard dir", 2},
    {u"Gamma type", 3},
    {u"UI object type", 6},
    {u"Slide direction", 2},
    {u"Guitar technique", 6},
    {u"Line type", 4},
    {u"Line hook", 5},
    {u"Guitar tie technique", 4},
    {u"Swing division", 3},
    {u"Flow direction", 12},
    {u"Arpeggio", 4},
    {u"Octave type", 5},
    {u"Show summary chords", 5},
    {u"Show system breaks", 2},
    {u"Import genre", 6},
    {u"Ornament", 1},
    {u"Ornament accidental", 4},
    {u"Replay command", 2},
    {u"Tempo change type", 3},
    {u"Shape limits", 2},
    {u"Tremolo type", 4},
    {u"Pause units", 6},
    {u"Pause type", 5},
    {u"Show measure num", 3},
    {u"Gliss type", 3},
    {u"Gliss style", 5},
    {u"Beam side", 3},
    {u"Pickle type", 4},
    {u"Pickle architecture", 5},
    {u"Apply to voice", 7},
    {u"Bracketing type", 3},
    {u"Tuplet side", 3},
    {u"Channel source", 4},
    {u"Notation mode", 3},
    {u"Builtin effect", 7},
    {u"Jazz bend type", 7},
    {u"Framerate", 6},
    {u"Video staff views", 4},
    {u"Video staff side", 2},
    {u"Metadata ID", 9},
    {u"Glyph ID", 241},
    {u"UI command", 1349},
    {u"Output element", 131},
};

// Retired properties fill one unbroken range of 18 IDs, both ends included. The property test
// derives the expected removed flag and the name ending from this range, so retiring an ID outside
// it means changing more than one bound.
constexpr std::int32_t kFirstRetiredProperty = 579;
constexpr std::int32_t kLastRetiredProperty = 596;

// Folds A to Z and leaves other characters alone. The text is taken by value, so the caller's
// string does not change. The property test uses it to find names that differ only in case.
std::u16string lowerAscii(std::u16string text)
{
    for (auto& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    return text;
}

// Splits a 32-bit key into four characters, highest byte first: 0x4E4F5453 gives 4E, 4F, 54, 53,
// which is "NOTS".
std::u16string keyText(std::uint32_t key)
{
    std::u16string text;
    // The shift has to be signed, because the loop ends when it goes from 0 to -8. An unsigned one
    // would wrap around and keep the condition true.
    for (int shift = 24; shift >= 0; shift -= 8)
        text.push_back(static_cast<char16_t>((key >> shift) & 0xFF));
    return text;
}

// The size a schema row must carry. dataTypeElementSize answers 0 for strings and both atd types,
// but their rows hold 2 for a UTF-16 unit and 1 for a byte, so those cases are settled first.
std::int32_t expectedElementSize(std::int32_t data_type)
{
    if (data_type == kDataTypeString)
        return 2;
    if (data_type == kDataTypeAtd || data_type == kDataTypeAtdList)
        return 1;
    return dataTypeElementSize(data_type);
}

// Whether a row must have its list flag set. Strings and both atd types count as lists here,
// although isNumericListType rejects them.
bool isListType(std::int32_t data_type)
{
    return data_type == kDataTypeString || isNumericListType(data_type) || data_type == kDataTypeAtd ||
           data_type == kDataTypeAtdList;
}

// Counts the relation rows of a type by walking from its first row until another type begins. The
// packet type must exist, since its row is used without a check. The closing row has type 0 and
// stops the walk for the last type. A type without relations gives 0, because its first row
// already belongs to something else.
std::int32_t runLength(std::int32_t packet_type)
{
    const Core_packet_type_info* type = packetTypeInfo(packet_type);
    std::int32_t count = 0;
    for (const Core_relation_info* row = kRelationTable + type->m_first_relation; row->m_packet_type == packet_type;
         ++row)
        ++count;
    return count;
}

// Walks the property table by index and checks that each row agrees with its position, its data
// type and the retired range, and that keys and names are unique.
TEST(CoreSchemaTables, PropertyRowsAreConsistent)
{
    std::set<std::uint32_t> keys;
    std::set<std::u16string> names;
    std::int32_t rows = 0;
    for (std::size_t id = 0; id < kPropertyTableSize; ++id) {
        const Core_property_info& p = kPropertyTable[id];
        // The table is indexed directly by ID, so unused IDs leave rows with ID 0, which are
        // passed over.
        if (p.m_id == 0)
            continue;
        ++rows;
        SCOPED_TRACE(id);
        EXPECT_EQ(p.m_id, static_cast<std::int32_t>(id));
        // Compares addresses: the look-up must hand out the table row itself and not a copy.
        EXPECT_EQ(propertyInfo(p.m_id), &p);
        // insert reports false in second when the value was there before, which is how a duplicate
        // shows up. The name check below works the same way but ignores case.
        EXPECT_TRUE(keys.insert(p.m_key).second);
        EXPECT_TRUE(names.insert(lowerAscii(p.m_name)).second);
        // Property keys use lower-case letters and digits, whereas packet type keys use capitals.
        for (char16_t c : keyText(p.m_key))
            EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
        // Needed besides the next check, because an unknown data type could give 0 on both sides
        // and pass as equal.
        EXPECT_GT(expectedElementSize(p.m_data_type), 0);
        EXPECT_EQ(p.m_element_size, expectedElementSize(p.m_data_type));
        EXPECT_EQ(p.m_list_flag, isListType(p.m_data_type) ? 1 : 0);
        const bool retired = p.m_id >= kFirstRetiredProperty && p.m_id <= kLastRetiredProperty;
        EXPECT_EQ(p.m_removed_flag, retired ? 1 : 0);
        EXPECT_EQ(std::u16string(p.m_name).ends_with(u" REMOVED"), retired);
        // Equal limits are allowed, and the range check reads them as no limits.
        EXPECT_LE(p.m_minimum, p.m_maximum);
        // Only enum rows may point to a value table. A retired enum meets neither branch, so it
        // may have a table or not.
        if (p.m_data_type != kDataTypeEnum) {
            EXPECT_EQ(p.m_values, nullptr);
        } else if (!retired) {
            EXPECT_NE(p.m_values, nullptr);
        }
    }
    EXPECT_EQ(rows, 601);
    // One slot more than the highest ID, because slot 0 is there but unused. This keeps the table
    // size tied to the constant.
    EXPECT_EQ(kPropertyTableSize, static_cast<std::size_t>(kMaxPropertyId) + 1);
}

// Checks the packet type table in the same way as the property table, though names are compared
// with their case here.
TEST(CoreSchemaTables, PacketTypeRowsAreConsistent)
{
    std::set<std::uint32_t> keys;
    std::set<std::u16string> names;
    std::int32_t rows = 0;
    for (std::size_t id = 0; id < kPacketTypeTableSize; ++id) {
        const Core_packet_type_info& t = kPacketTypeTable[id];
        if (t.m_id == 0)
            continue;
        ++rows;
        SCOPED_TRACE(id);
        EXPECT_EQ(t.m_id, static_cast<std::int32_t>(id));
        EXPECT_EQ(packetTypeInfo(t.m_id), &t);
        EXPECT_TRUE(keys.insert(t.m_key).second);
        EXPECT_TRUE(names.insert(t.m_name).second);
        for (char16_t c : keyText(t.m_key))
            EXPECT_TRUE(c >= u'A' && c <= u'Z');
    }
    EXPECT_EQ(rows, 84);
    EXPECT_EQ(kPacketTypeTableSize, static_cast<std::size_t>(kMaxPacketType) + 1);
    // Both IDs lie beyond the last packet type and must give null.
    EXPECT_EQ(packetTypeInfo(86), nullptr);
    EXPECT_EQ(packetTypeInfo(87), nullptr);
}

// Walks the relation table once, checks its order and its copied columns, and tallies rows per
// type. The tallies are then compared with the stated counts.
TEST(CoreSchemaTables, RelationRowsMatchTheirPropertiesAndStatedCounts)
{
    std::map<std::int32_t, std::int32_t> counted;
    // 0 is no packet type, so the first row counts as the start of a new run.
    std::int32_t previous_type = 0;
    // Stops one row early, because the last row is the closing one and has no packet type to look
    // up.
    for (std::size_t i = 0; i + 1 < kRelationTableSize; ++i) {
        const Core_relation_info& r = kRelationTable[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " type " << r.m_packet_type << " property "
                                        << r.m_property_id);
        // Has to be an assertion, since later lines use the looked-up row without checking it
        // again.
        ASSERT_NE(packetTypeInfo(r.m_packet_type), nullptr);
        // Rows of one type stand together, types in ascending order.
        EXPECT_GE(r.m_packet_type, previous_type);
        if (r.m_packet_type != previous_type) {
            // A type that has been tallied before and turns up again would mean its rows are
            // split. Walks that start at m_first_relation and stop at the next type would then
            // miss the second part.
            EXPECT_EQ(counted.count(r.m_packet_type), 0u);
            // The start index in the packet type table is kept by hand against this table, so a
            // row inserted here shifts the index of each later type.
            EXPECT_EQ(packetTypeInfo(r.m_packet_type)->m_first_relation, static_cast<std::int32_t>(i));
        }
        previous_type = r.m_packet_type;
        ++counted[r.m_packet_type];
        const Core_property_info* p = propertyInfo(r.m_property_id);
        ASSERT_NE(p, nullptr);
        // Retired properties have no relation rows, which is why validation reports them as an
        // invalid relation.
        EXPECT_EQ(p->m_removed_flag, 0);
        // A relation row repeats the data type, element size and list flag of its property. These
        // three checks keep the copies from drifting apart.
        EXPECT_EQ(r.m_data_type, p->m_data_type);
        EXPECT_EQ(r.m_element_size, p->m_element_size);
        EXPECT_EQ(r.m_list_flag, p->m_list_flag);
        EXPECT_EQ(r.m_stored_flag, 1);
        // Also catches a pair listed twice: the look-up can return just one of the two addresses,
        // so the other row would fail.
        EXPECT_EQ(packetRelationRow(r.m_packet_type, r.m_property_id), &r);
    }
    // The closing row is what ends walks such as the one in runLength. Its type must be 0 so that
    // it matches no packet type.
    const Core_relation_info& end = kRelationTable[kRelationTableSize - 1];
    EXPECT_EQ(end.m_packet_type, 0);
    EXPECT_EQ(end.m_property_id, 0);
    EXPECT_EQ(end.m_flag_byte, 0);
    EXPECT_EQ(end.m_presence_mask, 0);

    for (const auto& stated : kStatedPropertyCounts) {
        SCOPED_TRACE(stated.m_id);
        ASSERT_NE(packetTypeInfo(stated.m_id), nullptr);
        // Two independent counts: this one starts from the index in the packet type table, the
        // next comes from the pass over the whole table. They differ if a start index is wrong.
        EXPECT_EQ(runLength(stated.m_id), stated.m_count);
        // The map adds a missing key with 0, which is the right answer for types without rows such
        // as 1 and 21.
        EXPECT_EQ(counted[stated.m_id], stated.m_count);
    }
    EXPECT_EQ(std::size(kStatedPropertyCounts), 84u);
}

// Recomputes how presence flags are given out. A scalar takes one bit and a list takes two
// neighbouring ones, for presence and count, using bits 0 to 6 of a byte. When the next property
// does not fit, it starts at bit 0 of the following byte.
TEST(CoreSchemaTables, FlagBitsFollowTheBitRule)
{
    for (std::size_t id = 1; id < kPacketTypeTableSize; ++id) {
        if (kPacketTypeTable[id].m_id == 0)
            continue;
        const auto type = static_cast<std::int32_t>(id);
        SCOPED_TRACE(type);
        std::set<std::pair<std::int32_t, std::int32_t>> used;
        std::int32_t last_byte = 0;
        // -1 makes bit 0 of byte 0 the expected place for the first property of a type.
        std::int32_t last_bit = -1;
        for (const Core_relation_info* r = kRelationTable + kPacketTypeTable[id].m_first_relation;
             r->m_packet_type == type; ++r) {
            // Zero would pass the single-bit test below and has no logarithm, so it is ruled out
            // first.
            ASSERT_GT(r->m_presence_mask, 0);
            // Clearing the lowest set bit leaves zero exactly when one bit is set: 0x10 & 0x0F is
            // 0, but 0x18 & 0x17 is 0x10.
            EXPECT_EQ(r->m_presence_mask & (r->m_presence_mask - 1), 0);
            EXPECT_LT(r->m_presence_mask, 0x80);
            // Turns the mask into a bit number: 0x20 gives 5.
            const std::int32_t bit = static_cast<std::int32_t>(std::log2(r->m_presence_mask));
            if (r->m_list_flag)
                EXPECT_EQ(r->m_count_mask, r->m_presence_mask << 1);
            else
                EXPECT_EQ(r->m_count_mask, 0);
            EXPECT_LT(r->m_count_mask, 0x80);  // bit 7 chains flag bytes
            // Bits are handed out in relation order without gaps beyond the
            // byte change the rule asks for.
            const std::int32_t next_bit = last_bit + 1;
            if (r->m_flag_byte == last_byte) {
                EXPECT_EQ(bit, next_bit);
            } else {
                EXPECT_EQ(r->m_flag_byte, last_byte + 1);
                EXPECT_EQ(bit, 0);
                const std::int32_t width = r->m_list_flag ? 2 : 1;
                // Moving on is right only if the property would have reached bit 7. With next_bit
                // 6 a list gives 6 + 2 = 8 and has to move, while a scalar gives 6 + 1 = 7 and
                // must stay.
                EXPECT_GT(next_bit + width, 7) << "moved to a new flag byte while bits were free";
            }
            // Records presence bits by byte, so that two properties of one type cannot share one.
            EXPECT_TRUE(used.insert({r->m_flag_byte, bit}).second);
            last_byte = r->m_flag_byte;
            // The count bit of a list is used up too: with presence in bit 0 the last used bit is
            // 1, and the next property begins at bit 2.
            last_bit = bit + (r->m_list_flag ? 1 : 0);
        }
    }
}

// Checks each enum table against its stated row count, its numbering, its texts and the closing
// row.
TEST(CoreSchemaTables, EnumTablesAreNumberedFromOne)
{
    std::map<std::u16string, std::int32_t> stated;
    for (const auto& s : kStatedEnumRows)
        stated[s.m_name] = s.m_rows;
    // A name stated twice would collapse in the map and make the sizes differ.
    EXPECT_EQ(kEnumTableCount, stated.size());
    for (std::size_t t = 0; t < kEnumTableCount; ++t) {
        const Core_enum_table_info& table = kEnumTables[t];
        SCOPED_TRACE(testing::Message() << "table " << t);
        // Asked before the next line, since indexing the map with an unknown name would add it
        // with a count of 0.
        ASSERT_EQ(stated.count(table.m_name), 1u);
        EXPECT_EQ(table.m_count, stated[table.m_name]);
        std::set<std::uint32_t> program_values;
        std::int32_t n = 0;
        // Walks to the row with code 0 instead of trusting m_count, so that the two can be
        // compared afterwards.
        for (const Core_enum_value* row = table.m_rows; row->m_code != 0; ++row) {
            ++n;
            // Codes must run 1, 2, 3 without gaps, which leaves 0 free to mark the end and to mean
            // "not found".
            EXPECT_EQ(row->m_code, n);
            EXPECT_TRUE(program_values.insert(row->m_program_value).second);
            std::u16string padded = row->m_value_text;
            // Must stop the test here, because resize would cut a longer text down to four
            // characters and hide the mistake.
            ASSERT_LE(padded.size(), 4u);
            EXPECT_FALSE(padded.empty());
            padded.resize(4, u' ');
            // The program value is the value text padded with blanks to four characters: "tr"
            // becomes "tr  ", which is 0x74722020.
            EXPECT_EQ(keyText(row->m_program_value), padded);
            ASSERT_NE(row->m_display_text, nullptr);
            EXPECT_NE(row->m_display_text[0], u'\0');
        }
        EXPECT_EQ(n, table.m_count);
        // After the walk n is the index of the closing row, whose other columns have to be empty
        // as well.
        const Core_enum_value& end = table.m_rows[n];
        EXPECT_EQ(end.m_program_value, 0u);
        EXPECT_EQ(end.m_value_text, nullptr);
        // The table is named after a property that uses it.
        bool named_user = false;
        // Both the row pointer and the name have to match. Properties with other names may share
        // the table, but at least one must carry its name.
        for (std::size_t id = 0; id < kPropertyTableSize; ++id) {
            if (kPropertyTable[id].m_id != 0 && kPropertyTable[id].m_values == table.m_rows &&
                std::u16string(kPropertyTable[id].m_name) == table.m_name)
                named_user = true;
        }
        EXPECT_TRUE(named_user);
    }
}

// Rows checked by hand against the tables.
TEST(CoreSchemaTables, SampledRowsMatchTheTables)
{
    const Core_property_info* loos = propertyInfo(PROP_LOOSENESS);
    ASSERT_NE(loos, nullptr);
    EXPECT_EQ(PROP_LOOSENESS, 60);
    EXPECT_EQ(std::u16string(loos->m_name), u"Looseness");
    // The bytes 6C 6F 6F 73 spell "loos".
    EXPECT_EQ(loos->m_key, 0x6C6F6F73u);
    EXPECT_EQ(loos->m_data_type, kDataTypeFloat);
    EXPECT_EQ(loos->m_minimum, 0.0);
    // The limit equals the double 0.99, which is a little less than 0.99f. The float cases in the
    // range tests depend on that difference.
    EXPECT_EQ(loos->m_maximum, 0.99);

    EXPECT_EQ(propertyInfo(1)->m_key, 0x7268636Eu);  // rhcn
    EXPECT_EQ(propertyInfo(PROP_TRACK_UUID)->m_data_type, kDataTypeUInt8List);
    EXPECT_EQ(propertyInfo(PROP_TRACK_UUID)->m_minimum, 16.0);
    EXPECT_EQ(propertyInfo(PROP_TRACK_UUID)->m_maximum, 16.0);
    EXPECT_EQ(propertyInfo(PROP_BEATS_PER_MIN)->m_data_type, kDataTypeDouble);
    EXPECT_EQ(propertyInfo(PROP_CACHE_ITEMS)->m_data_type, kDataTypeAtdList);
    EXPECT_EQ(propertyInfo(PROP_STATUS)->m_data_type, kDataTypeAtd);
    // An enum without a value table, permitted because the property is retired.
    EXPECT_EQ(propertyInfo(PROP_DOCUMENT_MODE_REMOVED)->m_values, nullptr);
    EXPECT_EQ(propertyInfo(PROP_HIDE_RESTING_STAFFS_REMOVED)->m_id, 596);
    EXPECT_EQ(propertyInfo(PROP_PRINT_STYLE)->m_data_type, kDataTypeUInt8);
    // One past the end, the unused slot 0 and a negative ID must each give null and not index
    // outside the table.
    EXPECT_EQ(propertyInfo(kMaxPropertyId + 1), nullptr);
    EXPECT_EQ(propertyInfo(0), nullptr);
    EXPECT_EQ(propertyInfo(-3), nullptr);
    // Tables shared by several properties.
    EXPECT_EQ(propertyInfo(PROP_CHORD_ROOT)->m_values, propertyInfo(PROP_TONIC)->m_values);
    EXPECT_EQ(propertyInfo(PROP_SYSTITLE_ALIGNMENT)->m_values, propertyInfo(PROP_ALIGNMENT)->m_values);

    const Core_packet_type_info* notes = packetTypeInfo(PACKET_NOTES);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(PACKET_NOTES, 39);
    EXPECT_EQ(notes->m_key, 0x4E4F5453u);  // NOTS
    EXPECT_EQ(std::u16string(packetTypeInfo(PACKET_MARKER_POINT)->m_name), u"Marker point");
    // 3 is a gap inside the table, unlike 86 and 87, which lie after its end.
    EXPECT_EQ(packetTypeInfo(3), nullptr);
    EXPECT_EQ(runLength(PACKET_WRAPPER), 0);
    EXPECT_EQ(runLength(PACKET_END_MARKER), 0);

    // Order and editability of the "Notes" rows.
    const Core_relation_info* first = kRelationTable + notes->m_first_relation;
    EXPECT_EQ(first[0].m_property_id, PROP_RHYTHMIC_COUNT);
    EXPECT_EQ(first[7].m_property_id, PROP_PITCHES);
    // Notes has 56 rows, so index 54 is the last but one. Checking near both ends and in the
    // middle notices rows that have moved.
    EXPECT_EQ(first[54].m_property_id, PROP_CROSS_STAFF_NOTES);
    // Whether a value can be edited belongs to the relation and not to the property: the beam side
    // is fixed in a Notes packet and editable in a Beam packet.
    EXPECT_EQ(packetRelationRow(PACKET_NOTES, PROP_BEAM_SIDE)->m_editable_flag, 0);
    EXPECT_EQ(packetRelationRow(PACKET_BEAM, PROP_BEAM_SIDE)->m_editable_flag, 1);
    EXPECT_EQ(packetRelationRow(PACKET_NOTES, PROP_PITCHES)->m_editable_flag, 1);
    EXPECT_EQ(packetRelationRow(PACKET_TEST, PROP_CACHE_ITEMS)->m_data_type, kDataTypeAtdList);
    // The property exists but has no relation to Notes, so the answer is null.
    EXPECT_EQ(packetRelationRow(PACKET_NOTES, PROP_TEMPO_CHANGE), nullptr);

    // enumValueText returns the display text, where the value text of the same row is "tr+8".
    EXPECT_EQ(std::u16string(enumValueText(PROP_CLEF_TYPE, 2)), u"Treble 8va");
    EXPECT_EQ(std::u16string(enumValueText(PROP_CLEF_TYPE, 12)), u"Tab");
    EXPECT_EQ(enumRowForCode(PROP_CLEF_TYPE, 1)->m_program_value, 0x74722020u);  // "tr  "
    EXPECT_EQ(std::u16string(enumValueText(PROP_FRAMERATE, 4)), u"29_97 NDF");
    // The large tables: display texts where given, else the value text.
    EXPECT_EQ(std::u16string(enumValueText(PROP_GLYPH_ID, 8)), u"F clef");
    // This row has no display text of its own, so its value text is given in place of one. The
    // same holds for "nalf" below.
    EXPECT_EQ(std::u16string(enumValueText(PROP_GLYPH_ID, 9)), u"fC-8");
    EXPECT_EQ(std::u16string(enumValueText(PROP_GLYPH_ID, 236)), u"sbtx");
    EXPECT_EQ(std::u16string(enumValueText(PROP_UI_COMMAND, 8)), u"Navigate note right");
    EXPECT_EQ(std::u16string(enumValueText(PROP_UI_COMMAND, 9)), u"nalf");
    EXPECT_EQ(std::u16string(enumValueText(PROP_OUTPUT_ELEMENT, 9)), u"sqnt");
    // The table has 131 rows, so 132 is the first code outside it.
    EXPECT_EQ(enumValueText(PROP_OUTPUT_ELEMENT, 132), nullptr);
}

// Pins the flag bits of one packet type as literal numbers. The general test recomputes the rule,
// and this one would notice if the rule itself were misread.
TEST(CoreSchema, LayoutControlFlagBitsFollowTheWorkedExample)
{
    struct Expected_bits {
        std::int32_t m_property;
        std::int32_t m_byte;
        std::int32_t m_presence;
        std::int32_t m_count;
    };
    // The name is a list and takes bits 0 and 1, and four scalars take bits 2 to 5. The part order
    // needs two bits but would reach bit 7, so it opens byte 1 and bit 6 of byte 0 stays unused.
    // In byte 1 the systitle alignment ends on bit 6 (0x40), so the measure numbering moves on to
    // byte 2.
    const Expected_bits cases[] = {
        {PROP_LAYOUT_NAME, 0, 0x01, 0x02},     {PROP_SPACE_HEIGHT, 0, 0x04, 0},
        {PROP_TAB_SPACE_HEIGHT, 0, 0x08, 0},   {PROP_SCREEN_VIEW_FACTOR, 0, 0x10, 0},
        {PROP_GLYPHSET_ID, 0, 0x20, 0},        {PROP_PART_ORDER, 1, 0x01, 0x02},
        {PROP_PART_HIDDEN, 1, 0x04, 0x08},     {PROP_SYSTITLE_FIRST, 1, 0x10, 0},
        {PROP_SYSTITLE_FOLLOWING, 1, 0x20, 0}, {PROP_SYSTITLE_ALIGNMENT, 1, 0x40, 0},
        {PROP_MEASURE_NUMBERING, 2, 0x01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_property);
        const Core_relation_info* row = packetRelationRow(PACKET_LAYOUT_CONTROL, c.m_property);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_flag_byte, c.m_byte);
        EXPECT_EQ(row->m_presence_mask, c.m_presence);
        EXPECT_EQ(row->m_count_mask, c.m_count);
    }
}

// Several cases are wrong in more than one way, and the expected status shows which check comes
// first.
TEST(CoreSchema, ValidationChecksTypeThenPropertyThenRelation)
{
    struct Case {
        std::int32_t m_type;
        std::int32_t m_property;
        std::int32_t m_status;
    };
    // In the first row type and property are both unknown, and the type is reported. A retired
    // property still counts as known and fails at the relation. The Wrapper type has no relations,
    // so even a valid property is refused there.
    const Case cases[] = {
        {3, 9999, kPacketInvalidType},
        {0, PROP_PITCHES, kPacketInvalidType},
        {86, PROP_PITCHES, kPacketInvalidType},
        {PACKET_NOTES, kMaxPropertyId + 1, kPacketInvalidProperty},
        {PACKET_REST, PROP_PRINT_STYLE, kPacketInvalidRelation},
        {PACKET_KEY_SIGNATURE, PROP_HIDDEN, kPacketOk},
        {PACKET_CLEF, PROP_HIDDEN, kPacketOk},
        {PACKET_NOTES, PROP_LINE_TYPE, kPacketInvalidRelation},
        {PACKET_NOTES, 0, kPacketInvalidProperty},
        {PACKET_NOTES, PROP_TEMPO_CHANGE, kPacketInvalidRelation},
        {PACKET_NOTES, PROP_PERCENT_DURATIONS_REMOVED, kPacketInvalidRelation},
        {PACKET_WRAPPER, PROP_HIDDEN, kPacketInvalidRelation},
        {PACKET_NOTES, PROP_PITCHES, kPacketOk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validatePacketProperty(c.m_type, c.m_property), c.m_status) << c.m_type << "/" << c.m_property;

    EXPECT_EQ(validatePacketPropertyType(PACKET_NOTES, PROP_PITCHES, kDataTypeUInt16List), kPacketOk);
    // The elements are uint16, and a list of another width does not match.
    EXPECT_EQ(validatePacketPropertyType(PACKET_NOTES, PROP_PITCHES, kDataTypeUInt8List), kPacketTypeMismatch);
    // The data type is checked before the relation.
    EXPECT_EQ(validatePacketPropertyType(PACKET_NOTES, PROP_TEMPO_CHANGE, kDataTypeString), kPacketTypeMismatch);
    // The packet type still comes first, although the property is unknown too.
    EXPECT_EQ(validatePacketPropertyType(3, 9999, kDataTypeString), kPacketInvalidType);
}

// Calls the range check directly with doubles, so values can be tried that the typed setters could
// not even take, such as 65536 for an enum code.
TEST(CoreSchema, RangeCheckAppliesTypeRangeThenPropertyLimits)
{
    struct Case {
        std::int32_t m_property;
        double m_value;
        std::int32_t m_status;
    };
    // Widening to double is exact, so this arrives as about 0.9900000095, above the stored 0.99.
    // It has to pass, while the next float up has to fail, which works only if the limit is
    // compared in float precision. The scaling bound mirrors this from below.
    const float looseness_bound = 0.99f;
    const float scaling_bound = 0.01f;
    // The integer cases sit on the edges of their types: 2147483647 is the largest int32, so
    // 2147483648 is refused, and 4294967295 is the largest uint32. 1e39 is beyond the largest
    // float, about 3.4e38, whereas 1e308 still fits a double. NaN compares false with any limit,
    // so a check that merely looks for values below or above the limits would let it through.
    const Case cases[] = {
        {9999, 1.0, kPacketInvalidProperty},
        {PROP_SCORE_TEXT, 1.0, kPacketTypeMismatch},
        {PROP_CACHE_ITEMS, 1.0, kPacketTypeMismatch},
        {PROP_BEATS_PER_MIN, 1.0, kPacketOk},
        {PROP_BEATS_PER_MIN, 2000.0, kPacketOk},
        {PROP_BEATS_PER_MIN, 2000.5, kPacketOutOfLimits},
        {PROP_BEATS_PER_MIN, 0.999, kPacketOutOfLimits},
        // Equal limits are no limits: the uint8 range holds.
        {PROP_TRACK_UUID, 200.0, kPacketOk},
        {PROP_TRACK_UUID, 255.0, kPacketOk},
        {PROP_TRACK_UUID, 256.0, kPacketOutOfLimits},
        // Enums accept every stored code, whatever the table holds.
        {PROP_CLEF_TYPE, 0.0, kPacketOk},
        {PROP_CLEF_TYPE, 65535.0, kPacketOk},
        {PROP_CLEF_TYPE, 65536.0, kPacketOutOfLimits},
        {PROP_HIDDEN, 1.0, kPacketOk},
        {PROP_HIDDEN, 2.0, kPacketOutOfLimits},
        {PROP_AMOUNT, -2147483648.0, kPacketOk},
        {PROP_AMOUNT, 2147483648.0, kPacketOutOfLimits},
        {PROP_SCORE_OBJNUM, -1.0, kPacketOutOfLimits},
        {PROP_SCORE_OBJNUM, 4294967295.0, kPacketOk},
        {PROP_SPECIFIC_GRACE, 0.0, kPacketOutOfLimits},
        {PROP_SPECIFIC_GRACE, 1000.0, kPacketOk},
        // A float typed as a documented bound is accepted; the next float out is not.
        {PROP_LOOSENESS, looseness_bound, kPacketOk},
        {PROP_LOOSENESS, std::nextafter(looseness_bound, 1.0f), kPacketOutOfLimits},
        {PROP_LOOSENESS, 0.0, kPacketOk},
        {PROP_NOTATION_SCALING, scaling_bound, kPacketOk},
        {PROP_NOTATION_SCALING, std::nextafter(scaling_bound, 0.0f), kPacketOutOfLimits},
        {PROP_TEST_DOUBLES, 1e308, kPacketOk},
        {PROP_MARKER_WIDTH, 1e39, kPacketOutOfLimits},
        {PROP_MARKER_WIDTH, std::nan(""), kPacketOutOfLimits},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPropertyRange(c.m_property, c.m_value), c.m_status) << c.m_property << " " << c.m_value;
}

// Looks rows up by value text, code and program value. 0 stands for "no such text", which cannot
// be confused with a result because codes start at 1.
TEST(CoreSchema, EnumLookupsUseValueTextsExactly)
{
    EXPECT_EQ(enumCodeFromText(PROP_CLEF_TYPE, u"tr+8"), 2);
    EXPECT_EQ(enumCodeFromText(PROP_CLEF_TYPE, u"Treble 8va"), 0);  // display texts do not match
    // Value texts are stored without padding, so the blanks of the program value must not be
    // passed here.
    EXPECT_EQ(enumCodeFromText(PROP_CLEF_TYPE, u"tr  "), 0);
    // Two rows of this table differ only in the case of their first letter, so a comparison that
    // ignored case would always find the same one.
    EXPECT_EQ(enumCodeFromText(PROP_JAZZ_BEND_TYPE, u"fall"), 3);
    EXPECT_EQ(enumCodeFromText(PROP_JAZZ_BEND_TYPE, u"Fall"), 4);
    // A property that is not an enum has no table to search and gives 0 as well, not an error.
    EXPECT_EQ(enumCodeFromText(PROP_HIDDEN, u"tr"), 0);
    EXPECT_TRUE(isEnumCodeValid(PROP_CLEF_TYPE, 12));
    EXPECT_FALSE(isEnumCodeValid(PROP_CLEF_TYPE, 13));
    EXPECT_FALSE(isEnumCodeValid(PROP_CLEF_TYPE, 0));
    // The retired enum has no value table, so no code is valid for it, not even 1.
    EXPECT_FALSE(isEnumCodeValid(PROP_DOCUMENT_MODE_REMOVED, 1));
    EXPECT_EQ(enumValueText(PROP_CLEF_TYPE, 13), nullptr);
    EXPECT_EQ(enumValueText(PROP_HIDDEN, 1), nullptr);
    // Program values lead back to the row of their code. Padding matters: the next line passes
    // zeros where the table has blanks, and finds nothing.
    EXPECT_EQ(enumRowForProgramValue(PROP_CLEF_TYPE, 0x74722B38u)->m_code, 2);  // "tr+8"
    EXPECT_EQ(enumRowForProgramValue(PROP_CLEF_TYPE, 0x74720000u), nullptr);  // "tr" padded with zeros
}

// Lists for each data type its element size and the answers of the four classifying helpers, so
// that a new type can be checked by adding one row.
TEST(CoreSchema, DataTypeHelpers)
{
    struct Case {
        std::int32_t m_type;
        std::int32_t m_size;
        // Means that the value fits an int32 without loss, not just that the type is an integer.
        // uint32 is therefore false here but true as a scalar, and the uint32 list is split in the
        // same way.
        bool m_int;
        bool m_scalar;
        bool m_int_list;
        bool m_numeric_list;
    };
    // Enums have a size but are not numeric scalars, because their codes need a table. Strings and
    // both atd types report size 0, just like 0 and 28, so a size of 0 does not by itself mean an
    // unknown type.
    const Case cases[] = {
        {kDataTypeEnum, 2, false, false, false, false},
        {kDataTypeBool, 1, true, true, false, false},
        {kDataTypeString, 0, false, false, false, false},
        {kDataTypeInt8, 1, true, true, false, false},
        {kDataTypeInt16, 2, true, true, false, false},
        {kDataTypeInt32, 4, true, true, false, false},
        {kDataTypeUInt8, 1, true, true, false, false},
        {kDataTypeUInt16, 2, true, true, false, false},
        {kDataTypeUInt32, 4, false, true, false, false},
        {kDataTypeFloat, 4, false, true, false, false},
        {kDataTypeDouble, 8, false, true, false, false},
        {kDataTypeInt8List, 1, false, false, true, true},
        {kDataTypeInt16List, 2, false, false, true, true},
        {kDataTypeInt32List, 4, false, false, true, true},
        {kDataTypeUInt8List, 1, false, false, true, true},
        {kDataTypeUInt16List, 2, false, false, true, true},
        {kDataTypeUInt32List, 4, false, false, false, true},
        {kDataTypeFloatList, 4, false, false, false, true},
        {kDataTypeDoubleList, 8, false, false, false, true},
        {kDataTypeAtd, 0, false, false, false, false},
        {kDataTypeAtdList, 0, false, false, false, false},
        {0, 0, false, false, false, false},
        {28, 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_type);
        EXPECT_EQ(dataTypeElementSize(c.m_type), c.m_size);
        EXPECT_EQ(isIntPropertyType(c.m_type), c.m_int);
        EXPECT_EQ(isScalarNumericType(c.m_type), c.m_scalar);
        EXPECT_EQ(isIntListType(c.m_type), c.m_int_list);
        EXPECT_EQ(isNumericListType(c.m_type), c.m_numeric_list);
    }
}

// Names exist for codes 0 to 15. The values on either side, 16 and -1, must give the fallback text
// and not null, as the result goes straight into a string.
TEST(CoreSchema, StatusNamesCoverTheTableOnly)
{
    EXPECT_EQ(std::u16string(packetStatusName(0)), u"no error");
    EXPECT_EQ(std::u16string(packetStatusName(5)), u"invalid property relation");
    EXPECT_EQ(std::u16string(packetStatusName(15)), u"invalid data representation");
    EXPECT_EQ(std::u16string(packetStatusName(16)), u"status code out of range");
    EXPECT_EQ(std::u16string(packetStatusName(-1)), u"status code out of range");
}

}  // namespace
