// Generated once from the schema tables; from now on ordinary source,
// corrected by hand.
// Packet types and their properties in packing order. Flag bytes, masks
// and each type's first relation index are derived at compile time.
// The rows keep their hand-made layout.
// clang-format off

#include "core/core_schema_build.h"
#include "core/core_schema_tables.h"

namespace {

constexpr std::uint8_t kEditable = 1;
constexpr std::uint8_t kMaintained = 0;

// packet type, property, data type, element size, list, stored, editable;
// flag byte and masks are filled in by assignFlagBits
constexpr Core_relation_info kRelationSource[] = {
    // 2 Document
    {2, 52, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // File creation
    {2, 51, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // File version
    {2, 154, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Storage format
    {2, 360, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Debugging flags
    {2, 497, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Mute hidden parts
    {2, 500, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is template
    {2, 66, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Document title
    {2, 67, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Document subtitle
    {2, 68, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Document credit
    {2, 69, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Document rights
    {2, 498, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Recovered from
    // 4 Layout control
    {4, 219, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Layout name
    {4, 81, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Space height
    {4, 83, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Tab space height
    {4, 82, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Screen view factor
    {4, 111, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Glyphset ID
    {4, 344, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Part order
    {4, 345, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Part hidden
    {4, 146, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Systitle first
    {4, 147, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Systitle following
    {4, 334, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Systitle alignment
    {4, 98, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Measure numbering
    {4, 99, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Measnum staff side
    {4, 100, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Measnum offset
    {4, 63, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Page width
    {4, 62, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Page height
    {4, 72, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Left margin
    {4, 71, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Right margin
    {4, 70, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // First page margin
    {4, 73, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Top margin
    {4, 74, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Bottom margin
    {4, 75, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Gutter margin
    {4, 76, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Gutter start side
    {4, 230, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Page mode
    {4, 545, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Notation mode
    {4, 281, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Score transposition
    {4, 282, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Chord transposition
    {4, 459, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Reveal hidden items
    {4, 508, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hide cuts
    {4, 468, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Print cue notes
    {4, 80, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // System spacing
    {4, 268, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Max system measures
    {4, 269, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Screen system measures
    {4, 270, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Min multirest measures
    {4, 342, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show brackets
    {4, 343, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show barlines
    {4, 312, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Part layout
    {4, 183, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff bounds pad
    {4, 266, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Max crunching
    {4, 179, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Default looseness
    {4, 203, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Trim measure width
    {4, 317, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // No final barline
    {4, 370, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show grace slash
    {4, 326, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Trigger part
    {4, 327, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Perform part
    {4, 328, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Chord part
    {4, 569, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Video staff views
    {4, 570, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Video staff side
    {4, 371, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tab gridlines
    {4, 444, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show summary chords
    {4, 445, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show system breaks
    {4, 202, kDataTypeFloat, 4, 0, 1, kMaintained, 0, 0, 0},  // View hint width
    {4, 201, kDataTypeFloat, 4, 0, 1, kMaintained, 0, 0, 0},  // View hint height
    // 5 Text style
    {5, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {5, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {5, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {5, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {5, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {5, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    {5, 58, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font will scale
    // 6 Page text
    {6, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {6, 223, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Page text
    {6, 578, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Metadata ID
    {6, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {6, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {6, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {6, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {6, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {6, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    {6, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {6, 129, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Horz anchor
    {6, 128, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Vert anchor
    {6, 136, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding left
    {6, 137, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding right
    {6, 138, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding top
    {6, 139, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding bottom
    {6, 140, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding horizontal
    {6, 141, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding vertical
    {6, 346, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Center shift
    {6, 131, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on first
    {6, 130, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on pages
    {6, 152, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is page numbering
    {6, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {6, 153, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is text edited
    // 7 Staff title
    {7, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {7, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {7, 330, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Title text
    {7, 331, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Title abbr
    {7, 332, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Title parts
    {7, 333, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on system
    // 8 Rules
    {8, 562, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Rules name
    {8, 563, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Rules ID
    {8, 564, kDataTypeString, 2, 1, 1, kMaintained, 0, 0, 0},  // Rules data
    // 9 Instrument
    {9, 432, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Track reference
    {9, 335, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Playback link
    {9, 238, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Instrument ID
    {9, 239, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Track name
    {9, 240, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Track abbr
    {9, 241, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Track uuid
    {9, 242, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Track solo
    {9, 243, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Track mute
    {9, 244, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track gain
    {9, 245, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan
    {9, 246, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan L
    {9, 247, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan R
    {9, 471, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Mixer group
    {9, 169, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Sounding direction
    {9, 168, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Sounding pitch
    {9, 170, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Sounding octave
    {9, 171, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Sounding c octave
    {9, 281, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Score transposition
    {9, 282, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Chord transposition
    {9, 283, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show transposition
    {9, 250, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Drum set ID
    {9, 488, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Gliss style
    {9, 501, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Fixed pitches
    {9, 188, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // MIDI bus
    {9, 189, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // MIDI channel
    {9, 192, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // MIDI program
    {9, 190, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // MIDI bank MSB
    {9, 191, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // MIDI bank LSB
    {9, 193, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Send MIDI program
    {9, 194, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // MIDI hairpin command
    {9, 336, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // SoundFont file
    {9, 337, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // SoundFont number
    {9, 424, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Plugin ID
    {9, 576, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Preset ident
    {9, 476, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Audio outputs
    {9, 482, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Master mute
    {9, 479, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Send refs
    {9, 480, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Send gains
    {9, 481, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Send mutes
    {9, 524, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hide in mixer
    {9, 564, kDataTypeString, 2, 1, 1, kMaintained, 0, 0, 0},  // Rules data
    // 10 Channel
    {10, 432, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Track reference
    {10, 239, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Track name
    {10, 240, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Track abbr
    {10, 242, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Track solo
    {10, 243, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Track mute
    {10, 244, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track gain
    {10, 245, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan
    {10, 246, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan L
    {10, 247, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan R
    {10, 471, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Mixer group
    {10, 476, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Audio outputs
    {10, 482, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Master mute
    {10, 479, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Send refs
    {10, 480, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Send gains
    {10, 481, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Send mutes
    {10, 541, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Channel source
    {10, 477, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Source inputs
    {10, 478, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Source ref
    {10, 542, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Source device
    // 11 Hitpoint
    {11, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {11, 526, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Timecode
    {11, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    // 12 Pickle
    {12, 527, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Pickle type
    {12, 528, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Pickle architecture
    {12, 529, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Pickle version
    {12, 530, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Pickle ID
    {12, 531, kDataTypeUInt8List, 1, 1, 1, kMaintained, 0, 0, 0},  // Pickle data
    // 13 Video control
    {13, 539, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // File full path
    {13, 540, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // File relative path
    {13, 565, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Framerate
    {13, 566, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Video start frame
    {13, 567, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Score start frame
    {13, 571, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Video volume
    // 14 System formatting
    {14, 314, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Layout id
    {14, 313, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Part id
    {14, 572, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // System index
    {14, 573, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Hidden resting parts
    {14, 574, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // System distance
    // 15 Staff formatting
    {15, 314, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Layout id
    {15, 572, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // System index
    {15, 313, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Part id
    {15, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {15, 575, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff top padding
    // 16 Marker point
    {16, 30, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Marker
    {16, 8, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic LCM
    {16, 15, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic bound
    {16, 11, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic total
    {16, 12, kDataTypeUInt32List, 4, 1, 1, kMaintained, 0, 0, 0},  // Rhythmic voice totals
    {16, 13, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Non resting item count
    {16, 14, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Non resting hidden item count
    {16, 36, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Measure number
    {16, 470, kDataTypeString, 2, 1, 1, kMaintained, 0, 0, 0},  // Measnum text
    {16, 37, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Numbering section
    {16, 536, kDataTypeBool, 1, 0, 1, kMaintained, 0, 0, 0},  // Continuation measure
    {16, 42, kDataTypeUInt8List, 1, 1, 1, kMaintained, 0, 0, 0},  // Voices seen
    {16, 329, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Marker type
    {16, 38, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Numbering start
    {16, 469, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Measnum suffix
    {16, 475, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show measure num
    {16, 148, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Systitle measure
    {16, 205, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // System indent
    {16, 203, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Trim measure width
    {16, 522, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Extended measure
    {16, 311, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Force break DEPR
    {16, 338, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Link to next DEPR
    {16, 60, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Looseness
    {16, 147, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Systitle following
    // 17 Marker width
    {17, 31, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Marker width
    {17, 314, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Layout id
    {17, 313, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Part id
    // 18 Key signature
    {18, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {18, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {18, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {18, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {18, 149, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tonic
    {18, 150, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tonic mode
    {18, 535, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show cancel keysig
    {18, 151, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hide end of system courtesy
    {18, 102, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Left extent spaces
    {18, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 19 Time signature
    {19, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {19, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {19, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {19, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {19, 17, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Meter counts
    {19, 18, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Meter divisors
    {19, 19, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Meter beaming counts
    {19, 20, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Meter beaming divisors
    {19, 206, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Meter as common
    {19, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {19, 151, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hide end of system courtesy
    {19, 102, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Left extent spaces
    {19, 600, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Meter single number
    // 20 Chord symbol
    {20, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {20, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {20, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {20, 556, kDataTypeInt8List, 1, 1, 1, kMaintained, 0, 0, 0},  // Chordlib tab
    {20, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {20, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {20, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {20, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {20, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {20, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {20, 284, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Chord root
    {20, 285, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Chord label
    {20, 287, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Chord flavor
    {20, 288, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Chord display options
    {20, 289, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Chord extensions
    {20, 286, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Chord over
    {20, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {20, 439, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show diagram
    {20, 39, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Pitches
    {20, 262, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Tab strings
    {20, 438, kDataTypeInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Chord fingerings
    {20, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 22 Tempo
    {22, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {22, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {22, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {22, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {22, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {22, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {22, 35, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Beats per min
    {22, 9, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Beat count
    {22, 10, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Beat divis
    {22, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {22, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {22, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {22, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {22, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {22, 361, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Editing text
    {22, 362, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tempo parens
    {22, 363, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tempo mm
    {22, 364, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tempo abbr
    {22, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {22, 136, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding left
    {22, 137, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding right
    {22, 138, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding top
    {22, 139, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding bottom
    // 23 Rehearsal
    {23, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {23, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {23, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {23, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {23, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {23, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {23, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {23, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {23, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {23, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {23, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {23, 354, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Rehearsal is measure
    {23, 356, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Rehearsal level
    {23, 355, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Rehearsal is cut
    {23, 357, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Text border
    {23, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {23, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {23, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {23, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {23, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {23, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    // 24 Section repeat
    {24, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {24, 372, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Repeat type
    {24, 304, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Number of repeats
    {24, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {24, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {24, 597, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Last ending measures
    // 25 Section break
    {25, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {25, 315, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Double bar
    {25, 316, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Final bar
    {25, 516, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Print style
    // 26 Flow
    {26, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {26, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {26, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {26, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {26, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {26, 440, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Flow direction
    {26, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {26, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {26, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {26, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    // 27 Tempo change
    {27, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {27, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {27, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {27, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {27, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {27, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {27, 461, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tempo change type
    {27, 35, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Beats per min
    {27, 9, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Beat count
    {27, 10, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Beat divis
    {27, 525, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Adjust bpm
    {27, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {27, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {27, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {27, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {27, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {27, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {27, 357, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Text border
    {27, 361, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Editing text
    {27, 362, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tempo parens
    {27, 363, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tempo mm
    {27, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {27, 136, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding left
    {27, 137, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding right
    {27, 138, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding top
    {27, 139, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding bottom
    // 28 Adjust pitch
    {28, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {28, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {28, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {28, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {28, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {28, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {28, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {28, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {28, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {28, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {28, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {28, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {28, 361, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Editing text
    {28, 509, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Adjust reset
    {28, 510, kDataTypeInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Adjust half steps
    // 29 Adjust volume
    {29, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {29, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {29, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {29, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {29, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {29, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {29, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {29, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {29, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {29, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {29, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {29, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {29, 361, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Editing text
    {29, 509, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Adjust reset
    {29, 511, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Adjust decibels
    // 30 Adjust tempo
    {30, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {30, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {30, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {30, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {30, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {30, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {30, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {30, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {30, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {30, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {30, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {30, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {30, 361, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Editing text
    {30, 509, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Adjust reset
    {30, 512, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Adjust tempo
    // 31 System break
    {31, 310, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Force break
    {31, 314, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Layout id
    {31, 313, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Part id
    // 32 Link to next measure
    {32, 314, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Layout id
    {32, 313, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Part id
    // 33 Syncpoint
    {33, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {33, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {33, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {33, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {33, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {33, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {33, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {33, 568, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Sync frame
    {33, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {33, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {33, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {33, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {33, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {33, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {33, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {33, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    // 34 Part control
    {34, 142, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Part name
    {34, 143, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Part abbr
    {34, 144, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Part is named
    {34, 145, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Part type
    {34, 217, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Number of staffs
    // 35 Staff control
    {35, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {35, 77, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff type
    {35, 61, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Number of staff lines
    {35, 214, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Voice stem mode
    {35, 309, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // No beaming
    {35, 521, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Center line stem
    {35, 78, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Notation scaling
    {35, 79, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff scaling
    {35, 44, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Brace group
    {35, 43, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Bracket group
    {35, 45, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Barline group
    {35, 598, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Sub-bracket group
    {35, 599, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Outer brace group
    {35, 46, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Tempo group
    {35, 184, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Min spaces above
    {35, 185, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Min spaces below
    {35, 341, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tab stems
    {35, 256, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Tab tuning
    {35, 258, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Tab shortning
    {35, 204, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show circles in tab
    {35, 611, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Mensurstrich group
    // 36 Plugin setting
    {36, 432, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Track reference
    {36, 421, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Plugin slot
    {36, 422, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Plugin file
    {36, 423, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Plugin enabled
    {36, 424, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Plugin ID
    {36, 425, kDataTypeInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Plugin version
    {36, 426, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Plugin display name
    {36, 427, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Plugin unique
    {36, 428, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Plugin data
    {36, 429, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Plugin params
    {36, 430, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Plugin bypass
    {36, 549, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Builtin effect
    {36, 550, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Effect keys
    {36, 551, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Effect values
    // 37 Use instrument
    {37, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {37, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {37, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {37, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {37, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {37, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {37, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {37, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {37, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {37, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {37, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {37, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {37, 248, kDataTypeUInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Track refs
    {37, 523, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Instrument channel
    {37, 532, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Apply to voice
    {37, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 38 Use rules
    {38, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {38, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {38, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {38, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {38, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {38, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {38, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {38, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {38, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {38, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {38, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {38, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {38, 532, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Apply to voice
    {38, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {38, 560, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Rules group
    {38, 563, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Rules ID
    // 39 Notes
    {39, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {39, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {39, 16, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic duration
    {39, 33, kDataTypeUInt16, 2, 0, 1, kMaintained, 0, 0, 0},  // Box objnum
    {39, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {39, 3, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Duration count
    {39, 4, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Duration divis
    {39, 39, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Pitches
    {39, 543, kDataTypeDoubleList, 8, 1, 1, kEditable, 0, 0, 0},  // Seq starts
    {39, 544, kDataTypeDoubleList, 8, 1, 1, kEditable, 0, 0, 0},  // Seq stops
    {39, 388, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Intensities
    {39, 207, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Voice
    {39, 210, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Inserted Voice 1 2
    {39, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {39, 21, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tuplet fits
    {39, 22, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tuplet into
    {39, 23, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tupletgrp count
    {39, 24, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tupletgrp divis
    {39, 320, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Tuplet text
    {39, 533, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Bracketing type
    {39, 25, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tuplet ratio
    {39, 534, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tuplet side
    {39, 365, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is cues
    {39, 369, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is grace note
    {39, 487, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is tacet
    {39, 370, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show grace slash
    {39, 28, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Grace dur count
    {39, 29, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Grace dur divis
    {39, 220, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Articulation
    {39, 305, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Articulation place
    {39, 306, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Articulation side
    {39, 307, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Artic vertical offset
    {39, 308, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Artic horizontal offset
    {39, 441, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Arpeggio
    {39, 221, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Note marking
    {39, 212, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Forced stem
    {39, 213, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hide stem
    {39, 215, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Allow joined stem
    {39, 290, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show as rhythm
    {39, 262, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Tab strings
    {39, 264, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Note symbols
    {39, 265, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Cautionary accidentals
    {39, 466, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tremolo type
    {39, 467, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Tremolo number
    {39, 226, kDataTypeUInt16List, 2, 1, 1, kMaintained, 0, 0, 0},  // Tie in pitches
    {39, 228, kDataTypeUInt32List, 4, 1, 1, kMaintained, 0, 0, 0},  // Tie in objnums
    {39, 227, kDataTypeUInt16List, 2, 1, 1, kMaintained, 0, 0, 0},  // Tie out pitches
    {39, 229, kDataTypeUInt32List, 4, 1, 1, kMaintained, 0, 0, 0},  // Tie out objnums
    {39, 26, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Grace number
    {39, 27, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Grace group total
    {39, 460, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hide articulation
    {39, 520, kDataTypeInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Beam overrides
    {39, 519, kDataTypeEnum, 2, 0, 1, kMaintained, 0, 0, 0},  // Beam side
    {39, 538, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Ghost notes
    {39, 553, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Cross staff notes
    {39, 516, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Print style
    // 40 Rest
    {40, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {40, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {40, 16, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic duration
    {40, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {40, 33, kDataTypeUInt16, 2, 0, 1, kMaintained, 0, 0, 0},  // Box objnum
    {40, 3, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Duration count
    {40, 4, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Duration divis
    {40, 207, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Voice
    {40, 210, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Inserted Voice 1 2
    {40, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {40, 21, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tuplet fits
    {40, 22, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tuplet into
    {40, 23, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tupletgrp count
    {40, 24, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tupletgrp divis
    {40, 320, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Tuplet text
    {40, 533, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Bracketing type
    {40, 25, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tuplet ratio
    {40, 534, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tuplet side
    {40, 365, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is cues
    {40, 487, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is tacet
    {40, 499, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Is split rest
    {40, 537, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden rest
    {40, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    // 41 Clef
    {41, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {41, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {41, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {41, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {41, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {41, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {41, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {41, 49, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Clef type
    {41, 96, kDataTypeInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Clef staff pos
    {41, 97, kDataTypeInt8, 1, 0, 1, kMaintained, 0, 0, 0},  // Clef offset
    {41, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 42 Text
    {42, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {42, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {42, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {42, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {42, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {42, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {42, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {42, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {42, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {42, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {42, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {42, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {42, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {42, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {42, 136, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding left
    {42, 137, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding right
    {42, 138, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding top
    {42, 139, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding bottom
    {42, 357, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Text border
    {42, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {42, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {42, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {42, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {42, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {42, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    // 43 Dynamic
    {43, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {43, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {43, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {43, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {43, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {43, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {43, 224, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Dynamic
    {43, 225, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Dynamic tweak
    {43, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {43, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {43, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {43, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {43, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {43, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {43, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {43, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {43, 136, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding left
    {43, 137, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding right
    {43, 138, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding top
    {43, 139, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding bottom
    // 44 Expression
    {44, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {44, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {44, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {44, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {44, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {44, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {44, 292, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Expression compat
    {44, 294, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression ident
    {44, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {44, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {44, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {44, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {44, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {44, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {44, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {44, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {44, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 45 User technique
    {45, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {45, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {45, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {45, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {45, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {45, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {45, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {45, 577, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // User technum
    {45, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {45, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {45, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {45, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {45, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {45, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {45, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {45, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 46 Lyric
    {46, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {46, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {46, 33, kDataTypeUInt16, 2, 0, 1, kMaintained, 0, 0, 0},  // Box objnum
    {46, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {46, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {46, 207, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Voice
    {46, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {46, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {46, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {46, 271, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Lyric text
    {46, 483, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Lyric verse num
    {46, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {46, 273, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Melisma count
    {46, 272, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Word continues
    {46, 280, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Word starts line
    {46, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {46, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {46, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {46, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {46, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {46, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    // 47 Measure repeat
    {47, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {47, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {47, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {47, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {47, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {47, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {47, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {47, 291, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Measure repeat
    {47, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 48 Shape
    {48, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {48, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {48, 16, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic duration
    {48, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {48, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {48, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {48, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {48, 3, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Duration count
    {48, 4, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Duration divis
    {48, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {48, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {48, 325, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff shift
    {48, 207, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Voice
    {48, 84, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Path units
    {48, 85, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Stroke thickness
    {48, 86, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Path 1 type
    {48, 87, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Path 1 data
    {48, 88, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Path 2 type
    {48, 89, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Path 2 data
    {48, 90, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Path 3 type
    {48, 91, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Path 3 data
    {48, 92, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Path stroke color
    {48, 93, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Path fill color
    {48, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {48, 465, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Shape limits
    {48, 502, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Curve power
    // 49 Sequence note
    {49, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {49, 318, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Start rtime
    {49, 319, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Stop rtime
    {49, 388, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Intensities
    {49, 39, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Pitches
    {49, 262, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Tab strings
    {49, 264, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Note symbols
    {49, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {49, 207, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Voice
    {49, 220, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Articulation
    {49, 460, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hide articulation
    // 50 Sequence MIDI
    {50, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {50, 318, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Start rtime
    {50, 319, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Stop rtime
    {50, 197, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // MIDI opcode
    {50, 189, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // MIDI channel
    {50, 195, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // MIDI CC
    {50, 196, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // MIDI value
    // 51 Sequence OSC
    {51, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {51, 318, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Start rtime
    {51, 319, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Stop rtime
    {51, 198, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // OSC address
    // 52 Slide
    {52, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {52, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {52, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {52, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {52, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {52, 40, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Attached pitch
    {52, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {52, 263, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Into outof
    {52, 418, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Slide direction
    {52, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 53 Bend
    {53, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {53, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {53, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {53, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {53, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {53, 41, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Attached pitches
    {53, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {53, 263, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Into outof
    {53, 433, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Bend release segments
    {53, 434, kDataTypeInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Bend quarter tones list
    {53, 435, kDataTypeDoubleList, 8, 1, 1, kEditable, 0, 0, 0},  // Bend wtimes
    {53, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 54 Tie
    {54, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {54, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {54, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {54, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {54, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {54, 40, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Attached pitch
    {54, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {54, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {54, 546, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Tie end voice
    {54, 557, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tie end count
    {54, 558, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tie end divis
    {54, 559, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Tie end grace
    {54, 561, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Tie side
    // 55 Guitar tie technique
    {55, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {55, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {55, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {55, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {55, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {55, 40, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Attached pitch
    {55, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {55, 431, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Guitar tie technique
    {55, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 56 Swing
    {56, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {56, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {56, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {56, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {56, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {56, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {56, 436, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Swing division
    {56, 437, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Swing percent
    {56, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {56, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {56, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {56, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {56, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {56, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {56, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {56, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {56, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 57 Ornament
    {57, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {57, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {57, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {57, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {57, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {57, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {57, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {57, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {57, 453, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Ornament
    {57, 454, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Ornament accidental
    {57, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 58 Trill
    {58, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {58, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {58, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {58, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {58, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {58, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {58, 231, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Start or end
    {58, 34, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Region ID
    {58, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {58, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {58, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {58, 454, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Ornament accidental
    {58, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 59 Replay
    {59, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {59, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {59, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {59, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {59, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {59, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {59, 455, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Replay command
    {59, 456, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Tempo change
    {59, 457, kDataTypeDoubleList, 8, 1, 1, kEditable, 0, 0, 0},  // Tempo changes
    {59, 458, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Tempo set
    // 60 Pause
    {60, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {60, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {60, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {60, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {60, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {60, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {60, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {60, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {60, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {60, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {60, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {60, 474, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Pause type
    {60, 472, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Pause duration
    {60, 473, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Pause units
    // 61 Harp tuning
    {61, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {61, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {61, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {61, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {61, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {61, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {61, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {61, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {61, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {61, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {61, 484, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Harp pitches
    // 62 Gliss
    {62, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {62, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {62, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {62, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {62, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {62, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {62, 209, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // End voice
    {62, 486, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Gliss type
    {62, 489, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Gliss curve
    {62, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {62, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {62, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {62, 513, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Line type
    // 63 Beam
    {63, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {63, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {63, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {63, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {63, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {63, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {63, 517, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Beam angle
    {63, 518, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Beam stem length
    {63, 519, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Beam side
    // 64 Audio file
    {64, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {64, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {64, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {64, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {64, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {64, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {64, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {64, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {64, 539, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // File full path
    {64, 540, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // File relative path
    {64, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {64, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {64, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {64, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 65 Jazz bend
    {65, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {65, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {65, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {65, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {65, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {65, 40, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Attached pitch
    {65, 208, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Attached voice
    {65, 552, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Jazz bend type
    {65, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 66 Slur
    {66, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {66, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {66, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {66, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {66, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {66, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {66, 231, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Start or end
    {66, 34, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Region ID
    {66, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {66, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {66, 532, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Apply to voice
    {66, 251, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Slur points
    {66, 252, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Slur start points
    {66, 253, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Slur end points
    {66, 254, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Slur control points 1
    {66, 255, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Slur control points 2
    {66, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {66, 513, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Line type
    // 67 Hairpin
    {67, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {67, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {67, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {67, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {67, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {67, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {67, 231, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Start or end
    {67, 34, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Region ID
    {67, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {67, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {67, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {67, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {67, 348, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hairpin min height
    {67, 349, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hairpin max height
    {67, 350, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Hairpin direction
    {67, 351, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hairpin as text
    {67, 352, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hairpin vertex vertical offset
    {67, 353, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hairpin opening width
    {67, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {67, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {67, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 68 Octave
    {68, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {68, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {68, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {68, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {68, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {68, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {68, 231, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Start or end
    {68, 34, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Region ID
    {68, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {68, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {68, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {68, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {68, 442, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Octave type
    {68, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 69 Phrase
    {69, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {69, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {69, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {69, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {69, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {69, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {69, 231, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Start or end
    {69, 34, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Region ID
    {69, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {69, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {69, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {69, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {69, 232, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Phrase places
    {69, 233, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Phrase amounts
    {69, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 70 Guitar technique
    {70, 1, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic count
    {70, 2, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Rhythmic divis
    {70, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {70, 5, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific count
    {70, 6, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific divis
    {70, 7, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Specific grace
    {70, 231, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Start or end
    {70, 34, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Region ID
    {70, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {70, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {70, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {70, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {70, 419, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Guitar technique
    {70, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {70, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {70, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {70, 513, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Line type
    {70, 514, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Line hook
    {70, 515, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hook length
    // 71 Guitar tuning
    {71, 32, kDataTypeUInt32, 4, 0, 1, kMaintained, 0, 0, 0},  // Score objnum
    {71, 94, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staff distance
    {71, 95, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal offset
    {71, 115, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show on staffs
    {71, 218, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Staff
    {71, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {71, 256, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Tab tuning
    {71, 258, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Tab shortning
    {71, 257, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Tab capo
    {71, 259, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Notate sounding pitch
    {71, 260, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show capo
    {71, 261, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Show tuning
    {71, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    // 72 Delta control
    {72, 116, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Delta edit wrapper
    {72, 117, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Delta edit header
    {72, 118, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Delta edit metapart
    {72, 119, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta edit part
    {72, 120, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta edit part tm
    {72, 121, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta add part
    {72, 122, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta delete part
    {72, 124, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta delete
    {72, 125, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta propset
    {72, 126, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta propdel
    {72, 123, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Delta move
    // 73 Glyphset control
    {73, 366, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Small glyphset
    {73, 107, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Spacing table
    {73, 104, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Meas start space
    {73, 105, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Meas end space
    {73, 367, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Empty measure width
    {73, 368, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Minimum tab width
    {73, 106, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // System start space
    {73, 156, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Staffline thickness
    {73, 157, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Tabline thickness
    {73, 155, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Barline thickness
    {73, 158, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Thickline thickness
    {73, 159, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Thickline gap
    {73, 160, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Repeat dot gap
    {73, 161, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Repeat dot thickness
    {73, 162, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Ending thickness
    {73, 163, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Stem thickness
    {73, 166, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Stem rounded
    {73, 172, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Ledger line left
    {73, 173, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Ledger line right
    {73, 174, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Dot X from note
    {73, 175, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Dot X from dot
    {73, 176, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Dot Y from line
    {73, 177, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Dot Y from space
    {73, 178, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Dot diameter
    {73, 199, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Beam thickness
    {73, 200, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Beam spacing
    {73, 216, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Flag extension
    {73, 321, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Tuplet thickness
    {73, 322, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Tuplet notch
    {73, 323, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Tuplet distance
    {73, 324, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Ending notch
    {73, 347, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hairpin thickness
    {73, 348, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hairpin min height
    {73, 349, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Hairpin max height
    {73, 358, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Text border thickness
    {73, 359, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Text border padding
    {73, 164, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Bend thickness
    {73, 165, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Slide thickness
    // 74 Glyph define
    {74, 108, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Glyph ID
    {74, 366, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Small glyphset
    {74, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {74, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {74, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {74, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {74, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    {74, 222, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Glyph text
    {74, 109, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // X offset
    {74, 110, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Y offset
    {74, 101, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Left extent
    {74, 103, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Right extent
    {74, 181, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Above extent
    {74, 182, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Below extent
    {74, 112, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // X to center
    {74, 113, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // X to right
    {74, 114, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // X to tucked
    {74, 167, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Y to stem
    // 75 Expression define
    {75, 294, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression ident
    {75, 297, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Expression level
    {75, 298, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression conflict
    {75, 462, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Note technique
    {75, 463, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Start technique
    {75, 464, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // End techniques
    {75, 373, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // UI command
    {75, 302, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression categories
    {75, 108, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Glyph ID
    {75, 180, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Style ID
    {75, 296, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression text
    {75, 295, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression name
    {75, 300, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression imports
    {75, 299, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Expression shortcuts
    {75, 292, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Expression compat
    {75, 301, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Expression both sides
    {75, 293, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Expression xrefsym
    {75, 211, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Moves with voice
    {75, 303, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Metapart entry
    {75, 267, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Staff side
    {75, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    // 76 List instrument
    {76, 238, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Instrument ID
    {76, 234, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Setup group
    {76, 235, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Alt setup group
    {76, 236, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Include in basic group
    {76, 237, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Setup denote
    {76, 239, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Track name
    {76, 240, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Track abbr
    {76, 249, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Sounds enabled
    {76, 43, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Bracket group
    {76, 45, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Barline group
    {76, 46, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Tempo group
    {76, 471, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Mixer group
    {76, 339, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Orchestral order
    {76, 340, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Part setup type
    {76, 49, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Clef type
    {76, 554, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Instrument range low
    {76, 555, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Instrument range high
    {76, 169, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Sounding direction
    {76, 168, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Sounding pitch
    {76, 170, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Sounding octave
    {76, 171, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Sounding c octave
    {76, 283, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Show transposition
    {76, 256, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Tab tuning
    {76, 258, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Tab shortning
    {76, 250, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Drum set ID
    {76, 488, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Gliss style
    {76, 501, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Fixed pitches
    {76, 244, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track gain
    {76, 245, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan
    {76, 246, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan L
    {76, 247, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Track pan R
    {76, 450, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Export name
    {76, 451, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Import names
    {76, 452, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Import genre
    {76, 446, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // GM import
    {76, 447, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // GM export
    {76, 448, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Compat IID
    {76, 449, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Upgrade IID
    {76, 424, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Plugin ID
    {76, 428, kDataTypeUInt8List, 1, 1, 1, kEditable, 0, 0, 0},  // Plugin data
    // 77 UI item
    {77, 406, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // UI object type
    {77, 373, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // UI command
    {77, 127, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Alignment
    {77, 411, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // UI draw staff lines
    {77, 186, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Vertical align
    {77, 399, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI horizontal spread
    {77, 400, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI height scale percent
    {77, 401, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI vertical weight
    {77, 414, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // UI no auto scale
    {77, 415, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // UI vertical overlap
    {77, 407, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI clickable area horz padding
    {77, 408, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI clickable area vert padding
    {77, 409, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI clickable area horz shift
    {77, 410, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI clickable area vert shift
    {77, 413, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // UI draw highlight box
    {77, 390, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Horizontal shift
    {77, 391, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Vertical shift
    {77, 132, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Margin left
    {77, 133, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Margin right
    {77, 134, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Margin top
    {77, 135, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Margin bottom
    {77, 136, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding left
    {77, 137, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding right
    {77, 138, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding top
    {77, 139, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Padding bottom
    {77, 402, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // UI border lines left
    {77, 403, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // UI border lines right
    {77, 404, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // UI border lines top
    {77, 405, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // UI border lines bottom
    {77, 389, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Manual scale
    {77, 412, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI alpha
    {77, 396, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // UI text
    {77, 397, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // UI text color
    {77, 398, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // UI text highlight color
    {77, 53, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font family
    {77, 54, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Font variant
    {77, 55, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Font size
    {77, 56, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font bold old
    {77, 57, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Font italic old
    {77, 392, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Image file fixed top
    {77, 393, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Image file fixed bottom
    {77, 394, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Image file scaled
    {77, 395, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Gamma type
    {77, 416, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI height max
    {77, 417, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // UI height min
    // 78 Keyboard mapping
    {78, 373, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // UI command
    {78, 375, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Keyboard symbol
    {78, 374, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Keyboard sequence
    {78, 376, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Keyboard dir
    {78, 377, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keyboard shift
    {78, 378, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keyboard alt
    {78, 379, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keyboard cmd ctl
    {78, 383, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode playing
    {78, 380, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode arrow
    {78, 381, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode selected
    {78, 382, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode range selected
    {78, 385, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode entry
    {78, 386, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode note entry
    {78, 384, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode step
    {78, 387, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keymode parts ctl
    {78, 443, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Keep keys
    // 79 Tooltip entry
    {79, 373, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // UI command
    {79, 503, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Tooltip text
    {79, 504, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Tooltip details 1
    {79, 505, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Tooltip details 2
    {79, 506, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Tooltip details 3
    {79, 507, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Tooltip details 4
    // 80 Controller action
    {80, 373, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // UI command
    {80, 485, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Controller note
    // 81 Document reference
    {81, 275, kDataTypeUInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Docref local ID
    {81, 274, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Docref path
    {81, 277, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Docref is new
    {81, 276, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Docref is open
    {81, 278, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Docref force recovery
    {81, 279, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Docref zoom
    // 82 Theme color
    {82, 490, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Output element
    {82, 491, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Stroke color
    {82, 492, kDataTypeFloatList, 4, 1, 1, kEditable, 0, 0, 0},  // Fill color
    // 83 Theme adjustment
    {83, 493, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Image brightness
    {83, 494, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Image contrast
    {83, 495, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Button brightness
    {83, 496, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // Button contrast
    // 84 Preference
    {84, 547, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Preference name
    {84, 548, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Preference value
    // 85 Test
    {85, 59, kDataTypeBool, 1, 0, 1, kEditable, 0, 0, 0},  // Hidden
    {85, 187, kDataTypeUInt8, 1, 0, 1, kEditable, 0, 0, 0},  // Index
    {85, 47, kDataTypeInt32, 4, 0, 1, kEditable, 0, 0, 0},  // Amount
    {85, 44, kDataTypeUInt16, 2, 0, 1, kEditable, 0, 0, 0},  // Brace group
    {85, 109, kDataTypeFloat, 4, 0, 1, kEditable, 0, 0, 0},  // X offset
    {85, 35, kDataTypeDouble, 8, 0, 1, kEditable, 0, 0, 0},  // Beats per min
    {85, 49, kDataTypeEnum, 2, 0, 1, kEditable, 0, 0, 0},  // Clef type
    {85, 65, kDataTypeString, 2, 1, 1, kEditable, 0, 0, 0},  // Score text
    {85, 39, kDataTypeUInt16List, 2, 1, 1, kEditable, 0, 0, 0},  // Pitches
    {85, 50, kDataTypeInt32List, 4, 1, 1, kEditable, 0, 0, 0},  // Envelope points
    {85, 420, kDataTypeDoubleList, 8, 1, 1, kEditable, 0, 0, 0},  // Test doubles
    {85, 64, kDataTypeAtd, 1, 1, 1, kEditable, 0, 0, 0},  // Status
    {85, 48, kDataTypeAtdList, 1, 1, 1, kEditable, 0, 0, 0},  // Cache items
    {},
};

constexpr Core_packet_type_info kPacketTypeSource[] = {
    {},
    {1, u"Wrapper", 0x57524150, 0},  // WRAP
    {2, u"Document", 0x444F4355, 0},  // DOCU
    {},  // 3: no packet type
    {4, u"Layout control", 0x4C594354, 0},  // LYCT
    {5, u"Text style", 0x54585459, 0},  // TXTY
    {6, u"Page text", 0x50475458, 0},  // PGTX
    {7, u"Staff title", 0x5346544C, 0},  // SFTL
    {8, u"Rules", 0x524C5354, 0},  // RLST
    {9, u"Instrument", 0x494E4354, 0},  // INCT
    {10, u"Channel", 0x42555350, 0},  // BUSP
    {11, u"Hitpoint", 0x48495450, 0},  // HITP
    {12, u"Pickle", 0x50434B4C, 0},  // PCKL
    {13, u"Video control", 0x5649444F, 0},  // VIDO
    {14, u"System formatting", 0x5359464D, 0},  // SYFM
    {15, u"Staff formatting", 0x5354464D, 0},  // STFM
    {16, u"Marker point", 0x4D4B5054, 0},  // MKPT
    {17, u"Marker width", 0x4D574454, 0},  // MWDT
    {18, u"Key signature", 0x4B534947, 0},  // KSIG
    {19, u"Time signature", 0x54534947, 0},  // TSIG
    {20, u"Chord symbol", 0x43484F52, 0},  // CHOR
    {21, u"End marker", 0x4D4B454E, 0},  // MKEN
    {22, u"Tempo", 0x544D504F, 0},  // TMPO
    {23, u"Rehearsal", 0x52454852, 0},  // REHR
    {24, u"Section repeat", 0x53525054, 0},  // SRPT
    {25, u"Section break", 0x5345424B, 0},  // SEBK
    {26, u"Flow", 0x464C4F57, 0},  // FLOW
    {27, u"Tempo change", 0x544D5043, 0},  // TMPC
    {28, u"Adjust pitch", 0x41444A50, 0},  // ADJP
    {29, u"Adjust volume", 0x41444A56, 0},  // ADJV
    {30, u"Adjust tempo", 0x41444A54, 0},  // ADJT
    {31, u"System break", 0x53594252, 0},  // SYBR
    {32, u"Link to next measure", 0x4C544E4D, 0},  // LTNM
    {33, u"Syncpoint", 0x53594E43, 0},  // SYNC
    {34, u"Part control", 0x50414354, 0},  // PACT
    {35, u"Staff control", 0x53464354, 0},  // SFCT
    {36, u"Plugin setting", 0x46585354, 0},  // FXST
    {37, u"Use instrument", 0x5553494E, 0},  // USIN
    {38, u"Use rules", 0x5553524C, 0},  // USRL
    {39, u"Notes", 0x4E4F5453, 0},  // NOTS
    {40, u"Rest", 0x52455354, 0},  // REST
    {41, u"Clef", 0x434C4546, 0},  // CLEF
    {42, u"Text", 0x54455854, 0},  // TEXT
    {43, u"Dynamic", 0x44594E41, 0},  // DYNA
    {44, u"Expression", 0x45585052, 0},  // EXPR
    {45, u"User technique", 0x55535258, 0},  // USRX
    {46, u"Lyric", 0x4C595249, 0},  // LYRI
    {47, u"Measure repeat", 0x4D535250, 0},  // MSRP
    {48, u"Shape", 0x53484150, 0},  // SHAP
    {49, u"Sequence note", 0x53514E54, 0},  // SQNT
    {50, u"Sequence MIDI", 0x53514D49, 0},  // SQMI
    {51, u"Sequence OSC", 0x53514F53, 0},  // SQOS
    {52, u"Slide", 0x534C4445, 0},  // SLDE
    {53, u"Bend", 0x42454E44, 0},  // BEND
    {54, u"Tie", 0x54544945, 0},  // TTIE
    {55, u"Guitar tie technique", 0x47544945, 0},  // GTIE
    {56, u"Swing", 0x53574E47, 0},  // SWNG
    {57, u"Ornament", 0x4F524E4D, 0},  // ORNM
    {58, u"Trill", 0x54524C4C, 0},  // TRLL
    {59, u"Replay", 0x5245504C, 0},  // REPL
    {60, u"Pause", 0x50415553, 0},  // PAUS
    {61, u"Harp tuning", 0x48545054, 0},  // HTPT
    {62, u"Gliss", 0x474C5353, 0},  // GLSS
    {63, u"Beam", 0x4245414D, 0},  // BEAM
    {64, u"Audio file", 0x41554449, 0},  // AUDI
    {65, u"Jazz bend", 0x4A415A5A, 0},  // JAZZ
    {66, u"Slur", 0x534C5552, 0},  // SLUR
    {67, u"Hairpin", 0x4850494E, 0},  // HPIN
    {68, u"Octave", 0x4F435456, 0},  // OCTV
    {69, u"Phrase", 0x50485253, 0},  // PHRS
    {70, u"Guitar technique", 0x47544551, 0},  // GTEQ
    {71, u"Guitar tuning", 0x4754554E, 0},  // GTUN
    {72, u"Delta control", 0x444C4354, 0},  // DLCT
    {73, u"Glyphset control", 0x47595343, 0},  // GYSC
    {74, u"Glyph define", 0x47594446, 0},  // GYDF
    {75, u"Expression define", 0x45585044, 0},  // EXPD
    {76, u"List instrument", 0x4C53494E, 0},  // LSIN
    {77, u"UI item", 0x55494954, 0},  // UIIT
    {78, u"Keyboard mapping", 0x4B424D50, 0},  // KBMP
    {79, u"Tooltip entry", 0x54544950, 0},  // TTIP
    {80, u"Controller action", 0x4354524C, 0},  // CTRL
    {81, u"Document reference", 0x44435246, 0},  // DCRF
    {82, u"Theme color", 0x5448434F, 0},  // THCO
    {83, u"Theme adjustment", 0x54484144, 0},  // THAD
    {84, u"Preference", 0x50524546, 0},  // PREF
    {85, u"Test", 0x54455354, 0},  // TEST
};

constexpr auto kRelations = assignFlagBits(std::to_array(kRelationSource));
constexpr auto kPacketTypes = assignFirstRelations(std::to_array(kPacketTypeSource), kRelations);

}  // namespace

extern constinit const Core_schema_index kSchemaIndex = buildSchemaIndex(kPacketTypes, kRelations);
extern const Core_relation_info* const kRelationTable = kSchemaIndex.m_rows;
extern const std::size_t kRelationTableSize = kRelations.size();
extern const Core_packet_type_info* const kPacketTypeTable = kPacketTypes.data();
extern const std::size_t kPacketTypeTableSize = kPacketTypes.size();
