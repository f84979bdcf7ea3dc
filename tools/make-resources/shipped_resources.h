#pragma once
// The data files the program ships, built from tables in code so they can be
// rebuilt: the expression list ("Lists/ExpressionList.tpk"), the instrument
// lists ("Lists/BuiltinInstruments.tpk", "Lists/LegacyInstruments.tpk") and the guitar
// and ukulele chord-diagram libraries ("Chordlib/GuitarChords.tpk",
// "Chordlib/UkuleleChords.tpk") and the key maps ("Keymaps/English (US)
// Shortcuts.tpk", "Numpads/Default Numpad.tpk", "StepEntryMaps/Default.tpk") and the
// themes ("Themes/Default.tpk", "Themes/Parchment.tpk", "Themes/Dark.tpk") and the
// tooltip list ("Lists/Tooltips.tpk"), the default controller actions
// ("Lists/ControllerActions.tpk"), and the controls' images, the empty view's
// background (control_images.h) and the performance-commands panel's images
// (performance_images.h).
// make-resources writes them into resources/.

#include "core/core_packet_list.h"
#include "text/ustring.h"

// The "Expression define" packets of the expression list, in table order.
// False with the first bad table value named in error.
bool buildExpressionListPackets(Core_packet_list& packets, ustring& error);

enum class Chord_instrument { guitar, ukulele };
// The "Chord symbol" packets of a chord library: per root, per chord, the
// voicings from the lowest position up.
bool buildChordLibraryPackets(Chord_instrument instrument, Core_packet_list& packets, ustring& error);

enum class Instrument_list_file { builtin, legacy };
// The "List instrument" packets of "Lists/BuiltinInstruments.tpk" or
// "Lists/LegacyInstruments.tpk", in ascending id order.
bool buildInstrumentListPackets(Instrument_list_file file, Core_packet_list& packets, ustring& error);

enum class Key_map_file { keyboard, numpad, step_entry };
// The "Keyboard mapping" packets of one shipped key map, in table order.
bool buildKeyMapPackets(Key_map_file file, Core_packet_list& packets, ustring& error);

// The "Tooltip entry" packets of "Lists/Tooltips.tpk", in table order.
bool buildTooltipListPackets(Core_packet_list& packets, ustring& error);

enum class Theme_file { default_theme, parchment, dark };
// The "Theme color" packets of one shipped theme, then its "Theme adjustment".
bool buildThemePackets(Theme_file file, Core_packet_list& packets, ustring& error);

// The "Controller action" packets of "Lists/ControllerActions.tpk": every
// performance command with its default note, ascending.
bool buildControllerActionPackets(Core_packet_list& packets, ustring& error);

// Writes the twelve files and the control images under folder (creating their folders). False with
// the reason in error.
bool writeShippedResources(const ustring& folder, ustring& error);
