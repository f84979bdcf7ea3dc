/*
 * Holds three tables as arrays of rows and finds a row by walking from the first until the id
 * matches or the end row is met. The two preference tables share the findRow template, while the
 * percussion table has a loop of its own because its key field has another name. Look-ups return a
 * pointer into the table itself, so nothing is copied and the caller frees nothing.
 * percussionNoteNumber builds on the percussion look-up and reduces every failure to 0.
 */
#include "util/name_tables.h"

#include "text/text_convert.h"

namespace {

// Runs for the names and keys while the tables are being initialised, which is why the tables are
// not compile-time constants.
unit_vector units(ustring_view text)
{
    return wideToUnits(text);
}

// Works for any row type with a field called id. If an id stood in two rows, the first would win
// and the second would never be reached.
template <typename Row>
const Row* findRow(const Row* table, std::int32_t id)
{
    // A shortcut: the loop would not return the end row for 0 either, since it stops there before
    // comparing.
    if (id == 0)
        return nullptr;
    // The end row is the only bound, as the table arrives as a bare pointer; without that row the
    // walk would run past the array.
    for (const Row* row = table; row->id != 0; ++row) {
        if (row->id == id)
            return row;
    }
    return nullptr;
}

}  // namespace

// Rows with the same sounds stand together. The ids ascend except that 2613
// stands before 2572; look-ups go by id and need no order.
const TPercussion_sounds percussionSoundTable[] = {
    {2500, {72, 71}, {units(u"High"), units(u"Low")}},
    {2501, {72, 71}, {units(u"High"), units(u"Low")}},
    {2506, {72, 71}, {units(u"High"), units(u"Low")}},
    {2507, {72, 71}, {units(u"High"), units(u"Low")}},
    {2508, {72, 71}, {units(u"High"), units(u"Low")}},
    {2512, {72, 71, 69}, {units(u"High"), units(u"Medium"), units(u"Low")}},
    {2514, {72, 71}, {units(u"High"), units(u"Low")}},
    {2516, {72, 71}, {units(u"High"), units(u"Low")}},
    {2517, {72, 71}, {units(u"High"), units(u"Low")}},
    {2519, {72, 71}, {units(u"High"), units(u"Low")}},
    {2526, {72, 71}, {units(u"High"), units(u"Low")}},
    {2528, {72, 71}, {units(u"High"), units(u"Low")}},
    {2532, {72, 71}, {units(u"High"), units(u"Low")}},
    {2536, {72, 71}, {units(u"High"), units(u"Low")}},
    {2538, {72, 71}, {units(u"High"), units(u"Low")}},
    {2539, {76, 72, 69, 65}, {units(u"High"), units(u"Med-High"), units(u"Med-Low"), units(u"Low")}},
    {2540, {72, 71}, {units(u"High"), units(u"Low")}},
    {2546, {72, 71}, {units(u"High"), units(u"Low")}},
    {2549, {72, 71}, {units(u"High"), units(u"Low")}},
    {2555, {72, 71}, {units(u"High"), units(u"Low")}},
    {2565, {72, 71}, {units(u"High"), units(u"Low")}},
    {2567, {72}, {units(u"")}},
    {2571, {72, 71, 69}, {units(u"High"), units(u"Medium"), units(u"Low")}},
    {2607,
     {77, 74, 71, 67, 64},
     {units(u"High"), units(u"Med-High"), units(u"Medium"), units(u"Med-Low"), units(u"Low")}},
    {2613, {57, 53, 50, 47, 43}, {units(u"8"), units(u"10"), units(u"12"), units(u"14"), units(u"16")}},
    {2572, {57, 53, 50, 47, 43}, {units(u"8"), units(u"10"), units(u"12"), units(u"14"), units(u"16")}},
    // Drum kit; "Ride " ends with a blank.
    {2690,
     {65, 72, 79, 77, 81, 76, 74, 69, 67, 83},
     {units(u"Kick"), units(u"Snare"), units(u"Hi-Hat"), units(u"Ride "), units(u"Crash 1"), units(u"Tom 1"),
      units(u"Tom 2"), units(u"Tom 3"), units(u"Tom 4"), units(u"Crash 2")}},
    {0, {}, {}},
};

// The defaults are true for ids 3, 4 and 22 only. A new row must go before the closing one, or
// look-ups will not see it.
const TBool_preference uiBoolPreferenceTable[] = {
    {1, units(u"BounceSoundCloud"), false},
    {2, units(u"StateSoundCloudLoggedIn"), false},
    {3, units(u"ClearSpecialUpperVoice"), true},
    {4, units(u"ClearSpecialLowerVoice"), true},
    {5, units(u"ClearSpecialIncludeHiddenStaffs"), false},
    {6, units(u"ClearSpecialAccidentals"), false},
    {7, units(u"ClearSpecialArticulations"), false},
    {8, units(u"ClearSpecialSlurs"), false},
    {9, units(u"ClearSpecialDynamics"), false},
    {10, units(u"ClearSpecialPedalMarkings"), false},
    {11, units(u"ClearSpecialInstrumentChanges"), false},
    {12, units(u"ClearSpecialVelocity"), false},
    {13, units(u"ClearSpecialMeasureRests"), false},
    {14, units(u"ClearSpecialTempoMarks"), false},
    {15, units(u"ClearSpecialTempoChanges"), false},
    {16, units(u"ClearSpecialOverdubs"), false},
    {17, units(u"ClearSpecialRehearsalMarks"), false},
    {18, units(u"ClearSpecialChordSymbols"), false},
    {19, units(u"ClearSpecialTextBoxes"), false},
    {20, units(u"ClearSpecialLyrics"), false},
    {21, units(u"ScoreAutoScroll"), false},
    {22, units(u"ScoreScrollWithPlayback"), true},
    {0, {}, false},
};

// Settings of the audio-export panel.
const TCode_preference uiCodePreferenceTable[] = {
    {1, units(u"BounceFormat"), 0x77763136},  // wv16
    {2, units(u"BounceMode"), 0x6F66666C},  // offl
    {3, units(u"BounceTargets"), 0x6D617374},  // mast
    {0, {}, 0},
};

const TPercussion_sounds* findPercussionSounds(std::int32_t instrumentId)
{
    if (instrumentId == 0)
        return nullptr;
    // Same walk as findRow, on instrumentId. Neighbouring rows may hold equal sounds, but each
    // instrument has its own row, so no fallback to a related id takes place.
    for (const TPercussion_sounds* row = percussionSoundTable; row->instrumentId != 0; ++row) {
        if (row->instrumentId == instrumentId)
            return row;
    }
    return nullptr;
}

// An unknown id gives null, which differs from a row whose default is false, so test the pointer
// before reading defaultValue.
const TBool_preference* findBoolPreference(std::int32_t id)
{
    return findRow(uiBoolPreferenceTable, id);
}

const TCode_preference* findCodePreference(std::int32_t id)
{
    return findRow(uiCodePreferenceTable, id);
}

// For instrument 2512, k = 3 reads index 2 and gives 69. With k = 4 the row exists but the slot
// was left out of its initialiser, so it is zero: a result of 0 can also mean an unused slot.
std::int32_t percussionNoteNumber(std::int32_t instrumentId, int k)
{
    const TPercussion_sounds* row = findPercussionSounds(instrumentId);
    // The row is tested first, and k is checked against the slot count, not against how many
    // sounds the instrument has.
    if (row == nullptr || k < 1 || k > static_cast<int>(kPercussionSoundSlots))
        return 0;
    return row->noteNumbers[k - 1];
}
