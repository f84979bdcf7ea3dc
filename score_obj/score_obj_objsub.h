#pragma once
// Objsub values: the ids of an object's sub-parts that hit-testing, the
// selection and the edit actions share. Any thread.

#include <cstdint>

inline constexpr std::int32_t kObjsubWhole = 1;
inline constexpr std::int32_t kObjsubArticulation = 900;
inline constexpr std::int32_t kObjsubArpeggio = 901;
inline constexpr std::int32_t kObjsubTremolo = 902;
inline constexpr std::int32_t kObjsubStem = 904;
inline constexpr std::int32_t kObjsubFlag = 950;
inline constexpr std::int32_t kObjsubHead = 1000;
inline constexpr std::int32_t kObjsubAccidental = 1250;
inline constexpr std::int32_t kObjsubSeqBar = 1500;
inline constexpr std::int32_t kObjsubSeqStart = 1750;
inline constexpr std::int32_t kObjsubSeqStop = 2000;
inline constexpr std::int32_t kObjsubDot = 2250;
inline constexpr std::int32_t kObjsubLedger = 2300;
// Each indexed range holds this many notes.
inline constexpr std::int32_t kObjsubRangeSize = 250;

// True for the ranges that name note i of a chord: heads 1000..1249 and the
// sequence bar's body, start and end handle (1500..2249).
bool isIndexedObjsub(std::int32_t objsub);
// The note index of an indexed objsub; 0 for any other value.
std::int32_t objsubItemIndex(std::int32_t objsub);
