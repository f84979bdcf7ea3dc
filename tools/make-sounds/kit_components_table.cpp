// Component 1 is the snare and 3 to 5 the main toms: the drum-set rules
// strip brush and snares-off techniques by these numbers.
#include "tools/make-sounds/kit_components.h"

// Maps General MIDI percussion keys to the library's component numbers and names, one row per key,
// and finds a row by its key with a linear scan. Keys run from 27 to 87 without a gap, and the
// component numbers use 1 to 61 once each but in their own order, so one cannot be computed from
// the other: key 35 is component 6, key 38 is component 1.
const Kit_component kKitComponents[] = {
    {27, 40, "High Q"},          {28, 41, "Slap"},           {29, 42, "Scratch Push"},
    {30, 43, "Scratch Pull"},    {31, 44, "Sticks"},         {32, 45, "Square Click"},
    {33, 46, "Metronome Click"}, {34, 47, "Metronome Bell"}, {35, 6, "Acoustic Bass Drum"},
    {36, 2, "Bass Drum"},        {37, 7, "Side Stick"},      {38, 1, "Acoustic Snare"},
    {39, 8, "Hand Clap"},        {40, 9, "Electric Snare"},  {41, 10, "Low Floor Tom"},
    {42, 11, "Closed Hi-Hat"},   {43, 5, "High Floor Tom"},  {44, 12, "Pedal Hi-Hat"},
    {45, 13, "Low Tom"},         {46, 14, "Open Hi-Hat"},    {47, 4, "Low-Mid Tom"},
    {48, 15, "Hi-Mid Tom"},      {49, 16, "Crash Cymbal 1"}, {50, 3, "High Tom"},
    {51, 17, "Ride Cymbal 1"},   {52, 18, "Chinese Cymbal"}, {53, 19, "Ride Bell"},
    {54, 20, "Tambourine"},      {55, 21, "Splash Cymbal"},  {56, 22, "Cowbell"},
    {57, 23, "Crash Cymbal 2"},  {58, 24, "Vibraslap"},      {59, 25, "Ride Cymbal 2"},
    {60, 26, "Hi Bongo"},        {61, 27, "Low Bongo"},      {62, 28, "Mute Hi Conga"},
    {63, 29, "Open Hi Conga"},   {64, 30, "Low Conga"},      {65, 31, "High Timbale"},
    {66, 32, "Low Timbale"},     {67, 33, "High Agogo"},     {68, 34, "Low Agogo"},
    {69, 35, "Cabasa"},          {70, 36, "Maracas"},        {71, 37, "Short Whistle"},
    {72, 38, "Long Whistle"},    {73, 39, "Short Guiro"},    {74, 48, "Long Guiro"},
    {75, 49, "Claves"},          {76, 50, "Hi Wood Block"},  {77, 51, "Low Wood Block"},
    {78, 52, "Mute Cuica"},      {79, 53, "Open Cuica"},     {80, 54, "Mute Triangle"},
    {81, 55, "Open Triangle"},   {82, 56, "Shaker"},         {83, 57, "Jingle Bell"},
    {84, 58, "Bell Tree"},       {85, 59, "Castanets"},      {86, 60, "Mute Surdo"},
    {87, 61, "Open Surdo"},
};
// Taken from the array itself, so it follows when rows are added or removed; now 61.
const std::size_t kKitComponentCount = sizeof(kKitComponents) / sizeof(kKitComponents[0]);

// Returns a pointer into the static table, valid for the whole run and not to be freed. Keys below
// 27 or above 87 give null, which callers must test for.
const Kit_component* kitComponentForKey(std::uint8_t key)
{
    for (const Kit_component& row : kKitComponents)
        if (row.m_key == key)
            return &row;
    return nullptr;
}
