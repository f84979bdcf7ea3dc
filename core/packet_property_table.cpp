// Generated once from the schema tables; from now on ordinary source,
// corrected by hand.
// The property table, indexed by property id; ids without a property hold
// an all-zero row.
// The rows keep their hand-made layout.
// clang-format off

#include "core/core_schema_tables.h"

// A const array has internal linkage unless it is declared extern, so the keyword lets rows here
// point at lists defined elsewhere. The size stays unknown in this file, so sizeof cannot be used
// on them. Row 49 (cfcf) points here; the clef rows cfpo and cfof are plain Int8 values without a
// list.
extern const Core_enum_value kEnumClefType[];
// Used by row 76, key mgsd. The other margin rows that start with mg, namely mgrt, mgtp, mgbt and
// mggt, are floats from 0 to 10000, so this is the one among them that needs a list.
extern const Core_enum_value kEnumGutterStartSide[];
// Used by row 77, key sfty. Its limit columns are both 0.0, as in every Enum row of the table, so
// the row describes its values by this pointer and not by a range.
extern const Core_enum_value kEnumStaffType[];
// Used by row 84, key phun. It is one byte away from psun, the pause units in row 473: 0x7068756E
// against 0x7073756E. Each has its own list, so the keys must not be mixed up.
extern const Core_enum_value kEnumPathUnits[];
// Shared by rows 86, 88 and 90 (p1ty, p2ty, p3ty) despite the 1 in its name. An entry added for
// one path is thereby offered to all three. The coordinates are apart from it, in the float lists
// of rows 87, 89 and 91.
extern const Core_enum_value kEnumPath1Type[];
// Used by row 98, key mnmn. Row 270, mnmr, differs only in the last byte, 0x6E against 0x72, and
// holds a plain UInt32, so a mistyped key would land on a number instead of this list.
extern const Core_enum_value kEnumMeasureNumbering[];
// Shared by row 99 (mnpo, measure numbers) and row 267 (atps, the general staff side). A change
// made for measure numbers therefore reaches the other property as well.
extern const Core_enum_value kEnumMeasnumStaffSide[];
// Used by row 111, key gyst. The glyph itself is row 108, gyid, with a separate list; the two rows
// lie close together and both have type Enum, so only the pointer keeps them apart.
extern const Core_enum_value kEnumGlyphsetID[];
// Used by row 115, key shsf. The keys shsy, shsm and shsb share its first three letters and each
// has a list of its own, so the fourth byte decides which list applies.
extern const Core_enum_value kEnumShowOnStaffs[];
// Shared by row 127 (algn) and row 334 (tlal, the system title's alignment). The second key does
// not resemble the first, so look for the list's name, not the key, to find both users.
extern const Core_enum_value kEnumAlignment[];
// Used by row 128, key vtan. Row 186, vtal, differs in its last byte alone, 0x6E against 0x6C, and
// points to kEnumVerticalAlign. Both are Enum rows, so the data type would not reveal a swap.
extern const Core_enum_value kEnumVertAnchor[];
// Used by row 129, key hzan, the partner of vtan in row 128. The two directions have separate
// lists, so a new anchor for one does not appear in the other.
extern const Core_enum_value kEnumHorzAnchor[];
// Used by row 130, key swpg. The Show rows do not share one prefix: this one starts with sw, while
// Show on staffs in row 115 starts with sh. Take the key from the row and never build it from the
// name.
extern const Core_enum_value kEnumShowOnPages[];
// Used by row 131, key swfs. It sits directly after Show on pages but has its own list, so the two
// settings can be extended independently.
extern const Core_enum_value kEnumShowOnFirst[];
// Used by row 145, key paty. Three neighbours in spelling are easy to confuse with it: pttp in row
// 340 for the setup type, psty in row 474 for pauses, and past in row 217, which is a plain count
// from 1 to 4.
extern const Core_enum_value kEnumPartType[];
// Shared by rows 146, 147 and 148 (sytf, sytd, sytm), though the name mentions the first only. The
// keys differ in the last byte: 0x66, 0x64 and 0x6D. An entry that suits just one of the three
// would still be offered to the others.
extern const Core_enum_value kEnumSystitleFirst[];
// The most widely shared list here, with four users: row 149 (tntn), row 168 (sntr), row 284
// (chrt) and row 286 (chov). Key signature, sounding pitch and chord rows all depend on it, so a
// changed entry has to make sense in each of them.
extern const Core_enum_value kEnumTonic[];
// Used by row 150, key tnmd. Row 510, tnsd, differs in the third byte, 0x6D against 0x73, and is
// an Int8 from -12 to 12, so confusing them would put a number where a list entry belongs.
extern const Core_enum_value kEnumTonicMode[];
// Used by row 154, key stfm, as a value stored in a packet. The XML functions of Core_storage do
// not consult it; they compare their format argument with kStorageFormatXml directly.
extern const Core_enum_value kEnumStorageFormat[];
// Used by row 169, key sndr. The pitch next to it, sntr in row 168, differs in the third byte,
// 0x64 against 0x74, and takes kEnumTonic. The octave rows sn8v and sn8c need no list, being
// numbers from 0 to 10.
extern const Core_enum_value kEnumSoundingDirection[];
// Used by row 180, key syid. Row 587, synm, is a String whose name ends in REMOVED, so the style
// of a packet is now given by this list and not by a text.
extern const Core_enum_value kEnumStyleID[];
// Used by row 186, key vtal. Despite the similar purpose it shares nothing with kEnumAlignment, so
// an entry added there does not show up here.
extern const Core_enum_value kEnumVerticalAlign[];
// Used by row 194, key miha. It is one of two MIDI rows with a list, the other being miop in row
// 197; the remaining mi rows hold numbers or, for misn, a Bool.
extern const Core_enum_value kEnumMIDIHairpinCommand[];
// Used by row 197, key miop. The numbers that go with it are limited in their own rows: channel 1
// to 16, program 1 to 128 and controller 1 to 121. Those limits live in the table, not in this
// list.
extern const Core_enum_value kEnumMIDIOpcode[];
// Shared by row 212 (smfc) and row 521 (cnst, the stem on the centre line). The rows are over 300
// ids apart, so the second user is easily missed when an entry changes.
extern const Core_enum_value kEnumForcedStem[];
// Used by row 214, key vctm. Row 42, vcsn, starts with the same two letters but is a UInt8 list
// without enumerated values, so the prefix says nothing about the type.
extern const Core_enum_value kEnumVoiceStemMode[];
// Used by row 220, key artc. Its placement is described by two further lists, arpl in row 305 and
// arsd in row 306, and the offsets by floats from -1000 to 1000 in rows 307 and 308.
extern const Core_enum_value kEnumArticulation[];
// Used by row 221, key ntmk. Row 78, ntsk, differs only in the third byte, 0x6D against 0x73, and
// is a scaling factor from 0.01 to 10, so the wrong key would select a float.
extern const Core_enum_value kEnumNoteMarking[];
// Used by row 224, key dyna. The row after it, dytw, is a Float without limits and without a list;
// the pair divides into a named value here and a number there.
extern const Core_enum_value kEnumDynamic[];
// Used by row 230, key pgmd. The page width pgwd in row 63 is one byte away, 0x6D against 0x77 in
// third place, and is a Float from 0 to 10000.
extern const Core_enum_value kEnumPageMode[];
// Used by row 231, key sore. The four letters are the initials and middle of the property name,
// not a word; the comment at the end of the row shows them as they appear in files.
extern const Core_enum_value kEnumStartOrEnd[];
// Used by row 263, key atio. The key does not begin like the name Into outof, so search the table
// by id or by this list rather than by guessed letters. Row 267, atps, has the same first two
// letters and another list.
extern const Core_enum_value kEnumIntoOutof[];
// Used by row 281, key sctp. Three rows in a row, 281 to 283, describe transposition, and each has
// its own list; nothing here keeps those lists alike.
extern const Core_enum_value kEnumScoreTransposition[];
// Used by row 282, key chtp. Against shtp in row 283 only the first byte differs, 0x63 against
// 0x73, and both are Enum rows, so a swapped key would pass unnoticed by type.
extern const Core_enum_value kEnumChordTransposition[];
// Used by row 283, key shtp. Against sctp in row 281 only the second byte differs, 0x68 against
// 0x63. Keys have to stay distinct over the whole table, as a lookup by key yields a single id.
extern const Core_enum_value kEnumShowTransposition[];
// Used by row 287, key chfv. Root and bass of a chord, rows 284 and 286, point to kEnumTonic
// instead, and the label in row 285 is free text, so a chord is spread over several kinds of
// value.
extern const Core_enum_value kEnumChordFlavor[];
// Used by row 288, key chdo. The name is a plural, yet the type is a single Enum and the sixth
// column is 0, so a packet holds one choice. The list-valued neighbour is chsp in row 289.
extern const Core_enum_value kEnumChordDisplayOptions[];
// Used by row 291, key msrp. The last row of the table, 611 with key msgp, differs in the third
// byte, 0x72 against 0x67, and holds a UInt16.
extern const Core_enum_value kEnumMeasureRepeat[];
// Used by row 292, key extp. Row 296, extx, is a String and differs in the last byte only, 0x70
// against 0x78. Most of the other ex rows are text as well, so check the type before copying one.
extern const Core_enum_value kEnumExpressionCompat[];
// Used by row 305, key arpl. The arpeggio in row 441, arpg, differs in the last byte, 0x6C against
// 0x67, and both are Enum rows with different lists.
extern const Core_enum_value kEnumArticulationPlace[];
// Used by row 306, key arsd. It is not the list behind Staff side in row 267, nor the one behind
// Tuplet side in row 534; each of these keeps its own set of sides.
extern const Core_enum_value kEnumArticulationSide[];
// Shared by row 310 (fcbk) and row 311 (fcbr), whose name carries DEPR. The older row still has a
// 0 in the seventh column, unlike rows 579 to 596, so its values go on depending on this list.
extern const Core_enum_value kEnumForceBreak[];
// Used by row 329, key mktp. Row 30, mark, is a UInt32 of its own and has no list. Row 527, pktp,
// differs from this key in the first byte only, 0x6D against 0x70.
extern const Core_enum_value kEnumMarkerType[];
// Used by row 333, key shsy. Show system breaks in row 445 has the close key shsb, 0x79 against
// 0x62 in the last byte, and a different list.
extern const Core_enum_value kEnumShowOnSystem[];
// Used by row 335, key plch, whose last two letters do not come from the name. Since the key is
// what the XML form writes, it has to stay as it is even where it reads oddly.
extern const Core_enum_value kEnumPlaybackLink[];
// Used by row 340, key pttp. Part type in row 145 is a different property with a different list,
// so a new kind of part may need a decision on which of the two it belongs to.
extern const Core_enum_value kEnumPartSetupType[];
// Used by row 341, key tbsm. Row 258, tbsh, differs in the last byte, 0x6D against 0x68, and is a
// list of UInt8 values, so its sixth column is 1 where this one's is 0.
extern const Core_enum_value kEnumTabStems[];
// Used by row 342, key swbk. The groups themselves are UInt16 numbers in rows such as bkgp and
// bcgp; this list supplies only the display choice.
extern const Core_enum_value kEnumShowBrackets[];
// Used by row 343, key swbr. Only the last byte separates it from swbk in the row before, 0x72
// against 0x6B, and both are Enum rows, so compare the pointer in the last column after any edit.
extern const Core_enum_value kEnumShowBarlines[];
// Used by row 350, key hpdr. The remaining hairpin rows from 347 to 353 are floats, apart from the
// Bool hptx in row 351, and describe size and position instead of a choice.
extern const Core_enum_value kEnumHairpinDirection[];
// Used by row 357, key txbo. Thickness and padding of the same border are tbtk and tbpd, which
// begin like the tablature keys tbsm and tbsh; the prefix tb does not tell the two subjects apart.
extern const Core_enum_value kEnumTextBorder[];
// Used by row 372, key rptp. How often something repeats is a number from 1 to 100 in row 304,
// rpnm, so a repeat count does not belong among these entries.
extern const Core_enum_value kEnumRepeatType[];
// Used by row 375, key kbsp. The keys kbsh, kbsl, kbsn and kbst share its first three letters and
// are all Bool, so this is the one of the five that carries a list.
extern const Core_enum_value kEnumKeyboardSymbol[];
// Used by row 376, key kbdr. The modifiers beside it, shift, alt and the command or control key in
// rows 377 to 379, are separate Bool rows, so combinations need no entries here.
extern const Core_enum_value kEnumKeyboardDir[];
// Used by row 395, key imgg. Brightness and contrast, imbr in row 493 and imcn in row 494, stand
// almost a hundred ids further on and are floats from -1 to 1.
extern const Core_enum_value kEnumGammaType[];
// Used by row 406, key uiot. It is the only Enum among rows 396 to 417, the block whose keys all
// start with ui; the rest of that block is text, floats, float lists and Bools.
extern const Core_enum_value kEnumUIObjectType[];
// Used by row 418, key sldr. The keys slpt, slsp and slep also begin with sl but belong to slurs
// and hold float lists, so the prefix is no guide to slides.
extern const Core_enum_value kEnumSlideDirection[];
// Used by row 419, key gteq. The tie variant gttq in row 431 differs in the third byte, 0x65
// against 0x74. Both rows are of type Enum, and a mix-up would show only in the list that is
// consulted.
extern const Core_enum_value kEnumGuitarTechnique[];
// Used by row 513, key lnty. Hook and type of a line are chosen separately, so an entry here does
// not have to be repeated for each hook.
extern const Core_enum_value kEnumLineType[];
// Used by row 514, key lnhk. The length in row 515 has the same halves in the other order, hkln:
// 0x6C6E686B against 0x686B6C6E. That row is a Float from 0 to 100, so the order of the bytes
// decides between list and number.
extern const Core_enum_value kEnumLineHook[];
// Used by row 431, key gttq. The declarations do not follow the ids, as this one comes after those
// for rows 513 and 514. Their order has no effect; the pointer in the row makes the connection.
extern const Core_enum_value kEnumGuitarTieTechnique[];
// Used by row 436, key swdv. The amount is kept apart in row 437, swpc, a Float from 0.5 to 95, so
// this list has to name the division alone.
extern const Core_enum_value kEnumSwingDivision[];
// Used by row 440, key flow. Here the key is a plain word and the full name is Flow direction,
// which the XML form writes beside it in the name attribute.
extern const Core_enum_value kEnumFlowDirection[];
// Used by row 441, key arpg. Other keys beginning with ar, such as artc, arpl and arsd, describe
// articulations, so this row is the exception under that prefix.
extern const Core_enum_value kEnumArpeggio[];
// Used by row 442, key octv. Octaves are also stored as numbers from 0 to 10 in rows 170 and 171;
// those rows have no list and are not affected by a change here.
extern const Core_enum_value kEnumOctaveType[];
// Used by row 444, key shsm. It differs from shlm in row 465 in the third byte alone, 0x73 against
// 0x6C, and that row is an Enum with another list.
extern const Core_enum_value kEnumShowSummaryChords[];
// Used by row 445, key shsb. Forcing a break is a separate matter with its own list in rows 310
// and 311; this one concerns whether breaks are shown.
extern const Core_enum_value kEnumShowSystemBreaks[];
// Used by row 452, key ipgn. The names to match on import are a String in row 451, ipnm, and the
// program numbers a UInt8 list from 1 to 128 in row 446.
extern const Core_enum_value kEnumImportGenre[];
// Used by row 453, key ornm. The accidental that may go with it is a property of its own in the
// next row, so the entries here need not exist once per accidental.
extern const Core_enum_value kEnumOrnament[];
// Used by row 454, key orac. It is independent of the note accidentals in row 265, cnac, which are
// kept as a UInt8 list without a list of names.
extern const Core_enum_value kEnumOrnamentAccidental[];
// Used by row 455, key rpcm. It shares two letters with the repeat rows rpnm and rptp without
// being one of them, so a search for keys starting with rp finds both subjects.
extern const Core_enum_value kEnumReplayCommand[];
// Used by row 461, key tcht. Row 487, tcet, is a Bool one byte away, 0x68 against 0x65 in third
// place. The size of the change is a Double from 0.1 to 10 in row 456.
extern const Core_enum_value kEnumTempoChangeType[];
// Used by row 465, key shlm. The plural in the name is no sign of a list: the type is Enum, and a
// packet therefore has one entry for this property.
extern const Core_enum_value kEnumShapeLimits[];
// Used by row 466, key trmt. The number that belongs to it follows in row 467 as trmn, a UInt8
// differing in the last byte, 0x74 against 0x6E.
extern const Core_enum_value kEnumTremoloType[];
// Used by row 473, key psun. It gives a meaning to the bare number of row 472, psdu, a Double from
// 0 to 1000, so a changed entry alters how stored durations are read.
extern const Core_enum_value kEnumPauseUnits[];
// Used by row 474, key psty. Part type in row 145 is paty, 0x73 against 0x61 in the second byte,
// and is also an Enum, so the lists are what tells the rows apart.
extern const Core_enum_value kEnumPauseType[];
// Used by row 475, key smsn. Unlike the other Show rows with a list it starts with sm, as the stem
// rows smtk, smrn and smfc do.
extern const Core_enum_value kEnumShowMeasureNum[];
// Used by row 486, key glty. Its companion glsy does not follow directly, since row 487 holds an
// unrelated Bool. Inserting a row to tidy this up would shift every later id.
extern const Core_enum_value kEnumGlissType[];
// Used by row 488, key glsy. Against glty in row 486 the third byte differs, 0x73 against 0x74.
// The curve in row 489 is a Float from -10 to 10 and needs no list.
extern const Core_enum_value kEnumGlissStyle[];
// Used by row 519, key bmsd. The stem length before it, bmst, is a Float and differs in the last
// byte, 0x64 against 0x74. Angle, length and side are thus three separate rows, 517 to 519.
extern const Core_enum_value kEnumBeamSide[];
// Used by row 527, key pktp, the first of the five Pickle rows 527 to 531. The XML form leaves out
// the data in row 531 but not this row, so a type may appear in a file without its data.
extern const Core_enum_value kEnumPickleType[];
// Used by row 528, key pkar. Version and ID in the two rows after it are plain UInt32 numbers, so
// only type and architecture depend on lists.
extern const Core_enum_value kEnumPickleArchitecture[];
// Used by row 532, key aplv. The voice rows 207 to 209 are numbers from 1 to 8 instead, so a value
// from one kind of row cannot simply be copied to the other.
extern const Core_enum_value kEnumApplyToVoice[];
// Used by row 533, key ofna, which has no visible link to the name Bracketing type. The name may
// be reworded, but a changed key would make the reader warn about the property in existing files
// and skip it.
extern const Core_enum_value kEnumBracketingType[];
// Shared by row 534 (tpsd) and row 561 (tisd, the side of a tie). Beware of tpds in row 323, which
// has the last two letters in the other order: it is the tuplet distance, a Float from 0 to 100.
extern const Core_enum_value kEnumTupletSide[];
// Used by row 541, key chsc. The ch here stands beside many chord keys; chsp in row 289, for one,
// differs in the last byte, 0x63 against 0x70, and is a UInt8 list of chord extensions.
extern const Core_enum_value kEnumChannelSource[];
// Used by row 545, key nvss. The letters do not follow the name Notation mode, so the id or this
// list is the surer way to find the row.
extern const Core_enum_value kEnumNotationMode[];
// Used by row 549, key effe. The settings of the effect are two parallel-looking rows, a UInt32
// list of keys in row 550 and a Float list of values in row 551. The table itself does not tie
// their lengths together.
extern const Core_enum_value kEnumBuiltinEffect[];
// Used by row 552, key jbty. The guitar bends in rows 433 to 435 are described by number lists and
// have no enumerated type, so this list does not apply to them.
extern const Core_enum_value kEnumJazzBendType[];
// Used by row 565, key frrt. The three frame positions after it, rows 566 to 568, are UInt32 lists
// that do not carry a rate of their own.
extern const Core_enum_value kEnumFramerate[];
// Used by row 569, key vdvs. The volume in row 571, vdvo, differs in the last byte, 0x73 against
// 0x6F, and is a Float from 0 to 2.
extern const Core_enum_value kEnumVideoStaffViews[];
// Used by row 570, key vdsd. Although it also names a side of a staff, it is separate from
// kEnumMeasnumStaffSide, so entries of the two must not be assumed to match.
extern const Core_enum_value kEnumVideoStaffSide[];
// Used by row 578, key txit, the last row before the block 579 to 596 whose seventh column is 1.
// It is in use itself, with a 0 in that column.
extern const Core_enum_value kEnumMetadataID[];
// Used by row 108, key gyid. The XML form writes this property under its key like any other; Glyph
// text in row 222 is a String and has no part in this list.
extern const Core_enum_value kEnumGlyphID[];
// Used by row 373, key uicm. It lies among the keyboard rows 374 to 387, away from the interface
// block at 396, so looking through that block alone misses it.
extern const Core_enum_value kEnumUICommand[];
// Used by row 490, key oelm. The colours next to it, sclr and fclr in rows 491 and 492, are float
// lists with limits 0 and 1 and take no list of names.
extern const Core_enum_value kEnumOutputElement[];

// A row's place is its id, so rows are never removed, inserted or reordered: dropping row 579
// would put id 580 at index 579. Row 0 stays empty because a lookup result of 0 means not found.
// The key is the four characters in byte order, so rhcn is 0x7268636E. Names go into XML
// attributes unescaped and must not contain quotes, ampersands or angle brackets. Row 595 is an
// Enum row without a list, so the last column can be null there too.
extern const Core_property_info kPropertyTable[] = {
    {},
    {1, u"Rhythmic count", kDataTypeUInt32, 0x7268636E, 4, 0, 0, 0.0, 0.0, nullptr},  // rhcn
    {2, u"Rhythmic divis", kDataTypeUInt32, 0x72686476, 4, 0, 0, 0.0, 0.0, nullptr},  // rhdv
    {3, u"Duration count", kDataTypeUInt32, 0x6475636E, 4, 0, 0, 0.0, 0.0, nullptr},  // ducn
    {4, u"Duration divis", kDataTypeUInt32, 0x64756476, 4, 0, 0, 0.0, 0.0, nullptr},  // dudv
    {5, u"Specific count", kDataTypeUInt32, 0x7370636E, 4, 0, 0, 0.0, 0.0, nullptr},  // spcn
    {6, u"Specific divis", kDataTypeUInt32, 0x73706476, 4, 0, 0, 0.0, 0.0, nullptr},  // spdv
    {7, u"Specific grace", kDataTypeUInt32, 0x73706772, 4, 0, 0, 1.0, 1000.0, nullptr},  // spgr
    {8, u"Rhythmic LCM", kDataTypeUInt32, 0x72686C63, 4, 0, 0, 0.0, 0.0, nullptr},  // rhlc
    {9, u"Beat count", kDataTypeUInt32, 0x6274636E, 4, 0, 0, 0.0, 0.0, nullptr},  // btcn
    {10, u"Beat divis", kDataTypeUInt32, 0x62746476, 4, 0, 0, 0.0, 0.0, nullptr},  // btdv
    {11, u"Rhythmic total", kDataTypeUInt32, 0x7268746C, 4, 0, 0, 0.0, 0.0, nullptr},  // rhtl
    {12, u"Rhythmic voice totals", kDataTypeUInt32List, 0x72687473, 4, 1, 0, 0.0, 0.0, nullptr},  // rhts
    {13, u"Non resting item count", kDataTypeUInt32, 0x6E726963, 4, 0, 0, 0.0, 0.0, nullptr},  // nric
    {14, u"Non resting hidden item count", kDataTypeUInt32, 0x6E726863, 4, 0, 0, 0.0, 0.0, nullptr},  // nrhc
    {15, u"Rhythmic bound", kDataTypeUInt32, 0x7268626E, 4, 0, 0, 0.0, 0.0, nullptr},  // rhbn
    {16, u"Rhythmic duration", kDataTypeUInt32, 0x72686475, 4, 0, 0, 0.0, 0.0, nullptr},  // rhdu
    {17, u"Meter counts", kDataTypeUInt32List, 0x6D74636E, 4, 1, 0, 0.0, 0.0, nullptr},  // mtcn
    {18, u"Meter divisors", kDataTypeUInt32List, 0x6D746476, 4, 1, 0, 0.0, 0.0, nullptr},  // mtdv
    {19, u"Meter beaming counts", kDataTypeUInt32List, 0x6D746263, 4, 1, 0, 0.0, 0.0, nullptr},  // mtbc
    {20, u"Meter beaming divisors", kDataTypeUInt32List, 0x6D746264, 4, 1, 0, 0.0, 0.0, nullptr},  // mtbd
    {21, u"Tuplet fits", kDataTypeUInt32, 0x74706674, 4, 0, 0, 0.0, 0.0, nullptr},  // tpft
    {22, u"Tuplet into", kDataTypeUInt32, 0x74706E74, 4, 0, 0, 0.0, 0.0, nullptr},  // tpnt
    {23, u"Tupletgrp count", kDataTypeUInt32, 0x74706763, 4, 0, 0, 0.0, 0.0, nullptr},  // tpgc
    {24, u"Tupletgrp divis", kDataTypeUInt32, 0x74706764, 4, 0, 0, 0.0, 0.0, nullptr},  // tpgd
    {25, u"Show tuplet ratio", kDataTypeBool, 0x73726174, 1, 0, 0, 0.0, 0.0, nullptr},  // srat
    {26, u"Grace number", kDataTypeUInt32, 0x67726E6D, 4, 0, 0, 1.0, 1000.0, nullptr},  // grnm
    {27, u"Grace group total", kDataTypeUInt32, 0x6772746C, 4, 0, 0, 0.0, 0.0, nullptr},  // grtl
    {28, u"Grace dur count", kDataTypeUInt32, 0x67726463, 4, 0, 0, 0.0, 0.0, nullptr},  // grdc
    {29, u"Grace dur divis", kDataTypeUInt32, 0x67726464, 4, 0, 0, 0.0, 0.0, nullptr},  // grdd
    {30, u"Marker", kDataTypeUInt32, 0x6D61726B, 4, 0, 0, 0.0, 0.0, nullptr},  // mark
    {31, u"Marker width", kDataTypeFloat, 0x6D776474, 4, 0, 0, 0.0, 0.0, nullptr},  // mwdt
    {32, u"Score objnum", kDataTypeUInt32, 0x73636A6E, 4, 0, 0, 0.0, 0.0, nullptr},  // scjn
    {33, u"Box objnum", kDataTypeUInt16, 0x62786A6E, 2, 0, 0, 0.0, 0.0, nullptr},  // bxjn
    {34, u"Region ID", kDataTypeUInt16, 0x72676964, 2, 0, 0, 0.0, 0.0, nullptr},  // rgid
    {35, u"Beats per min", kDataTypeDouble, 0x6274706D, 8, 0, 0, 1.0, 2000.0, nullptr},  // btpm
    {36, u"Measure number", kDataTypeUInt32, 0x6D736E6F, 4, 0, 0, 0.0, 0.0, nullptr},  // msno
    {37, u"Numbering section", kDataTypeUInt32, 0x6E6D7363, 4, 0, 0, 0.0, 0.0, nullptr},  // nmsc
    {38, u"Numbering start", kDataTypeUInt32, 0x6E6D7374, 4, 0, 0, 0.0, 0.0, nullptr},  // nmst
    {39, u"Pitches", kDataTypeUInt16List, 0x70697468, 2, 1, 0, 0.0, 0.0, nullptr},  // pith
    {40, u"Attached pitch", kDataTypeUInt16, 0x61706368, 2, 0, 0, 0.0, 0.0, nullptr},  // apch
    {41, u"Attached pitches", kDataTypeUInt16List, 0x61706373, 2, 1, 0, 0.0, 0.0, nullptr},  // apcs
    {42, u"Voices seen", kDataTypeUInt8List, 0x7663736E, 1, 1, 0, 0.0, 0.0, nullptr},  // vcsn
    {43, u"Bracket group", kDataTypeUInt16, 0x626B6770, 2, 0, 0, 0.0, 0.0, nullptr},  // bkgp
    {44, u"Brace group", kDataTypeUInt16, 0x62636770, 2, 0, 0, 0.0, 0.0, nullptr},  // bcgp
    {45, u"Barline group", kDataTypeUInt16, 0x63686770, 2, 0, 0, 0.0, 0.0, nullptr},  // chgp
    {46, u"Tempo group", kDataTypeUInt16, 0x74706770, 2, 0, 0, 0.0, 0.0, nullptr},  // tpgp
    {47, u"Amount", kDataTypeInt32, 0x616D6E74, 4, 0, 0, 0.0, 0.0, nullptr},  // amnt
    {48, u"Cache items", kDataTypeAtdList, 0x63636974, 1, 1, 0, 0.0, 0.0, nullptr},  // ccit
    {49, u"Clef type", kDataTypeEnum, 0x63666366, 2, 0, 0, 0.0, 0.0, kEnumClefType},  // cfcf
    {50, u"Envelope points", kDataTypeInt32List, 0x65767074, 4, 1, 0, 0.0, 0.0, nullptr},  // evpt
    {51, u"File version", kDataTypeUInt32, 0x66667672, 4, 0, 0, 0.0, 0.0, nullptr},  // ffvr
    {52, u"File creation", kDataTypeUInt32, 0x66666372, 4, 0, 0, 0.0, 0.0, nullptr},  // ffcr
    {53, u"Font family", kDataTypeString, 0x666E6663, 2, 1, 0, 0.0, 0.0, nullptr},  // fnfc
    {54, u"Font variant", kDataTypeString, 0x666E7672, 2, 1, 0, 0.0, 0.0, nullptr},  // fnvr
    {55, u"Font size", kDataTypeFloat, 0x666E737A, 4, 0, 0, 1.0, 500.0, nullptr},  // fnsz
    {56, u"Font bold old", kDataTypeBool, 0x666E626C, 1, 0, 0, 0.0, 0.0, nullptr},  // fnbl
    {57, u"Font italic old", kDataTypeBool, 0x666E6974, 1, 0, 0, 0.0, 0.0, nullptr},  // fnit
    {58, u"Font will scale", kDataTypeBool, 0x666E7363, 1, 0, 0, 0.0, 0.0, nullptr},  // fnsc
    {59, u"Hidden", kDataTypeBool, 0x6864646E, 1, 0, 0, 0.0, 0.0, nullptr},  // hddn
    {60, u"Looseness", kDataTypeFloat, 0x6C6F6F73, 4, 0, 0, 0.0, 0.99, nullptr},  // loos
    {61, u"Number of staff lines", kDataTypeUInt8, 0x6E6F6C6E, 1, 0, 0, 0.0, 0.0, nullptr},  // noln
    {62, u"Page height", kDataTypeFloat, 0x70676874, 4, 0, 0, 0.0, 10000.0, nullptr},  // pght
    {63, u"Page width", kDataTypeFloat, 0x70677764, 4, 0, 0, 0.0, 10000.0, nullptr},  // pgwd
    {64, u"Status", kDataTypeAtd, 0x73746174, 1, 1, 0, 0.0, 0.0, nullptr},  // stat
    {65, u"Score text", kDataTypeString, 0x74657874, 2, 1, 0, 0.0, 0.0, nullptr},  // text
    {66, u"Document title", kDataTypeString, 0x69667469, 2, 1, 0, 0.0, 0.0, nullptr},  // ifti
    {67, u"Document subtitle", kDataTypeString, 0x69667362, 2, 1, 0, 0.0, 0.0, nullptr},  // ifsb
    {68, u"Document credit", kDataTypeString, 0x69666372, 2, 1, 0, 0.0, 0.0, nullptr},  // ifcr
    {69, u"Document rights", kDataTypeString, 0x69667267, 2, 1, 0, 0.0, 0.0, nullptr},  // ifrg
    {70, u"First page margin", kDataTypeFloat, 0x6670746D, 4, 0, 0, 0.0, 10000.0, nullptr},  // fptm
    {71, u"Right margin", kDataTypeFloat, 0x6D677274, 4, 0, 0, 0.0, 10000.0, nullptr},  // mgrt
    {72, u"Left margin", kDataTypeFloat, 0x72746C66, 4, 0, 0, 0.0, 10000.0, nullptr},  // rtlf
    {73, u"Top margin", kDataTypeFloat, 0x6D677470, 4, 0, 0, 0.0, 10000.0, nullptr},  // mgtp
    {74, u"Bottom margin", kDataTypeFloat, 0x6D676274, 4, 0, 0, 0.0, 10000.0, nullptr},  // mgbt
    {75, u"Gutter margin", kDataTypeFloat, 0x6D676774, 4, 0, 0, 0.0, 10000.0, nullptr},  // mggt
    {76, u"Gutter start side", kDataTypeEnum, 0x6D677364, 2, 0, 0, 0.0, 0.0, kEnumGutterStartSide},  // mgsd
    {77, u"Staff type", kDataTypeEnum, 0x73667479, 2, 0, 0, 0.0, 0.0, kEnumStaffType},  // sfty
    {78, u"Notation scaling", kDataTypeFloat, 0x6E74736B, 4, 0, 0, 0.01, 10.0, nullptr},  // ntsk
    {79, u"Staff scaling", kDataTypeFloat, 0x7366736B, 4, 0, 0, 0.01, 10.0, nullptr},  // sfsk
    {80, u"System spacing", kDataTypeFloat, 0x73797370, 4, 0, 0, 0.0, 1000.0, nullptr},  // sysp
    {81, u"Space height", kDataTypeFloat, 0x73706874, 4, 0, 0, 1.0, 100.0, nullptr},  // spht
    {82, u"Screen view factor", kDataTypeFloat, 0x73766663, 4, 0, 0, 0.25, 10.0, nullptr},  // svfc
    {83, u"Tab space height", kDataTypeFloat, 0x74706874, 4, 0, 0, 1.0, 100.0, nullptr},  // tpht
    {84, u"Path units", kDataTypeEnum, 0x7068756E, 2, 0, 0, 0.0, 0.0, kEnumPathUnits},  // phun
    {85, u"Stroke thickness", kDataTypeFloat, 0x736B746B, 4, 0, 0, 0.1, 100.0, nullptr},  // sktk
    {86, u"Path 1 type", kDataTypeEnum, 0x70317479, 2, 0, 0, 0.0, 0.0, kEnumPath1Type},  // p1ty
    {87, u"Path 1 data", kDataTypeFloatList, 0x70316474, 4, 1, 0, 0.0, 0.0, nullptr},  // p1dt
    {88, u"Path 2 type", kDataTypeEnum, 0x70327479, 2, 0, 0, 0.0, 0.0, kEnumPath1Type},  // p2ty
    {89, u"Path 2 data", kDataTypeFloatList, 0x70326474, 4, 1, 0, 0.0, 0.0, nullptr},  // p2dt
    {90, u"Path 3 type", kDataTypeEnum, 0x70337479, 2, 0, 0, 0.0, 0.0, kEnumPath1Type},  // p3ty
    {91, u"Path 3 data", kDataTypeFloatList, 0x70336474, 4, 1, 0, 0.0, 0.0, nullptr},  // p3dt
    {92, u"Path stroke color", kDataTypeFloatList, 0x7074736B, 4, 1, 0, 0.0, 0.0, nullptr},  // ptsk
    {93, u"Path fill color", kDataTypeFloatList, 0x7074666B, 4, 1, 0, 0.0, 0.0, nullptr},  // ptfk
    {94, u"Staff distance", kDataTypeFloat, 0x73666473, 4, 0, 0, -1000.0, 1000.0, nullptr},  // sfds
    {95, u"Horizontal offset", kDataTypeFloat, 0x687A6473, 4, 0, 0, -1000.0, 1000.0, nullptr},  // hzds
    {96, u"Clef staff pos", kDataTypeInt8, 0x6366706F, 1, 0, 0, 0.0, 0.0, nullptr},  // cfpo
    {97, u"Clef offset", kDataTypeInt8, 0x63666F66, 1, 0, 0, 0.0, 0.0, nullptr},  // cfof
    {98, u"Measure numbering", kDataTypeEnum, 0x6D6E6D6E, 2, 0, 0, 0.0, 0.0, kEnumMeasureNumbering},  // mnmn
    {99, u"Measnum staff side", kDataTypeEnum, 0x6D6E706F, 2, 0, 0, 0.0, 0.0, kEnumMeasnumStaffSide},  // mnpo
    {100, u"Measnum offset", kDataTypeFloat, 0x6D6E6F66, 4, 0, 0, -1000.0, 1000.0, nullptr},  // mnof
    {101, u"Left extent", kDataTypeFloat, 0x6C746578, 4, 0, 0, 0.0, 10000.0, nullptr},  // ltex
    {102, u"Left extent spaces", kDataTypeFloat, 0x6C657873, 4, 0, 0, 0.0, 0.0, nullptr},  // lexs
    {103, u"Right extent", kDataTypeFloat, 0x72746578, 4, 0, 0, 0.0, 10000.0, nullptr},  // rtex
    {104, u"Meas start space", kDataTypeFloat, 0x6D737373, 4, 0, 0, 0.0, 10000.0, nullptr},  // msss
    {105, u"Meas end space", kDataTypeFloat, 0x6D736573, 4, 0, 0, 0.0, 10000.0, nullptr},  // mses
    {106, u"System start space", kDataTypeFloat, 0x73797373, 4, 0, 0, 0.0, 10000.0, nullptr},  // syss
    {107, u"Spacing table", kDataTypeFloatList, 0x73707462, 4, 1, 0, 0.0, 0.0, nullptr},  // sptb
    {108, u"Glyph ID", kDataTypeEnum, 0x67796964, 2, 0, 0, 0.0, 0.0, kEnumGlyphID},  // gyid
    {109, u"X offset", kDataTypeFloat, 0x786F6666, 4, 0, 0, 0.0, 0.0, nullptr},  // xoff
    {110, u"Y offset", kDataTypeFloat, 0x796F6666, 4, 0, 0, 0.0, 0.0, nullptr},  // yoff
    {111, u"Glyphset ID", kDataTypeEnum, 0x67797374, 2, 0, 0, 0.0, 0.0, kEnumGlyphsetID},  // gyst
    {112, u"X to center", kDataTypeFloat, 0x7832636E, 4, 0, 0, 0.0, 0.0, nullptr},  // x2cn
    {113, u"X to right", kDataTypeFloat, 0x78327274, 4, 0, 0, 0.0, 0.0, nullptr},  // x2rt
    {114, u"X to tucked", kDataTypeFloat, 0x7832746B, 4, 0, 0, 0.0, 0.0, nullptr},  // x2tk
    {115, u"Show on staffs", kDataTypeEnum, 0x73687366, 2, 0, 0, 0.0, 0.0, kEnumShowOnStaffs},  // shsf
    {116, u"Delta edit wrapper", kDataTypeBool, 0x646C7772, 1, 0, 0, 0.0, 0.0, nullptr},  // dlwr
    {117, u"Delta edit header", kDataTypeBool, 0x646C6864, 1, 0, 0, 0.0, 0.0, nullptr},  // dlhd
    {118, u"Delta edit metapart", kDataTypeBool, 0x646C6D74, 1, 0, 0, 0.0, 0.0, nullptr},  // dlmt
    {119, u"Delta edit part", kDataTypeUInt32, 0x646C7061, 4, 0, 0, 0.0, 0.0, nullptr},  // dlpa
    {120, u"Delta edit part tm", kDataTypeUInt32, 0x646C7074, 4, 0, 0, 0.0, 0.0, nullptr},  // dlpt
    {121, u"Delta add part", kDataTypeUInt32, 0x646C6170, 4, 0, 0, 0.0, 0.0, nullptr},  // dlap
    {122, u"Delta delete part", kDataTypeUInt32, 0x646C6470, 4, 0, 0, 0.0, 0.0, nullptr},  // dldp
    {123, u"Delta move", kDataTypeUInt32, 0x646C6D76, 4, 0, 0, 0.0, 0.0, nullptr},  // dlmv
    {124, u"Delta delete", kDataTypeUInt32, 0x646C646C, 4, 0, 0, 0.0, 0.0, nullptr},  // dldl
    {125, u"Delta propset", kDataTypeUInt32, 0x646C7073, 4, 0, 0, 0.0, 0.0, nullptr},  // dlps
    {126, u"Delta propdel", kDataTypeUInt32, 0x646C7064, 4, 0, 0, 0.0, 0.0, nullptr},  // dlpd
    {127, u"Alignment", kDataTypeEnum, 0x616C676E, 2, 0, 0, 0.0, 0.0, kEnumAlignment},  // algn
    {128, u"Vert anchor", kDataTypeEnum, 0x7674616E, 2, 0, 0, 0.0, 0.0, kEnumVertAnchor},  // vtan
    {129, u"Horz anchor", kDataTypeEnum, 0x687A616E, 2, 0, 0, 0.0, 0.0, kEnumHorzAnchor},  // hzan
    {130, u"Show on pages", kDataTypeEnum, 0x73777067, 2, 0, 0, 0.0, 0.0, kEnumShowOnPages},  // swpg
    {131, u"Show on first", kDataTypeEnum, 0x73776673, 2, 0, 0, 0.0, 0.0, kEnumShowOnFirst},  // swfs
    {132, u"Margin left", kDataTypeFloat, 0x6D726C66, 4, 0, 0, 0.0, 10000.0, nullptr},  // mrlf
    {133, u"Margin right", kDataTypeFloat, 0x6D727274, 4, 0, 0, 0.0, 10000.0, nullptr},  // mrrt
    {134, u"Margin top", kDataTypeFloat, 0x6D727470, 4, 0, 0, 0.0, 10000.0, nullptr},  // mrtp
    {135, u"Margin bottom", kDataTypeFloat, 0x6D726274, 4, 0, 0, 0.0, 10000.0, nullptr},  // mrbt
    {136, u"Padding left", kDataTypeFloat, 0x70646C66, 4, 0, 0, 0.0, 10000.0, nullptr},  // pdlf
    {137, u"Padding right", kDataTypeFloat, 0x70647274, 4, 0, 0, 0.0, 10000.0, nullptr},  // pdrt
    {138, u"Padding top", kDataTypeFloat, 0x70647470, 4, 0, 0, 0.0, 10000.0, nullptr},  // pdtp
    {139, u"Padding bottom", kDataTypeFloat, 0x70646274, 4, 0, 0, 0.0, 10000.0, nullptr},  // pdbt
    {140, u"Padding horizontal", kDataTypeFloat, 0x7064687A, 4, 0, 0, 0.0, 10000.0, nullptr},  // pdhz
    {141, u"Padding vertical", kDataTypeFloat, 0x70647674, 4, 0, 0, 0.0, 10000.0, nullptr},  // pdvt
    {142, u"Part name", kDataTypeString, 0x70616E6D, 2, 1, 0, 0.0, 0.0, nullptr},  // panm
    {143, u"Part abbr", kDataTypeString, 0x70616162, 2, 1, 0, 0.0, 0.0, nullptr},  // paab
    {144, u"Part is named", kDataTypeBool, 0x70616E64, 1, 0, 0, 0.0, 0.0, nullptr},  // pand
    {145, u"Part type", kDataTypeEnum, 0x70617479, 2, 0, 0, 0.0, 0.0, kEnumPartType},  // paty
    {146, u"Systitle first", kDataTypeEnum, 0x73797466, 2, 0, 0, 0.0, 0.0, kEnumSystitleFirst},  // sytf
    {147, u"Systitle following", kDataTypeEnum, 0x73797464, 2, 0, 0, 0.0, 0.0, kEnumSystitleFirst},  // sytd
    {148, u"Systitle measure", kDataTypeEnum, 0x7379746D, 2, 0, 0, 0.0, 0.0, kEnumSystitleFirst},  // sytm
    {149, u"Tonic", kDataTypeEnum, 0x746E746E, 2, 0, 0, 0.0, 0.0, kEnumTonic},  // tntn
    {150, u"Tonic mode", kDataTypeEnum, 0x746E6D64, 2, 0, 0, 0.0, 0.0, kEnumTonicMode},  // tnmd
    {151, u"Hide end of system courtesy", kDataTypeBool, 0x68646373, 1, 0, 0, 0.0, 0.0, nullptr},  // hdcs
    {152, u"Is page numbering", kDataTypeBool, 0x6E6D7067, 1, 0, 0, 0.0, 0.0, nullptr},  // nmpg
    {153, u"Is text edited", kDataTypeBool, 0x74786564, 1, 0, 0, 0.0, 0.0, nullptr},  // txed
    {154, u"Storage format", kDataTypeEnum, 0x7374666D, 2, 0, 0, 0.0, 0.0, kEnumStorageFormat},  // stfm
    {155, u"Barline thickness", kDataTypeFloat, 0x626C746B, 4, 0, 0, 0.0, 100.0, nullptr},  // bltk
    {156, u"Staffline thickness", kDataTypeFloat, 0x7366746B, 4, 0, 0, 0.0, 100.0, nullptr},  // sftk
    {157, u"Tabline thickness", kDataTypeFloat, 0x746C746B, 4, 0, 0, 0.0, 100.0, nullptr},  // tltk
    {158, u"Thickline thickness", kDataTypeFloat, 0x7468746B, 4, 0, 0, 0.0, 100.0, nullptr},  // thtk
    {159, u"Thickline gap", kDataTypeFloat, 0x74686770, 4, 0, 0, 0.0, 100.0, nullptr},  // thgp
    {160, u"Repeat dot gap", kDataTypeFloat, 0x72646770, 4, 0, 0, 0.0, 100.0, nullptr},  // rdgp
    {161, u"Repeat dot thickness", kDataTypeFloat, 0x7264746B, 4, 0, 0, 0.0, 100.0, nullptr},  // rdtk
    {162, u"Ending thickness", kDataTypeFloat, 0x6567746B, 4, 0, 0, 0.0, 100.0, nullptr},  // egtk
    {163, u"Stem thickness", kDataTypeFloat, 0x736D746B, 4, 0, 0, 0.0, 100.0, nullptr},  // smtk
    {164, u"Bend thickness", kDataTypeFloat, 0x74627468, 4, 0, 0, 0.0, 100.0, nullptr},  // tbth
    {165, u"Slide thickness", kDataTypeFloat, 0x74737468, 4, 0, 0, 0.0, 100.0, nullptr},  // tsth
    {166, u"Stem rounded", kDataTypeBool, 0x736D726E, 1, 0, 0, 0.0, 0.0, nullptr},  // smrn
    {167, u"Y to stem", kDataTypeFloat, 0x7932736D, 4, 0, 0, 0.0, 0.0, nullptr},  // y2sm
    {168, u"Sounding pitch", kDataTypeEnum, 0x736E7472, 2, 0, 0, 0.0, 0.0, kEnumTonic},  // sntr
    {169, u"Sounding direction", kDataTypeEnum, 0x736E6472, 2, 0, 0, 0.0, 0.0, kEnumSoundingDirection},  // sndr
    {170, u"Sounding octave", kDataTypeUInt8, 0x736E3876, 1, 0, 0, 0.0, 10.0, nullptr},  // sn8v
    {171, u"Sounding c octave", kDataTypeUInt8, 0x736E3863, 1, 0, 0, 0.0, 10.0, nullptr},  // sn8c
    {172, u"Ledger line left", kDataTypeFloat, 0x6C676C66, 4, 0, 0, 0.0, 0.0, nullptr},  // lglf
    {173, u"Ledger line right", kDataTypeFloat, 0x6C677274, 4, 0, 0, 0.0, 0.0, nullptr},  // lgrt
    {174, u"Dot X from note", kDataTypeFloat, 0x6474786E, 4, 0, 0, 0.0, 0.0, nullptr},  // dtxn
    {175, u"Dot X from dot", kDataTypeFloat, 0x64747864, 4, 0, 0, 0.0, 0.0, nullptr},  // dtxd
    {176, u"Dot Y from line", kDataTypeFloat, 0x6474796C, 4, 0, 0, 0.0, 0.0, nullptr},  // dtyl
    {177, u"Dot Y from space", kDataTypeFloat, 0x64747973, 4, 0, 0, 0.0, 0.0, nullptr},  // dtys
    {178, u"Dot diameter", kDataTypeFloat, 0x64746469, 4, 0, 0, 0.0, 0.0, nullptr},  // dtdi
    {179, u"Default looseness", kDataTypeFloat, 0x64666C6F, 4, 0, 0, 0.0, 0.99, nullptr},  // dflo
    {180, u"Style ID", kDataTypeEnum, 0x73796964, 2, 0, 0, 0.0, 0.0, kEnumStyleID},  // syid
    {181, u"Above extent", kDataTypeFloat, 0x61626578, 4, 0, 0, 0.0, 10000.0, nullptr},  // abex
    {182, u"Below extent", kDataTypeFloat, 0x626C6578, 4, 0, 0, 0.0, 10000.0, nullptr},  // blex
    {183, u"Staff bounds pad", kDataTypeFloat, 0x73667064, 4, 0, 0, 0.0, 10000.0, nullptr},  // sfpd
    {184, u"Min spaces above", kDataTypeFloat, 0x6D736162, 4, 0, 0, 0.0, 100.0, nullptr},  // msab
    {185, u"Min spaces below", kDataTypeFloat, 0x6D73626C, 4, 0, 0, 0.0, 100.0, nullptr},  // msbl
    {186, u"Vertical align", kDataTypeEnum, 0x7674616C, 2, 0, 0, 0.0, 0.0, kEnumVerticalAlign},  // vtal
    {187, u"Index", kDataTypeUInt8, 0x696E6478, 1, 0, 0, 0.0, 0.0, nullptr},  // indx
    {188, u"MIDI bus", kDataTypeUInt32, 0x6D696273, 4, 0, 0, 0.0, 254.0, nullptr},  // mibs
    {189, u"MIDI channel", kDataTypeUInt8, 0x6D696368, 1, 0, 0, 1.0, 16.0, nullptr},  // mich
    {190, u"MIDI bank MSB", kDataTypeUInt8, 0x6D696B31, 1, 0, 0, 0.0, 127.0, nullptr},  // mik1
    {191, u"MIDI bank LSB", kDataTypeUInt8, 0x6D696B32, 1, 0, 0, 0.0, 127.0, nullptr},  // mik2
    {192, u"MIDI program", kDataTypeUInt8, 0x6D697072, 1, 0, 0, 1.0, 128.0, nullptr},  // mipr
    {193, u"Send MIDI program", kDataTypeBool, 0x6D69736E, 1, 0, 0, 0.0, 0.0, nullptr},  // misn
    {194, u"MIDI hairpin command", kDataTypeEnum, 0x6D696861, 2, 0, 0, 0.0, 0.0, kEnumMIDIHairpinCommand},  // miha
    {195, u"MIDI CC", kDataTypeUInt8, 0x6D696363, 1, 0, 0, 1.0, 121.0, nullptr},  // micc
    {196, u"MIDI value", kDataTypeUInt16, 0x6D69766C, 2, 0, 0, 0.0, 0.0, nullptr},  // mivl
    {197, u"MIDI opcode", kDataTypeEnum, 0x6D696F70, 2, 0, 0, 0.0, 0.0, kEnumMIDIOpcode},  // miop
    {198, u"OSC address", kDataTypeString, 0x6F736361, 2, 1, 0, 0.0, 0.0, nullptr},  // osca
    {199, u"Beam thickness", kDataTypeFloat, 0x626D746B, 4, 0, 0, 0.0, 100.0, nullptr},  // bmtk
    {200, u"Beam spacing", kDataTypeFloat, 0x626D7370, 4, 0, 0, 0.0, 100.0, nullptr},  // bmsp
    {201, u"View hint height", kDataTypeFloat, 0x76686874, 4, 0, 0, 0.0, 1000000.0, nullptr},  // vhht
    {202, u"View hint width", kDataTypeFloat, 0x76687764, 4, 0, 0, 0.0, 1000000.0, nullptr},  // vhwd
    {203, u"Trim measure width", kDataTypeBool, 0x74727764, 1, 0, 0, 0.0, 0.0, nullptr},  // trwd
    {204, u"Show circles in tab", kDataTypeBool, 0x73636974, 1, 0, 0, 0.0, 0.0, nullptr},  // scit
    {205, u"System indent", kDataTypeFloat, 0x7379696E, 4, 0, 0, -10000.0, 10000.0, nullptr},  // syin
    {206, u"Meter as common", kDataTypeBool, 0x6D74636D, 1, 0, 0, 0.0, 0.0, nullptr},  // mtcm
    {207, u"Voice", kDataTypeUInt8, 0x766F6365, 1, 0, 0, 1.0, 8.0, nullptr},  // voce
    {208, u"Attached voice", kDataTypeUInt8, 0x61766F63, 1, 0, 0, 1.0, 8.0, nullptr},  // avoc
    {209, u"End voice", kDataTypeUInt8, 0x65766F63, 1, 0, 0, 1.0, 8.0, nullptr},  // evoc
    {210, u"Inserted Voice 1 2", kDataTypeBool, 0x69763132, 1, 0, 0, 0.0, 0.0, nullptr},  // iv12
    {211, u"Moves with voice", kDataTypeBool, 0x6D777663, 1, 0, 0, 0.0, 0.0, nullptr},  // mwvc
    {212, u"Forced stem", kDataTypeEnum, 0x736D6663, 2, 0, 0, 0.0, 0.0, kEnumForcedStem},  // smfc
    {213, u"Hide stem", kDataTypeBool, 0x6873746D, 1, 0, 0, 0.0, 0.0, nullptr},  // hstm
    {214, u"Voice stem mode", kDataTypeEnum, 0x7663746D, 2, 0, 0, 0.0, 0.0, kEnumVoiceStemMode},  // vctm
    {215, u"Allow joined stem", kDataTypeBool, 0x616C6A73, 1, 0, 0, 0.0, 0.0, nullptr},  // aljs
    {216, u"Flag extension", kDataTypeFloat, 0x66676578, 4, 0, 0, 0.0, 100.0, nullptr},  // fgex
    {217, u"Number of staffs", kDataTypeUInt8, 0x70617374, 1, 0, 0, 1.0, 4.0, nullptr},  // past
    {218, u"Staff", kDataTypeUInt8, 0x73746666, 1, 0, 0, 1.0, 4.0, nullptr},  // stff
    {219, u"Layout name", kDataTypeString, 0x6C796E6D, 2, 1, 0, 0.0, 0.0, nullptr},  // lynm
    {220, u"Articulation", kDataTypeEnum, 0x61727463, 2, 0, 0, 0.0, 0.0, kEnumArticulation},  // artc
    {221, u"Note marking", kDataTypeEnum, 0x6E746D6B, 2, 0, 0, 0.0, 0.0, kEnumNoteMarking},  // ntmk
    {222, u"Glyph text", kDataTypeString, 0x676C7478, 2, 1, 0, 0.0, 0.0, nullptr},  // gltx
    {223, u"Page text", kDataTypeString, 0x70677478, 2, 1, 0, 0.0, 0.0, nullptr},  // pgtx
    {224, u"Dynamic", kDataTypeEnum, 0x64796E61, 2, 0, 0, 0.0, 0.0, kEnumDynamic},  // dyna
    {225, u"Dynamic tweak", kDataTypeFloat, 0x64797477, 4, 0, 0, 0.0, 0.0, nullptr},  // dytw
    {226, u"Tie in pitches", kDataTypeUInt16List, 0x74696970, 2, 1, 0, 0.0, 0.0, nullptr},  // tiip
    {227, u"Tie out pitches", kDataTypeUInt16List, 0x74696F70, 2, 1, 0, 0.0, 0.0, nullptr},  // tiop
    {228, u"Tie in objnums", kDataTypeUInt32List, 0x74696A6C, 4, 1, 0, 0.0, 0.0, nullptr},  // tijl
    {229, u"Tie out objnums", kDataTypeUInt32List, 0x746F6A6C, 4, 1, 0, 0.0, 0.0, nullptr},  // tojl
    {230, u"Page mode", kDataTypeEnum, 0x70676D64, 2, 0, 0, 0.0, 0.0, kEnumPageMode},  // pgmd
    {231, u"Start or end", kDataTypeEnum, 0x736F7265, 2, 0, 0, 0.0, 0.0, kEnumStartOrEnd},  // sore
    {232, u"Phrase places", kDataTypeFloatList, 0x7068706C, 4, 1, 0, 0.0, 0.0, nullptr},  // phpl
    {233, u"Phrase amounts", kDataTypeFloatList, 0x7068616D, 4, 1, 0, 0.0, 0.0, nullptr},  // pham
    {234, u"Setup group", kDataTypeString, 0x696E6772, 2, 1, 0, 0.0, 0.0, nullptr},  // ingr
    {235, u"Alt setup group", kDataTypeString, 0x696E6732, 2, 1, 0, 0.0, 0.0, nullptr},  // ing2
    {236, u"Include in basic group", kDataTypeBool, 0x69696267, 1, 0, 0, 0.0, 0.0, nullptr},  // iibg
    {237, u"Setup denote", kDataTypeString, 0x696E6473, 2, 1, 0, 0.0, 0.0, nullptr},  // inds
    {238, u"Instrument ID", kDataTypeUInt32, 0x696E6964, 4, 0, 0, 0.0, 0.0, nullptr},  // inid
    {239, u"Track name", kDataTypeString, 0x696E6E6D, 2, 1, 0, 0.0, 0.0, nullptr},  // innm
    {240, u"Track abbr", kDataTypeString, 0x696E6162, 2, 1, 0, 0.0, 0.0, nullptr},  // inab
    {241, u"Track uuid", kDataTypeUInt8List, 0x696E7564, 1, 1, 0, 16.0, 16.0, nullptr},  // inud
    {242, u"Track solo", kDataTypeBool, 0x696E736F, 1, 0, 0, 0.0, 0.0, nullptr},  // inso
    {243, u"Track mute", kDataTypeBool, 0x696E6D75, 1, 0, 0, 0.0, 0.0, nullptr},  // inmu
    {244, u"Track gain", kDataTypeFloat, 0x696E676E, 4, 0, 0, -60.0, 15.0, nullptr},  // ingn
    {245, u"Track pan", kDataTypeFloat, 0x696E706E, 4, 0, 0, -1.0, 1.0, nullptr},  // inpn
    {246, u"Track pan L", kDataTypeFloat, 0x696E706C, 4, 0, 0, -1.0, 1.0, nullptr},  // inpl
    {247, u"Track pan R", kDataTypeFloat, 0x696E7072, 4, 0, 0, -1.0, 1.0, nullptr},  // inpr
    {248, u"Track refs", kDataTypeUInt32List, 0x696E7631, 4, 1, 0, 0.0, 0.0, nullptr},  // inv1
    {249, u"Sounds enabled", kDataTypeBool, 0x696E736E, 1, 0, 0, 0.0, 0.0, nullptr},  // insn
    {250, u"Drum set ID", kDataTypeUInt32, 0x696E6472, 4, 0, 0, 0.0, 0.0, nullptr},  // indr
    {251, u"Slur points", kDataTypeFloatList, 0x736C7074, 4, 1, 0, 0.0, 0.0, nullptr},  // slpt
    {252, u"Slur start points", kDataTypeFloatList, 0x736C7370, 4, 1, 0, 0.0, 0.0, nullptr},  // slsp
    {253, u"Slur end points", kDataTypeFloatList, 0x736C6570, 4, 1, 0, 0.0, 0.0, nullptr},  // slep
    {254, u"Slur control points 1", kDataTypeFloatList, 0x73637031, 4, 1, 0, 0.0, 0.0, nullptr},  // scp1
    {255, u"Slur control points 2", kDataTypeFloatList, 0x63737032, 4, 1, 0, 0.0, 0.0, nullptr},  // csp2
    {256, u"Tab tuning", kDataTypeUInt16List, 0x7462746E, 2, 1, 0, 0.0, 0.0, nullptr},  // tbtn
    {257, u"Tab capo", kDataTypeUInt8, 0x74626370, 1, 0, 0, 0.0, 30.0, nullptr},  // tbcp
    {258, u"Tab shortning", kDataTypeUInt8List, 0x74627368, 1, 1, 0, 0.0, 0.0, nullptr},  // tbsh
    {259, u"Notate sounding pitch", kDataTypeBool, 0x676E7370, 1, 0, 0, 0.0, 0.0, nullptr},  // gnsp
    {260, u"Show capo", kDataTypeBool, 0x67736370, 1, 0, 0, 0.0, 0.0, nullptr},  // gscp
    {261, u"Show tuning", kDataTypeBool, 0x6773746E, 1, 0, 0, 0.0, 0.0, nullptr},  // gstn
    {262, u"Tab strings", kDataTypeUInt8List, 0x74627374, 1, 1, 0, 1.0, 30.0, nullptr},  // tbst
    {263, u"Into outof", kDataTypeEnum, 0x6174696F, 2, 0, 0, 0.0, 0.0, kEnumIntoOutof},  // atio
    {264, u"Note symbols", kDataTypeUInt8List, 0x6E747379, 1, 1, 0, 0.0, 0.0, nullptr},  // ntsy
    {265, u"Cautionary accidentals", kDataTypeUInt8List, 0x636E6163, 1, 1, 0, 0.0, 0.0, nullptr},  // cnac
    {266, u"Max crunching", kDataTypeFloat, 0x6D786372, 4, 0, 0, 0.0, 0.0, nullptr},  // mxcr
    {267, u"Staff side", kDataTypeEnum, 0x61747073, 2, 0, 0, 0.0, 0.0, kEnumMeasnumStaffSide},  // atps
    {268, u"Max system measures", kDataTypeUInt32, 0x6D786D73, 4, 0, 0, 0.0, 0.0, nullptr},  // mxms
    {269, u"Screen system measures", kDataTypeUInt32, 0x73636D73, 4, 0, 0, 0.0, 0.0, nullptr},  // scms
    {270, u"Min multirest measures", kDataTypeUInt32, 0x6D6E6D72, 4, 0, 0, 0.0, 0.0, nullptr},  // mnmr
    {271, u"Lyric text", kDataTypeString, 0x6C727478, 2, 1, 0, 0.0, 0.0, nullptr},  // lrtx
    {272, u"Word continues", kDataTypeBool, 0x7764636E, 1, 0, 0, 0.0, 0.0, nullptr},  // wdcn
    {273, u"Melisma count", kDataTypeUInt16, 0x6D6C636E, 2, 0, 0, 0.0, 0.0, nullptr},  // mlcn
    {274, u"Docref path", kDataTypeString, 0x64637074, 2, 1, 0, 0.0, 0.0, nullptr},  // dcpt
    {275, u"Docref local ID", kDataTypeUInt32, 0x64636C64, 4, 0, 0, 0.0, 0.0, nullptr},  // dcld
    {276, u"Docref is open", kDataTypeBool, 0x64636F70, 1, 0, 0, 0.0, 0.0, nullptr},  // dcop
    {277, u"Docref is new", kDataTypeBool, 0x64636E77, 1, 0, 0, 0.0, 0.0, nullptr},  // dcnw
    {278, u"Docref force recovery", kDataTypeBool, 0x64636663, 1, 0, 0, 0.0, 0.0, nullptr},  // dcfc
    {279, u"Docref zoom", kDataTypeFloat, 0x64637A6D, 4, 0, 0, 0.01, 10000.0, nullptr},  // dczm
    {280, u"Word starts line", kDataTypeBool, 0x77647374, 1, 0, 0, 0.0, 0.0, nullptr},  // wdst
    {281, u"Score transposition", kDataTypeEnum, 0x73637470, 2, 0, 0, 0.0, 0.0, kEnumScoreTransposition},  // sctp
    {282, u"Chord transposition", kDataTypeEnum, 0x63687470, 2, 0, 0, 0.0, 0.0, kEnumChordTransposition},  // chtp
    {283, u"Show transposition", kDataTypeEnum, 0x73687470, 2, 0, 0, 0.0, 0.0, kEnumShowTransposition},  // shtp
    {284, u"Chord root", kDataTypeEnum, 0x63687274, 2, 0, 0, 0.0, 0.0, kEnumTonic},  // chrt
    {285, u"Chord label", kDataTypeString, 0x63686C62, 2, 1, 0, 0.0, 0.0, nullptr},  // chlb
    {286, u"Chord over", kDataTypeEnum, 0x63686F76, 2, 0, 0, 0.0, 0.0, kEnumTonic},  // chov
    {287, u"Chord flavor", kDataTypeEnum, 0x63686676, 2, 0, 0, 0.0, 0.0, kEnumChordFlavor},  // chfv
    {288, u"Chord display options", kDataTypeEnum, 0x6368646F, 2, 0, 0, 0.0, 0.0, kEnumChordDisplayOptions},  // chdo
    {289, u"Chord extensions", kDataTypeUInt8List, 0x63687370, 1, 1, 0, 0.0, 0.0, nullptr},  // chsp
    {290, u"Show as rhythm", kDataTypeBool, 0x73687268, 1, 0, 0, 0.0, 0.0, nullptr},  // shrh
    {291, u"Measure repeat", kDataTypeEnum, 0x6D737270, 2, 0, 0, 0.0, 0.0, kEnumMeasureRepeat},  // msrp
    {292, u"Expression compat", kDataTypeEnum, 0x65787470, 2, 0, 0, 0.0, 0.0, kEnumExpressionCompat},  // extp
    {293, u"Expression xrefsym", kDataTypeUInt32, 0x65787872, 4, 0, 0, 0.0, 0.0, nullptr},  // exxr
    {294, u"Expression ident", kDataTypeString, 0x65786964, 2, 1, 0, 0.0, 0.0, nullptr},  // exid
    {295, u"Expression name", kDataTypeString, 0x65786E6D, 2, 1, 0, 0.0, 0.0, nullptr},  // exnm
    {296, u"Expression text", kDataTypeString, 0x65787478, 2, 1, 0, 0.0, 0.0, nullptr},  // extx
    {297, u"Expression level", kDataTypeUInt32, 0x65786F72, 4, 0, 0, 0.0, 900.0, nullptr},  // exor
    {298, u"Expression conflict", kDataTypeString, 0x65786366, 2, 1, 0, 0.0, 0.0, nullptr},  // excf
    {299, u"Expression shortcuts", kDataTypeString, 0x65787368, 2, 1, 0, 0.0, 0.0, nullptr},  // exsh
    {300, u"Expression imports", kDataTypeString, 0x6578696D, 2, 1, 0, 0.0, 0.0, nullptr},  // exim
    {301, u"Expression both sides", kDataTypeBool, 0x65786268, 1, 0, 0, 0.0, 0.0, nullptr},  // exbh
    {302, u"Expression categories", kDataTypeString, 0x65786374, 2, 1, 0, 0.0, 0.0, nullptr},  // exct
    {303, u"Metapart entry", kDataTypeBool, 0x65786D74, 1, 0, 0, 0.0, 0.0, nullptr},  // exmt
    {304, u"Number of repeats", kDataTypeUInt32, 0x72706E6D, 4, 0, 0, 1.0, 100.0, nullptr},  // rpnm
    {305, u"Articulation place", kDataTypeEnum, 0x6172706C, 2, 0, 0, 0.0, 0.0, kEnumArticulationPlace},  // arpl
    {306, u"Articulation side", kDataTypeEnum, 0x61727364, 2, 0, 0, 0.0, 0.0, kEnumArticulationSide},  // arsd
    {307, u"Artic vertical offset", kDataTypeFloat, 0x6172766F, 4, 0, 0, -1000.0, 1000.0, nullptr},  // arvo
    {308, u"Artic horizontal offset", kDataTypeFloat, 0x6172686F, 4, 0, 0, -1000.0, 1000.0, nullptr},  // arho
    {309, u"No beaming", kDataTypeBool, 0x6E6F626D, 1, 0, 0, 0.0, 0.0, nullptr},  // nobm
    {310, u"Force break", kDataTypeEnum, 0x6663626B, 2, 0, 0, 0.0, 0.0, kEnumForceBreak},  // fcbk
    {311, u"Force break DEPR", kDataTypeEnum, 0x66636272, 2, 0, 0, 0.0, 0.0, kEnumForceBreak},  // fcbr
    {312, u"Part layout", kDataTypeBool, 0x70746C79, 1, 0, 0, 0.0, 0.0, nullptr},  // ptly
    {313, u"Part id", kDataTypeUInt32, 0x70616964, 4, 0, 0, 0.0, 0.0, nullptr},  // paid
    {314, u"Layout id", kDataTypeUInt32, 0x6C616964, 4, 0, 0, 0.0, 0.0, nullptr},  // laid
    {315, u"Double bar", kDataTypeBool, 0x64626272, 1, 0, 0, 0.0, 0.0, nullptr},  // dbbr
    {316, u"Final bar", kDataTypeBool, 0x666E6272, 1, 0, 0, 0.0, 0.0, nullptr},  // fnbr
    {317, u"No final barline", kDataTypeBool, 0x6E6F666E, 1, 0, 0, 0.0, 0.0, nullptr},  // nofn
    {318, u"Start rtime", kDataTypeDouble, 0x73617274, 8, 0, 0, 0.0, 100000.0, nullptr},  // sart
    {319, u"Stop rtime", kDataTypeDouble, 0x73707274, 8, 0, 0, 0.0, 100000.0, nullptr},  // sprt
    {320, u"Tuplet text", kDataTypeString, 0x74707478, 2, 1, 0, 0.0, 0.0, nullptr},  // tptx
    {321, u"Tuplet thickness", kDataTypeFloat, 0x7470746B, 4, 0, 0, 0.0, 100.0, nullptr},  // tptk
    {322, u"Tuplet notch", kDataTypeFloat, 0x74706E63, 4, 0, 0, 0.0, 100.0, nullptr},  // tpnc
    {323, u"Tuplet distance", kDataTypeFloat, 0x74706473, 4, 0, 0, 0.0, 100.0, nullptr},  // tpds
    {324, u"Ending notch", kDataTypeFloat, 0x65676E63, 4, 0, 0, 0.0, 100.0, nullptr},  // egnc
    {325, u"Staff shift", kDataTypeFloat, 0x73667368, 4, 0, 0, -1000.0, 1000.0, nullptr},  // sfsh
    {326, u"Trigger part", kDataTypeUInt32, 0x74727074, 4, 0, 0, 0.0, 0.0, nullptr},  // trpt
    {327, u"Perform part", kDataTypeUInt32, 0x70727074, 4, 0, 0, 0.0, 0.0, nullptr},  // prpt
    {328, u"Chord part", kDataTypeUInt32, 0x63687074, 4, 0, 0, 0.0, 0.0, nullptr},  // chpt
    {329, u"Marker type", kDataTypeEnum, 0x6D6B7470, 2, 0, 0, 0.0, 0.0, kEnumMarkerType},  // mktp
    {330, u"Title text", kDataTypeString, 0x746C7478, 2, 1, 0, 0.0, 0.0, nullptr},  // tltx
    {331, u"Title abbr", kDataTypeString, 0x746C6162, 2, 1, 0, 0.0, 0.0, nullptr},  // tlab
    {332, u"Title parts", kDataTypeUInt32List, 0x746C7074, 4, 1, 0, 0.0, 0.0, nullptr},  // tlpt
    {333, u"Show on system", kDataTypeEnum, 0x73687379, 2, 0, 0, 0.0, 0.0, kEnumShowOnSystem},  // shsy
    {334, u"Systitle alignment", kDataTypeEnum, 0x746C616C, 2, 0, 0, 0.0, 0.0, kEnumAlignment},  // tlal
    {335, u"Playback link", kDataTypeEnum, 0x706C6368, 2, 0, 0, 0.0, 0.0, kEnumPlaybackLink},  // plch
    {336, u"SoundFont file", kDataTypeString, 0x7366666C, 2, 1, 0, 0.0, 0.0, nullptr},  // sffl
    {337, u"SoundFont number", kDataTypeUInt32, 0x73666E6D, 4, 0, 0, 0.0, 0.0, nullptr},  // sfnm
    {338, u"Link to next DEPR", kDataTypeBool, 0x6B706E78, 1, 0, 0, 0.0, 0.0, nullptr},  // kpnx
    {339, u"Orchestral order", kDataTypeUInt32, 0x6F636F64, 4, 0, 0, 0.0, 0.0, nullptr},  // ocod
    {340, u"Part setup type", kDataTypeEnum, 0x70747470, 2, 0, 0, 0.0, 0.0, kEnumPartSetupType},  // pttp
    {341, u"Tab stems", kDataTypeEnum, 0x7462736D, 2, 0, 0, 0.0, 0.0, kEnumTabStems},  // tbsm
    {342, u"Show brackets", kDataTypeEnum, 0x7377626B, 2, 0, 0, 0.0, 0.0, kEnumShowBrackets},  // swbk
    {343, u"Show barlines", kDataTypeEnum, 0x73776272, 2, 0, 0, 0.0, 0.0, kEnumShowBarlines},  // swbr
    {344, u"Part order", kDataTypeUInt32List, 0x70746F72, 4, 1, 0, 0.0, 0.0, nullptr},  // ptor
    {345, u"Part hidden", kDataTypeUInt32List, 0x70746864, 4, 1, 0, 0.0, 0.0, nullptr},  // pthd
    {346, u"Center shift", kDataTypeFloat, 0x636E7368, 4, 0, 0, -10000.0, 10000.0, nullptr},  // cnsh
    {347, u"Hairpin thickness", kDataTypeFloat, 0x6870746B, 4, 0, 0, 0.0, 100.0, nullptr},  // hptk
    {348, u"Hairpin min height", kDataTypeFloat, 0x68706E74, 4, 0, 0, 0.0, 100.0, nullptr},  // hpnt
    {349, u"Hairpin max height", kDataTypeFloat, 0x68707874, 4, 0, 0, 0.0, 100.0, nullptr},  // hpxt
    {350, u"Hairpin direction", kDataTypeEnum, 0x68706472, 2, 0, 0, 0.0, 0.0, kEnumHairpinDirection},  // hpdr
    {351, u"Hairpin as text", kDataTypeBool, 0x68707478, 1, 0, 0, 0.0, 0.0, nullptr},  // hptx
    {352, u"Hairpin vertex vertical offset", kDataTypeFloat, 0x6870766F, 4, 0, 0, -1000.0, 1000.0, nullptr},  // hpvo
    {353, u"Hairpin opening width", kDataTypeFloat, 0x68706F77, 4, 0, 0, -1000.0, 1000.0, nullptr},  // hpow
    {354, u"Rehearsal is measure", kDataTypeBool, 0x72686D73, 1, 0, 0, 0.0, 0.0, nullptr},  // rhms
    {355, u"Rehearsal is cut", kDataTypeBool, 0x72686374, 1, 0, 0, 0.0, 0.0, nullptr},  // rhct
    {356, u"Rehearsal level", kDataTypeUInt8, 0x72686C76, 1, 0, 0, 0.0, 0.0, nullptr},  // rhlv
    {357, u"Text border", kDataTypeEnum, 0x7478626F, 2, 0, 0, 0.0, 0.0, kEnumTextBorder},  // txbo
    {358, u"Text border thickness", kDataTypeFloat, 0x7462746B, 4, 0, 0, 0.0, 100.0, nullptr},  // tbtk
    {359, u"Text border padding", kDataTypeFloat, 0x74627064, 4, 0, 0, 0.0, 100.0, nullptr},  // tbpd
    {360, u"Debugging flags", kDataTypeUInt32, 0x64626766, 4, 0, 0, 0.0, 0.0, nullptr},  // dbgf
    {361, u"Editing text", kDataTypeString, 0x65647478, 2, 1, 0, 0.0, 0.0, nullptr},  // edtx
    {362, u"Show tempo parens", kDataTypeBool, 0x746D7061, 1, 0, 0, 0.0, 0.0, nullptr},  // tmpa
    {363, u"Show tempo mm", kDataTypeBool, 0x746D6D6D, 1, 0, 0, 0.0, 0.0, nullptr},  // tmmm
    {364, u"Show tempo abbr", kDataTypeBool, 0x746D6162, 1, 0, 0, 0.0, 0.0, nullptr},  // tmab
    {365, u"Is cues", kDataTypeBool, 0x63756573, 1, 0, 0, 0.0, 0.0, nullptr},  // cues
    {366, u"Small glyphset", kDataTypeBool, 0x736D676C, 1, 0, 0, 0.0, 0.0, nullptr},  // smgl
    {367, u"Empty measure width", kDataTypeFloat, 0x656D6D73, 4, 0, 0, 1.0, 100.0, nullptr},  // emms
    {368, u"Minimum tab width", kDataTypeFloat, 0x6D6E7477, 4, 0, 0, 0.0, 100.0, nullptr},  // mntw
    {369, u"Is grace note", kDataTypeBool, 0x6E746772, 1, 0, 0, 0.0, 0.0, nullptr},  // ntgr
    {370, u"Show grace slash", kDataTypeBool, 0x6772736C, 1, 0, 0, 0.0, 0.0, nullptr},  // grsl
    {371, u"Show tab gridlines", kDataTypeBool, 0x74626772, 1, 0, 0, 0.0, 0.0, nullptr},  // tbgr
    {372, u"Repeat type", kDataTypeEnum, 0x72707470, 2, 0, 0, 0.0, 0.0, kEnumRepeatType},  // rptp
    {373, u"UI command", kDataTypeEnum, 0x7569636D, 2, 0, 0, 0.0, 0.0, kEnumUICommand},  // uicm
    {374, u"Keyboard sequence", kDataTypeString, 0x6B626C74, 2, 1, 0, 0.0, 0.0, nullptr},  // kblt
    {375, u"Keyboard symbol", kDataTypeEnum, 0x6B627370, 2, 0, 0, 0.0, 0.0, kEnumKeyboardSymbol},  // kbsp
    {376, u"Keyboard dir", kDataTypeEnum, 0x6B626472, 2, 0, 0, 0.0, 0.0, kEnumKeyboardDir},  // kbdr
    {377, u"Keyboard shift", kDataTypeBool, 0x6B627368, 1, 0, 0, 0.0, 0.0, nullptr},  // kbsh
    {378, u"Keyboard alt", kDataTypeBool, 0x6B62616C, 1, 0, 0, 0.0, 0.0, nullptr},  // kbal
    {379, u"Keyboard cmd ctl", kDataTypeBool, 0x6B626363, 1, 0, 0, 0.0, 0.0, nullptr},  // kbcc
    {380, u"Keymode arrow", kDataTypeBool, 0x6B62736C, 1, 0, 0, 0.0, 0.0, nullptr},  // kbsl
    {381, u"Keymode selected", kDataTypeBool, 0x6B62736E, 1, 0, 0, 0.0, 0.0, nullptr},  // kbsn
    {382, u"Keymode range selected", kDataTypeBool, 0x6B627273, 1, 0, 0, 0.0, 0.0, nullptr},  // kbrs
    {383, u"Keymode playing", kDataTypeBool, 0x6B62706C, 1, 0, 0, 0.0, 0.0, nullptr},  // kbpl
    {384, u"Keymode step", kDataTypeBool, 0x6B627374, 1, 0, 0, 0.0, 0.0, nullptr},  // kbst
    {385, u"Keymode entry", kDataTypeBool, 0x6B62656E, 1, 0, 0, 0.0, 0.0, nullptr},  // kben
    {386, u"Keymode note entry", kDataTypeBool, 0x6B626E74, 1, 0, 0, 0.0, 0.0, nullptr},  // kbnt
    {387, u"Keymode parts ctl", kDataTypeBool, 0x6B627074, 1, 0, 0, 0.0, 0.0, nullptr},  // kbpt
    {388, u"Intensities", kDataTypeFloatList, 0x696E7473, 4, 1, 0, 0.0, 0.0, nullptr},  // ints
    {389, u"Manual scale", kDataTypeFloat, 0x6D73636C, 4, 0, 0, 0.0, 0.0, nullptr},  // mscl
    {390, u"Horizontal shift", kDataTypeFloat, 0x68736866, 4, 0, 0, 0.0, 0.0, nullptr},  // hshf
    {391, u"Vertical shift", kDataTypeFloat, 0x76736866, 4, 0, 0, 0.0, 0.0, nullptr},  // vshf
    {392, u"Image file fixed top", kDataTypeString, 0x696D6674, 2, 1, 0, 0.0, 0.0, nullptr},  // imft
    {393, u"Image file fixed bottom", kDataTypeString, 0x696D6662, 2, 1, 0, 0.0, 0.0, nullptr},  // imfb
    {394, u"Image file scaled", kDataTypeString, 0x696D6673, 2, 1, 0, 0.0, 0.0, nullptr},  // imfs
    {395, u"Gamma type", kDataTypeEnum, 0x696D6767, 2, 0, 0, 0.0, 0.0, kEnumGammaType},  // imgg
    {396, u"UI text", kDataTypeString, 0x75697478, 2, 1, 0, 0.0, 0.0, nullptr},  // uitx
    {397, u"UI text color", kDataTypeFloatList, 0x75697463, 4, 1, 0, 0.0, 0.0, nullptr},  // uitc
    {398, u"UI text highlight color", kDataTypeFloatList, 0x75696863, 4, 1, 0, 0.0, 0.0, nullptr},  // uihc
    {399, u"UI horizontal spread", kDataTypeFloat, 0x75697370, 4, 0, 0, 0.0, 0.0, nullptr},  // uisp
    {400, u"UI height scale percent", kDataTypeFloat, 0x75696873, 4, 0, 0, 0.0, 0.0, nullptr},  // uihs
    {401, u"UI vertical weight", kDataTypeFloat, 0x75697774, 4, 0, 0, 0.0, 0.0, nullptr},  // uiwt
    {402, u"UI border lines left", kDataTypeFloatList, 0x7569626C, 4, 1, 0, 0.0, 0.0, nullptr},  // uibl
    {403, u"UI border lines right", kDataTypeFloatList, 0x75696272, 4, 1, 0, 0.0, 0.0, nullptr},  // uibr
    {404, u"UI border lines top", kDataTypeFloatList, 0x75696274, 4, 1, 0, 0.0, 0.0, nullptr},  // uibt
    {405, u"UI border lines bottom", kDataTypeFloatList, 0x75696262, 4, 1, 0, 0.0, 0.0, nullptr},  // uibb
    {406, u"UI object type", kDataTypeEnum, 0x75696F74, 2, 0, 0, 0.0, 0.0, kEnumUIObjectType},  // uiot
    {407, u"UI clickable area horz padding", kDataTypeFloat, 0x75697068, 4, 0, 0, 0.0, 0.0, nullptr},  // uiph
    {408, u"UI clickable area vert padding", kDataTypeFloat, 0x75697076, 4, 0, 0, 0.0, 0.0, nullptr},  // uipv
    {409, u"UI clickable area horz shift", kDataTypeFloat, 0x75697368, 4, 0, 0, 0.0, 0.0, nullptr},  // uish
    {410, u"UI clickable area vert shift", kDataTypeFloat, 0x75697376, 4, 0, 0, 0.0, 0.0, nullptr},  // uisv
    {411, u"UI draw staff lines", kDataTypeBool, 0x75696473, 1, 0, 0, 0.0, 0.0, nullptr},  // uids
    {412, u"UI alpha", kDataTypeFloat, 0x75696170, 4, 0, 0, 0.0, 0.0, nullptr},  // uiap
    {413, u"UI draw highlight box", kDataTypeBool, 0x75696462, 1, 0, 0, 0.0, 0.0, nullptr},  // uidb
    {414, u"UI no auto scale", kDataTypeBool, 0x75696973, 1, 0, 0, 0.0, 0.0, nullptr},  // uiis
    {415, u"UI vertical overlap", kDataTypeBool, 0x7569766F, 1, 0, 0, 0.0, 0.0, nullptr},  // uivo
    {416, u"UI height max", kDataTypeFloat, 0x7569686C, 4, 0, 0, 0.0, 0.0, nullptr},  // uihl
    {417, u"UI height min", kDataTypeFloat, 0x7569686D, 4, 0, 0, 0.0, 0.0, nullptr},  // uihm
    {418, u"Slide direction", kDataTypeEnum, 0x736C6472, 2, 0, 0, 0.0, 0.0, kEnumSlideDirection},  // sldr
    {419, u"Guitar technique", kDataTypeEnum, 0x67746571, 2, 0, 0, 0.0, 0.0, kEnumGuitarTechnique},  // gteq
    {420, u"Test doubles", kDataTypeDoubleList, 0x66747374, 8, 1, 0, 0.0, 0.0, nullptr},  // ftst
    {421, u"Plugin slot", kDataTypeUInt32, 0x66786E6D, 4, 0, 0, 0.0, 0.0, nullptr},  // fxnm
    {422, u"Plugin file", kDataTypeString, 0x6678666C, 2, 1, 0, 0.0, 0.0, nullptr},  // fxfl
    {423, u"Plugin enabled", kDataTypeBool, 0x6678656E, 1, 0, 0, 0.0, 0.0, nullptr},  // fxen
    {424, u"Plugin ID", kDataTypeUInt32, 0x66786964, 4, 0, 0, 0.0, 0.0, nullptr},  // fxid
    {425, u"Plugin version", kDataTypeInt32, 0x66787673, 4, 0, 0, 0.0, 0.0, nullptr},  // fxvs
    {426, u"Plugin display name", kDataTypeString, 0x6678646E, 2, 1, 0, 0.0, 0.0, nullptr},  // fxdn
    {427, u"Plugin unique", kDataTypeString, 0x66787571, 2, 1, 0, 0.0, 0.0, nullptr},  // fxuq
    {428, u"Plugin data", kDataTypeUInt8List, 0x66786474, 1, 1, 0, 0.0, 0.0, nullptr},  // fxdt
    {429, u"Plugin params", kDataTypeFloatList, 0x66787072, 4, 1, 0, 0.0, 0.0, nullptr},  // fxpr
    {430, u"Plugin bypass", kDataTypeBool, 0x66787062, 1, 0, 0, 0.0, 0.0, nullptr},  // fxpb
    {431, u"Guitar tie technique", kDataTypeEnum, 0x67747471, 2, 0, 0, 0.0, 0.0, kEnumGuitarTieTechnique},  // gttq
    {432, u"Track reference", kDataTypeUInt32, 0x756E756D, 4, 0, 0, 0.0, 0.0, nullptr},  // unum
    {433, u"Bend release segments", kDataTypeUInt8List, 0x626E6473, 1, 1, 0, 0.0, 0.0, nullptr},  // bnds
    {434, u"Bend quarter tones list", kDataTypeInt8List, 0x62647174, 1, 1, 0, 0.0, 0.0, nullptr},  // bdqt
    {435, u"Bend wtimes", kDataTypeDoubleList, 0x6264746D, 8, 1, 0, 0.0, 0.0, nullptr},  // bdtm
    {436, u"Swing division", kDataTypeEnum, 0x73776476, 2, 0, 0, 0.0, 0.0, kEnumSwingDivision},  // swdv
    {437, u"Swing percent", kDataTypeFloat, 0x73777063, 4, 0, 0, 0.5, 95.0, nullptr},  // swpc
    {438, u"Chord fingerings", kDataTypeInt8List, 0x63666E67, 1, 1, 0, 0.0, 0.0, nullptr},  // cfng
    {439, u"Show diagram", kDataTypeBool, 0x7364676D, 1, 0, 0, 0.0, 0.0, nullptr},  // sdgm
    {440, u"Flow direction", kDataTypeEnum, 0x666C6F77, 2, 0, 0, 0.0, 0.0, kEnumFlowDirection},  // flow
    {441, u"Arpeggio", kDataTypeEnum, 0x61727067, 2, 0, 0, 0.0, 0.0, kEnumArpeggio},  // arpg
    {442, u"Octave type", kDataTypeEnum, 0x6F637476, 2, 0, 0, 0.0, 0.0, kEnumOctaveType},  // octv
    {443, u"Keep keys", kDataTypeBool, 0x6B6B6579, 1, 0, 0, 0.0, 0.0, nullptr},  // kkey
    {444, u"Show summary chords", kDataTypeEnum, 0x7368736D, 2, 0, 0, 0.0, 0.0, kEnumShowSummaryChords},  // shsm
    {445, u"Show system breaks", kDataTypeEnum, 0x73687362, 2, 0, 0, 0.0, 0.0, kEnumShowSystemBreaks},  // shsb
    {446, u"GM import", kDataTypeUInt8List, 0x676D7067, 1, 1, 0, 1.0, 128.0, nullptr},  // gmpg
    {447, u"GM export", kDataTypeUInt8, 0x676D6578, 1, 0, 0, 1.0, 128.0, nullptr},  // gmex
    {448, u"Compat IID", kDataTypeUInt32, 0x63696964, 4, 0, 0, 0.0, 0.0, nullptr},  // ciid
    {449, u"Upgrade IID", kDataTypeUInt32, 0x75696964, 4, 0, 0, 0.0, 0.0, nullptr},  // uiid
    {450, u"Export name", kDataTypeString, 0x696E786D, 2, 1, 0, 0.0, 0.0, nullptr},  // inxm
    {451, u"Import names", kDataTypeString, 0x69706E6D, 2, 1, 0, 0.0, 0.0, nullptr},  // ipnm
    {452, u"Import genre", kDataTypeEnum, 0x6970676E, 2, 0, 0, 0.0, 0.0, kEnumImportGenre},  // ipgn
    {453, u"Ornament", kDataTypeEnum, 0x6F726E6D, 2, 0, 0, 0.0, 0.0, kEnumOrnament},  // ornm
    {454, u"Ornament accidental", kDataTypeEnum, 0x6F726163, 2, 0, 0, 0.0, 0.0, kEnumOrnamentAccidental},  // orac
    {455, u"Replay command", kDataTypeEnum, 0x7270636D, 2, 0, 0, 0.0, 0.0, kEnumReplayCommand},  // rpcm
    {456, u"Tempo change", kDataTypeDouble, 0x746D6368, 8, 0, 0, 0.1, 10.0, nullptr},  // tmch
    {457, u"Tempo changes", kDataTypeDoubleList, 0x746D6373, 8, 1, 0, 0.1, 10.0, nullptr},  // tmcs
    {458, u"Tempo set", kDataTypeDouble, 0x746D7374, 8, 0, 0, 0.01, 100.0, nullptr},  // tmst
    {459, u"Reveal hidden items", kDataTypeBool, 0x72766869, 1, 0, 0, 0.0, 0.0, nullptr},  // rvhi
    {460, u"Hide articulation", kDataTypeBool, 0x68617274, 1, 0, 0, 0.0, 0.0, nullptr},  // hart
    {461, u"Tempo change type", kDataTypeEnum, 0x74636874, 2, 0, 0, 0.0, 0.0, kEnumTempoChangeType},  // tcht
    {462, u"Note technique", kDataTypeString, 0x6E747463, 2, 1, 0, 0.0, 0.0, nullptr},  // nttc
    {463, u"Start technique", kDataTypeString, 0x73747463, 2, 1, 0, 0.0, 0.0, nullptr},  // sttc
    {464, u"End techniques", kDataTypeString, 0x656E7463, 2, 1, 0, 0.0, 0.0, nullptr},  // entc
    {465, u"Shape limits", kDataTypeEnum, 0x73686C6D, 2, 0, 0, 0.0, 0.0, kEnumShapeLimits},  // shlm
    {466, u"Tremolo type", kDataTypeEnum, 0x74726D74, 2, 0, 0, 0.0, 0.0, kEnumTremoloType},  // trmt
    {467, u"Tremolo number", kDataTypeUInt8, 0x74726D6E, 1, 0, 0, 0.0, 0.0, nullptr},  // trmn
    {468, u"Print cue notes", kDataTypeBool, 0x73637565, 1, 0, 0, 0.0, 0.0, nullptr},  // scue
    {469, u"Measnum suffix", kDataTypeString, 0x6D736678, 2, 1, 0, 0.0, 0.0, nullptr},  // msfx
    {470, u"Measnum text", kDataTypeString, 0x6D737478, 2, 1, 0, 0.0, 0.0, nullptr},  // mstx
    {471, u"Mixer group", kDataTypeString, 0x6D786772, 2, 1, 0, 0.0, 0.0, nullptr},  // mxgr
    {472, u"Pause duration", kDataTypeDouble, 0x70736475, 8, 0, 0, 0.0, 1000.0, nullptr},  // psdu
    {473, u"Pause units", kDataTypeEnum, 0x7073756E, 2, 0, 0, 0.0, 0.0, kEnumPauseUnits},  // psun
    {474, u"Pause type", kDataTypeEnum, 0x70737479, 2, 0, 0, 0.0, 0.0, kEnumPauseType},  // psty
    {475, u"Show measure num", kDataTypeEnum, 0x736D736E, 2, 0, 0, 0.0, 0.0, kEnumShowMeasureNum},  // smsn
    {476, u"Audio outputs", kDataTypeUInt32List, 0x616F7574, 4, 1, 0, 0.0, 0.0, nullptr},  // aout
    {477, u"Source inputs", kDataTypeUInt32List, 0x7363696E, 4, 1, 0, 0.0, 0.0, nullptr},  // scin
    {478, u"Source ref", kDataTypeUInt32, 0x73637472, 4, 0, 0, 0.0, 0.0, nullptr},  // sctr
    {479, u"Send refs", kDataTypeUInt32List, 0x626F7574, 4, 1, 0, 200.0, 300.0, nullptr},  // bout
    {480, u"Send gains", kDataTypeFloatList, 0x62736F76, 4, 1, 0, -60.0, 0.0, nullptr},  // bsov
    {481, u"Send mutes", kDataTypeUInt8List, 0x62736F6D, 1, 1, 0, 0.0, 1.0, nullptr},  // bsom
    {482, u"Master mute", kDataTypeBool, 0x626F6D73, 1, 0, 0, 0.0, 0.0, nullptr},  // boms
    {483, u"Lyric verse num", kDataTypeUInt32, 0x6C76736E, 4, 0, 0, 0.0, 0.0, nullptr},  // lvsn
    {484, u"Harp pitches", kDataTypeUInt16List, 0x68707473, 2, 1, 0, 0.0, 0.0, nullptr},  // hpts
    {485, u"Controller note", kDataTypeUInt8, 0x63746E74, 1, 0, 0, 0.0, 127.0, nullptr},  // ctnt
    {486, u"Gliss type", kDataTypeEnum, 0x676C7479, 2, 0, 0, 0.0, 0.0, kEnumGlissType},  // glty
    {487, u"Is tacet", kDataTypeBool, 0x74636574, 1, 0, 0, 0.0, 0.0, nullptr},  // tcet
    {488, u"Gliss style", kDataTypeEnum, 0x676C7379, 2, 0, 0, 0.0, 0.0, kEnumGlissStyle},  // glsy
    {489, u"Gliss curve", kDataTypeFloat, 0x676C6375, 4, 0, 0, -10.0, 10.0, nullptr},  // glcu
    {490, u"Output element", kDataTypeEnum, 0x6F656C6D, 2, 0, 0, 0.0, 0.0, kEnumOutputElement},  // oelm
    {491, u"Stroke color", kDataTypeFloatList, 0x73636C72, 4, 1, 0, 0.0, 1.0, nullptr},  // sclr
    {492, u"Fill color", kDataTypeFloatList, 0x66636C72, 4, 1, 0, 0.0, 1.0, nullptr},  // fclr
    {493, u"Image brightness", kDataTypeFloat, 0x696D6272, 4, 0, 0, -1.0, 1.0, nullptr},  // imbr
    {494, u"Image contrast", kDataTypeFloat, 0x696D636E, 4, 0, 0, -1.0, 1.0, nullptr},  // imcn
    {495, u"Button brightness", kDataTypeFloat, 0x626E6272, 4, 0, 0, -1.0, 1.0, nullptr},  // bnbr
    {496, u"Button contrast", kDataTypeFloat, 0x626E636E, 4, 0, 0, -1.0, 1.0, nullptr},  // bncn
    {497, u"Mute hidden parts", kDataTypeBool, 0x6D746864, 1, 0, 0, 0.0, 0.0, nullptr},  // mthd
    {498, u"Recovered from", kDataTypeString, 0x64637263, 2, 1, 0, 0.0, 0.0, nullptr},  // dcrc
    {499, u"Is split rest", kDataTypeBool, 0x72747370, 1, 0, 0, 0.0, 0.0, nullptr},  // rtsp
    {500, u"Is template", kDataTypeBool, 0x74707363, 1, 0, 0, 0.0, 0.0, nullptr},  // tpsc
    {501, u"Fixed pitches", kDataTypeUInt16List, 0x66787074, 2, 1, 0, 0.0, 0.0, nullptr},  // fxpt
    {502, u"Curve power", kDataTypeFloat, 0x63767077, 4, 0, 0, 0.0, 0.0, nullptr},  // cvpw
    {503, u"Tooltip text", kDataTypeString, 0x74747374, 2, 1, 0, 0.0, 0.0, nullptr},  // ttst
    {504, u"Tooltip details 1", kDataTypeString, 0x74746431, 2, 1, 0, 0.0, 0.0, nullptr},  // ttd1
    {505, u"Tooltip details 2", kDataTypeString, 0x74746432, 2, 1, 0, 0.0, 0.0, nullptr},  // ttd2
    {506, u"Tooltip details 3", kDataTypeString, 0x74746433, 2, 1, 0, 0.0, 0.0, nullptr},  // ttd3
    {507, u"Tooltip details 4", kDataTypeString, 0x74746434, 2, 1, 0, 0.0, 0.0, nullptr},  // ttd4
    {508, u"Hide cuts", kDataTypeBool, 0x68646374, 1, 0, 0, 0.0, 0.0, nullptr},  // hdct
    {509, u"Adjust reset", kDataTypeBool, 0x61646A72, 1, 0, 0, 0.0, 0.0, nullptr},  // adjr
    {510, u"Adjust half steps", kDataTypeInt8, 0x746E7364, 1, 0, 0, -12.0, 12.0, nullptr},  // tnsd
    {511, u"Adjust decibels", kDataTypeFloat, 0x766F6C64, 4, 0, 0, -60.0, 15.0, nullptr},  // vold
    {512, u"Adjust tempo", kDataTypeDouble, 0x74656D64, 8, 0, 0, 0.0, 0.0, nullptr},  // temd
    {513, u"Line type", kDataTypeEnum, 0x6C6E7479, 2, 0, 0, 0.0, 0.0, kEnumLineType},  // lnty
    {514, u"Line hook", kDataTypeEnum, 0x6C6E686B, 2, 0, 0, 0.0, 0.0, kEnumLineHook},  // lnhk
    {515, u"Hook length", kDataTypeFloat, 0x686B6C6E, 4, 0, 0, 0.0, 100.0, nullptr},  // hkln
    {516, u"Print style", kDataTypeUInt8, 0x70727374, 1, 0, 0, 0.0, 0.0, nullptr},  // prst
    {517, u"Beam angle", kDataTypeFloat, 0x626D6167, 4, 0, 0, 0.0, 0.0, nullptr},  // bmag
    {518, u"Beam stem length", kDataTypeFloat, 0x626D7374, 4, 0, 0, 0.0, 0.0, nullptr},  // bmst
    {519, u"Beam side", kDataTypeEnum, 0x626D7364, 2, 0, 0, 0.0, 0.0, kEnumBeamSide},  // bmsd
    {520, u"Beam overrides", kDataTypeInt8, 0x626D7264, 1, 0, 0, 0.0, 0.0, nullptr},  // bmrd
    {521, u"Center line stem", kDataTypeEnum, 0x636E7374, 2, 0, 0, 0.0, 0.0, kEnumForcedStem},  // cnst
    {522, u"Extended measure", kDataTypeBool, 0x65786D73, 1, 0, 0, 0.0, 0.0, nullptr},  // exms
    {523, u"Instrument channel", kDataTypeUInt32, 0x696E6368, 4, 0, 0, 1.0, 16.0, nullptr},  // inch
    {524, u"Hide in mixer", kDataTypeBool, 0x696E6864, 1, 0, 0, 0.0, 0.0, nullptr},  // inhd
    {525, u"Adjust bpm", kDataTypeDouble, 0x62706D64, 8, 0, 0, -2000.0, 2000.0, nullptr},  // bpmd
    {526, u"Timecode", kDataTypeUInt32List, 0x746D6364, 4, 1, 0, 0.0, 0.0, nullptr},  // tmcd
    {527, u"Pickle type", kDataTypeEnum, 0x706B7470, 2, 0, 0, 0.0, 0.0, kEnumPickleType},  // pktp
    {528, u"Pickle architecture", kDataTypeEnum, 0x706B6172, 2, 0, 0, 0.0, 0.0, kEnumPickleArchitecture},  // pkar
    {529, u"Pickle version", kDataTypeUInt32, 0x706B7673, 4, 0, 0, 0.0, 0.0, nullptr},  // pkvs
    {530, u"Pickle ID", kDataTypeUInt32, 0x706B6964, 4, 0, 0, 0.0, 0.0, nullptr},  // pkid
    {531, u"Pickle data", kDataTypeUInt8List, 0x706B6474, 1, 1, 0, 0.0, 0.0, nullptr},  // pkdt
    {532, u"Apply to voice", kDataTypeEnum, 0x61706C76, 2, 0, 0, 0.0, 0.0, kEnumApplyToVoice},  // aplv
    {533, u"Bracketing type", kDataTypeEnum, 0x6F666E61, 2, 0, 0, 0.0, 0.0, kEnumBracketingType},  // ofna
    {534, u"Tuplet side", kDataTypeEnum, 0x74707364, 2, 0, 0, 0.0, 0.0, kEnumTupletSide},  // tpsd
    {535, u"Show cancel keysig", kDataTypeBool, 0x7368636E, 1, 0, 0, 0.0, 0.0, nullptr},  // shcn
    {536, u"Continuation measure", kDataTypeBool, 0x636E6D73, 1, 0, 0, 0.0, 0.0, nullptr},  // cnms
    {537, u"Hidden rest", kDataTypeBool, 0x68727374, 1, 0, 0, 0.0, 0.0, nullptr},  // hrst
    {538, u"Ghost notes", kDataTypeUInt8List, 0x67687374, 1, 1, 0, 0.0, 0.0, nullptr},  // ghst
    {539, u"File full path", kDataTypeString, 0x61666670, 2, 1, 0, 0.0, 0.0, nullptr},  // affp
    {540, u"File relative path", kDataTypeString, 0x61667270, 2, 1, 0, 0.0, 0.0, nullptr},  // afrp
    {541, u"Channel source", kDataTypeEnum, 0x63687363, 2, 0, 0, 0.0, 0.0, kEnumChannelSource},  // chsc
    {542, u"Source device", kDataTypeString, 0x72657769, 2, 1, 0, 0.0, 0.0, nullptr},  // rewi
    {543, u"Seq starts", kDataTypeDoubleList, 0x6E737173, 8, 1, 0, -100000.0, 100000.0, nullptr},  // nsqs
    {544, u"Seq stops", kDataTypeDoubleList, 0x6E737174, 8, 1, 0, -100000.0, 100000.0, nullptr},  // nsqt
    {545, u"Notation mode", kDataTypeEnum, 0x6E767373, 2, 0, 0, 0.0, 0.0, kEnumNotationMode},  // nvss
    {546, u"Tie end voice", kDataTypeUInt8, 0x74657663, 1, 0, 0, 1.0, 8.0, nullptr},  // tevc
    {547, u"Preference name", kDataTypeString, 0x7072666E, 2, 1, 0, 0.0, 0.0, nullptr},  // prfn
    {548, u"Preference value", kDataTypeString, 0x70726676, 2, 1, 0, 0.0, 0.0, nullptr},  // prfv
    {549, u"Builtin effect", kDataTypeEnum, 0x65666665, 2, 0, 0, 0.0, 0.0, kEnumBuiltinEffect},  // effe
    {550, u"Effect keys", kDataTypeUInt32List, 0x65666B79, 4, 1, 0, 0.0, 0.0, nullptr},  // efky
    {551, u"Effect values", kDataTypeFloatList, 0x6566766C, 4, 1, 0, 0.0, 0.0, nullptr},  // efvl
    {552, u"Jazz bend type", kDataTypeEnum, 0x6A627479, 2, 0, 0, 0.0, 0.0, kEnumJazzBendType},  // jbty
    {553, u"Cross staff notes", kDataTypeUInt8List, 0x63737074, 1, 1, 0, 0.0, 0.0, nullptr},  // cspt
    {554, u"Instrument range low", kDataTypeUInt8, 0x696E726C, 1, 0, 0, 0.0, 0.0, nullptr},  // inrl
    {555, u"Instrument range high", kDataTypeUInt8, 0x696E7268, 1, 0, 0, 0.0, 0.0, nullptr},  // inrh
    {556, u"Chordlib tab", kDataTypeInt8List, 0x63666C62, 1, 1, 0, 0.0, 0.0, nullptr},  // cflb
    {557, u"Tie end count", kDataTypeUInt32, 0x7465636E, 4, 0, 0, 0.0, 0.0, nullptr},  // tecn
    {558, u"Tie end divis", kDataTypeUInt32, 0x74656476, 4, 0, 0, 0.0, 0.0, nullptr},  // tedv
    {559, u"Tie end grace", kDataTypeUInt32, 0x74656772, 4, 0, 0, 0.0, 1000.0, nullptr},  // tegr
    {560, u"Rules group", kDataTypeString, 0x72677270, 2, 1, 0, 0.0, 0.0, nullptr},  // rgrp
    {561, u"Tie side", kDataTypeEnum, 0x74697364, 2, 0, 0, 0.0, 0.0, kEnumTupletSide},  // tisd
    {562, u"Rules name", kDataTypeString, 0x72756E6D, 2, 1, 0, 0.0, 0.0, nullptr},  // runm
    {563, u"Rules ID", kDataTypeUInt32, 0x72756964, 4, 0, 0, 0.0, 0.0, nullptr},  // ruid
    {564, u"Rules data", kDataTypeString, 0x72756461, 2, 1, 0, 0.0, 0.0, nullptr},  // ruda
    {565, u"Framerate", kDataTypeEnum, 0x66727274, 2, 0, 0, 0.0, 0.0, kEnumFramerate},  // frrt
    {566, u"Video start frame", kDataTypeUInt32List, 0x76646672, 4, 1, 0, 0.0, 0.0, nullptr},  // vdfr
    {567, u"Score start frame", kDataTypeUInt32List, 0x73636672, 4, 1, 0, 0.0, 0.0, nullptr},  // scfr
    {568, u"Sync frame", kDataTypeUInt32List, 0x73796672, 4, 1, 0, 0.0, 0.0, nullptr},  // syfr
    {569, u"Video staff views", kDataTypeEnum, 0x76647673, 2, 0, 0, 0.0, 0.0, kEnumVideoStaffViews},  // vdvs
    {570, u"Video staff side", kDataTypeEnum, 0x76647364, 2, 0, 0, 0.0, 0.0, kEnumVideoStaffSide},  // vdsd
    {571, u"Video volume", kDataTypeFloat, 0x7664766F, 4, 0, 0, 0.0, 2.0, nullptr},  // vdvo
    {572, u"System index", kDataTypeUInt32, 0x73696478, 4, 0, 0, 0.0, 0.0, nullptr},  // sidx
    {573, u"Hidden resting parts", kDataTypeUInt32List, 0x68727073, 4, 1, 0, 0.0, 0.0, nullptr},  // hrps
    {574, u"System distance", kDataTypeFloat, 0x73796469, 4, 0, 0, 0.0, 0.0, nullptr},  // sydi
    {575, u"Staff top padding", kDataTypeFloat, 0x73746F70, 4, 0, 0, 0.0, 0.0, nullptr},  // stop
    {576, u"Preset ident", kDataTypeString, 0x70736964, 2, 1, 0, 0.0, 0.0, nullptr},  // psid
    {577, u"User technum", kDataTypeUInt32, 0x75737274, 4, 0, 0, 0.0, 0.0, nullptr},  // usrt
    {578, u"Metadata ID", kDataTypeEnum, 0x74786974, 2, 0, 0, 0.0, 0.0, kEnumMetadataID},  // txit
    {579, u"Percent durations REMOVED", kDataTypeFloatList, 0x70647572, 4, 1, 1, 0.0, 0.0, nullptr},  // pdur
    {580, u"Quarter tones list REMOVED", kDataTypeUInt8List, 0x71746C74, 1, 1, 1, 0.0, 0.0, nullptr},  // qtlt
    {581, u"Track decay REMOVED", kDataTypeFloat, 0x696E7276, 4, 0, 1, 0.0, 0.0, nullptr},  // inrv
    {582, u"Track refs REMOVED", kDataTypeUInt32List, 0x696E7632, 4, 1, 1, 0.0, 0.0, nullptr},  // inv2
    {583, u"Track volume REMOVED", kDataTypeFloat, 0x696E766C, 4, 0, 1, 0.0, 0.0, nullptr},  // invl
    {584, u"Hidden accidentals REMOVED", kDataTypeUInt8List, 0x68646163, 1, 1, 1, 0.0, 0.0, nullptr},  // hdac
    {585, u"Beam overrides REMOVED", kDataTypeUInt8, 0x626D6F76, 1, 0, 1, 0.0, 0.0, nullptr},  // bmov
    {586, u"Reverb mute REMOVED", kDataTypeBool, 0x626F7276, 1, 0, 1, 0.0, 0.0, nullptr},  // borv
    {587, u"Style name REMOVED", kDataTypeString, 0x73796E6D, 2, 1, 1, 0.0, 0.0, nullptr},  // synm
    {588, u"Composer REMOVED", kDataTypeString, 0x6966636D, 2, 1, 1, 0.0, 0.0, nullptr},  // ifcm
    {589, u"Lyricist REMOVED", kDataTypeString, 0x69666C79, 2, 1, 1, 0.0, 0.0, nullptr},  // ifly
    {590, u"Movement number REMOVED", kDataTypeString, 0x6D766E6F, 2, 1, 1, 0.0, 0.0, nullptr},  // mvno
    {591, u"Movement title REMOVED", kDataTypeString, 0x6D767469, 2, 1, 1, 0.0, 0.0, nullptr},  // mvti
    {592, u"Work number REMOVED", kDataTypeString, 0x69666E6F, 2, 1, 1, 0.0, 0.0, nullptr},  // ifno
    {593, u"Save as XML REMOVED", kDataTypeBool, 0x6966786D, 1, 0, 1, 0.0, 0.0, nullptr},  // ifxm
    {594, u"Doctype kinder REMOVED", kDataTypeBool, 0x64636B6E, 1, 0, 1, 0.0, 0.0, nullptr},  // dckn
    {595, u"Document mode REMOVED", kDataTypeEnum, 0x64636D64, 2, 0, 1, 0.0, 0.0, nullptr},  // dcmd
    {596, u"Hide resting staffs REMOVED", kDataTypeBool, 0x68647273, 1, 0, 1, 0.0, 0.0, nullptr},  // hdrs
    {597, u"Last ending measures", kDataTypeUInt32, 0x6C656D73, 4, 0, 0, 0.0, 0.0, nullptr},  // lems
    {598, u"Sub-bracket group", kDataTypeUInt16, 0x73626770, 2, 0, 0, 0.0, 0.0, nullptr},  // sbgp
    {599, u"Outer brace group", kDataTypeUInt16, 0x6F626770, 2, 0, 0, 0.0, 0.0, nullptr},  // obgp
    {600, u"Meter single number", kDataTypeBool, 0x6D74736E, 1, 0, 0, 0.0, 0.0, nullptr},  // mtsn
    {},  // 601: no property
    {},  // 602: no property
    {},  // 603: no property
    {},  // 604: no property
    {},  // 605: no property
    {},  // 606: no property
    {},  // 607: no property
    {},  // 608: no property
    {},  // 609: no property
    {},  // 610: no property
    {611, u"Mensurstrich group", kDataTypeUInt16, 0x6D736770, 2, 0, 0, 0.0, 0.0, nullptr},  // msgp
};
// Computed here because only this file sees the complete array; elsewhere its length is unknown.
// It counts the empty rows too: indexes 0 to 611 give 612, which is one more than the highest id.
// An id is in range when it is below this number, and may still belong to an empty row such as
// 605.
extern const std::size_t kPropertyTableSize = sizeof(kPropertyTable) / sizeof(kPropertyTable[0]);
