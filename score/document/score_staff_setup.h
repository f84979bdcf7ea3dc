#pragma once
// The staff set-up of a part: its staff records read from the "Part
// control" and "Staff control" packets among the part's first 101 packets,
// and the look-ups over them. A two-staff part braces its staves with the
// group part id + 10000. Used on the thread that owns the document.

#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"

#include <cstdint>
#include <vector>

// The brace group of a two-staff part is its part id plus this.
inline constexpr std::uint32_t kPartBraceGroupBase = 10000;
// Packets past the first that the scan looks at.
inline constexpr std::uint32_t kStaffSetupScanLimit = 100;

// Re-reads the part control, then rebuilds one record per staff: five
// lines, its own data staff, what its "Staff control" says; a tablature
// staff shows data staff 1 and becomes the part's tab staff.
void readStaffSetup(Score_part& part);

// The record of a 1-based staff; null for 0 or above the staff count.
Score_sys_staff* staffInfo(Score_part& part, std::uint8_t staff);
const Score_sys_staff* staffInfo(const Score_part& part, std::uint8_t staff);
inline Score_sys_staff* staffAt(Score_part& part, std::uint8_t staff)
{
    return staffInfo(part, staff);
}
// Null when the part has no tablature staff.
const Score_sys_staff* tabStaffInfo(const Score_part& part);
// The record's values; the staff must exist.
std::int32_t voiceStemMode(const Score_part& part, std::uint8_t staff);
bool noBeaming(const Score_part& part, std::uint8_t staff);
// Distinct data-staff numbers over the records: a notation staff with its
// tablature staff counts one.
std::uint32_t dataStaffCount(const Score_part& part);
// The measure's "Voices seen" of one data staff: voices 1-4 for data staff
// 1, 5-8 for data staff 2. Empty for marker 0 or a measure not in the part.
std::vector<std::uint8_t> voicesSeenInMeasure(Score_part& part, std::uint8_t data_staff, std::uint32_t marker);
