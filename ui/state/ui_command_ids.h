/*
 * Gives each command of the score window a fixed number, so that menus, keys, toolbar buttons and
 * other senders can name the same action. There is no logic here: a sender passes one of these
 * values and the receiver compares against the constants. No two constants share a value, and a
 * new one must keep it so, or two actions could not be told apart. Neighbouring numbers often
 * belong to unrelated menus, so compare with single constants unless a run is known to be closed.
 * Some actions have several ids, one for each way of reaching them.
 */
#pragma once
// The score window's command ids: its menus' items, accelerators, toolbar
// buttons and outside senders, by menu. The values are stored: key maps and
// other programs send them. A range's items carry their index from First.

#include <cstdint>

// File:
inline constexpr std::int32_t kCommandQuit = 32799;
// Apart from the four alignment ids 32343 to 32346, the values lie above 32767. They fit an
// unsigned 16-bit field, but a signed one would turn them negative: 32802 would read as -32734.
inline constexpr std::int32_t kCommandNew = 32802;
inline constexpr std::int32_t kCommandOpen = 32803;
// 32804, between Open and Close, has no constant. Gaps like this are common in the list, so do not
// fill a table by counting up from the first id of a group.
inline constexpr std::int32_t kCommandClose = 32805;
inline constexpr std::int32_t kCommandSave = 32806;
inline constexpr std::int32_t kCommandSaveAs = 32807;
inline constexpr std::int32_t kCommandPrint = 32808;
inline constexpr std::int32_t kCommandPageSetup = 32809;
inline constexpr std::int32_t kCommandPreferences = 32810;
inline constexpr std::int32_t kCommandClearRecentDocuments = 32812;
inline constexpr std::int32_t kCommandRevert = 32923;
inline constexpr std::int32_t kCommandImport = 32925;
inline constexpr std::int32_t kCommandVideoLessons = 32933;
inline constexpr std::int32_t kCommandExportAudio = 32937;
inline constexpr std::int32_t kCommandExportMidi = 32938;
inline constexpr std::int32_t kCommandExportMusicXml = 32939;
// The panel with this title closes through UI_performance_commands::kCloseCommand, which comes
// from the UI command enum. That is a separate set of codes and must not be mixed with the ids
// here.
inline constexpr std::int32_t kCommandMidiDeviceCommands = 33203;
inline constexpr std::int32_t kCommandPluginManager = 33249;
inline constexpr std::int32_t kCommandPrintParts = 33591;
inline constexpr std::int32_t kCommandSendToArrangio = 33611;
inline constexpr std::int32_t kCommandPrintToPdf = 33614;
// Printing has four ids with no arithmetic between them: score 32808, parts 33591, score to PDF
// 33614 and parts to PDF 33648. Each has to be handled by name.
inline constexpr std::int32_t kCommandPrintPartsToPdf = 33648;
inline constexpr std::int32_t kCommandExportForPublishing = 33654;

// Edit:
inline constexpr std::int32_t kCommandUndo = 32782;
inline constexpr std::int32_t kCommandRedo = 32783;
// Cut, Copy and Paste are 32784, 32786 and 32788, with strangers in between: 32785 is
// kCommandZoomTo and 32787 is kCommandShowObjectBounds. A range test from Cut to Paste would catch
// both.
inline constexpr std::int32_t kCommandCut = 32784;
inline constexpr std::int32_t kCommandCopy = 32786;
inline constexpr std::int32_t kCommandPaste = 32788;
// kCommandPasteReplace follows directly as 32790, but it stands further down among the commands
// without a menu item.
inline constexpr std::int32_t kCommandPasteInsert = 32789;
// Delete, kCommandClearSpecial (32919) and kCommandClear (32935) are three separate commands, so a
// handler for one does not see the other two.
inline constexpr std::int32_t kCommandDelete = 32792;
inline constexpr std::int32_t kCommandClearSpecial = 32919;
inline constexpr std::int32_t kCommandSelectAll = 32920;
inline constexpr std::int32_t kCommandDuplicate = 32922;
// An empty measure before the selected one, and one after the last.
inline constexpr std::int32_t kCommandInsertMeasure = 33655;
inline constexpr std::int32_t kCommandAddMeasure = 33656;
inline constexpr std::int32_t kCommandSelectPart = 32926;
inline constexpr std::int32_t kCommandClear = 32935;
// The context menu sends its own pair, kCommandContextHide (32822) and kCommandContextUnhide
// (32823). Code that enables or handles hiding by id has to consider both pairs.
inline constexpr std::int32_t kCommandHide = 32975;
inline constexpr std::int32_t kCommandUnhide = 32976;
// The voice cannot be worked out from the id: voices 1 to 4 are 33570, 33572, 33586 and 33575, so
// voice 3 even has the highest number. Use a switch or a table.
inline constexpr std::int32_t kCommandSelectVoice1 = 33570;
inline constexpr std::int32_t kCommandSelectVoice2 = 33572;
inline constexpr std::int32_t kCommandSelectVoice4 = 33575;
// These run against the voice number and skip 33583: voice 4 is 33581, voice 3 is 33582, voice 2
// is 33584 and voice 1 is 33585. The next number, 33586, selects voice 3 and pastes nothing.
inline constexpr std::int32_t kCommandPasteIntoVoice4 = 33581;
inline constexpr std::int32_t kCommandPasteIntoVoice3 = 33582;
inline constexpr std::int32_t kCommandPasteIntoVoice2 = 33584;
inline constexpr std::int32_t kCommandPasteIntoVoice1 = 33585;
inline constexpr std::int32_t kCommandSelectVoice3 = 33586;
inline constexpr std::int32_t kCommandSelectLyrics = 33603;
inline constexpr std::int32_t kCommandSelectChordSymbols = 33607;
// The nine verses are consecutive, so the verse is the id minus 33633: 33634 gives 1 and 33642
// gives 9. The run is closed at both ends that matter: a tenth verse would fall on 33643, which is
// kCommandRecordPerformance.
inline constexpr std::int32_t kCommandPasteLyricsVerse1 = 33634;
inline constexpr std::int32_t kCommandPasteLyricsVerse2 = 33635;
inline constexpr std::int32_t kCommandPasteLyricsVerse3 = 33636;
inline constexpr std::int32_t kCommandPasteLyricsVerse4 = 33637;
inline constexpr std::int32_t kCommandPasteLyricsVerse5 = 33638;
inline constexpr std::int32_t kCommandPasteLyricsVerse6 = 33639;
inline constexpr std::int32_t kCommandPasteLyricsVerse7 = 33640;
inline constexpr std::int32_t kCommandPasteLyricsVerse8 = 33641;
inline constexpr std::int32_t kCommandPasteLyricsVerse9 = 33642;

// View:
inline constexpr std::int32_t kCommandZoomTo = 32785;
inline constexpr std::int32_t kCommandZoomIn = 32814;
inline constexpr std::int32_t kCommandZoomOut = 32815;
// The three pitch displays are two apart: 32855, 32857 and 32859. The numbers between them have no
// constant, so an index of 0 to 2 needs the difference halved.
inline constexpr std::int32_t kCommandTransposed = 32855;
inline constexpr std::int32_t kCommandConcertTuning = 32857;
inline constexpr std::int32_t kCommandConcertPitch = 32859;
inline constexpr std::int32_t kCommandPagesAcross = 32860;
inline constexpr std::int32_t kCommandPagesDown = 32861;
inline constexpr std::int32_t kCommandShowHiddenItems = 32974;
inline constexpr std::int32_t kCommandGoTo = 32977;
inline constexpr std::int32_t kCommandContinuous = 32986;
inline constexpr std::int32_t kCommandShowSequencerOverlay = 32997;
inline constexpr std::int32_t kCommandHideCuts = 33204;
inline constexpr std::int32_t kCommandShowVoiceColors = 33238;
// Hiding and showing resting staves are two commands, 33522 and 33613, and not one switch. The
// same word order in the names does not make the numbers neighbours.
inline constexpr std::int32_t kCommandHideRestingStaves = 33522;
inline constexpr std::int32_t kCommandShowOutOfRangeColor = 33539;
inline constexpr std::int32_t kCommandShowLayoutHandles = 33609;
inline constexpr std::int32_t kCommandShowRestingStaves = 33613;

// Tools:
inline constexpr std::int32_t kCommandTranspose = 32915;
inline constexpr std::int32_t kCommandFillWithRests = 32940;
inline constexpr std::int32_t kCommandStaffSettings = 32945;
inline constexpr std::int32_t kCommandOpenPluginInterface = 32981;
inline constexpr std::int32_t kCommandSwapVoices = 32982;
inline constexpr std::int32_t kCommandTweakDynamics = 32984;
inline constexpr std::int32_t kCommandResetTabNumbers = 33202;
inline constexpr std::int32_t kCommandConvertToNotation = 33241;
inline constexpr std::int32_t kCommandQuantizeToNotation = 33242;
inline constexpr std::int32_t kCommandClearVelocities = 33243;
inline constexpr std::int32_t kCommandRandomizeEvents = 33512;
inline constexpr std::int32_t kCommandClearRecordedTempo = 33527;
inline constexpr std::int32_t kCommandFitInTime = 33554;
inline constexpr std::int32_t kCommandChangeInstrument = 33592;
inline constexpr std::int32_t kCommandUseRules = 33593;
inline constexpr std::int32_t kCommandRecordPerformance = 33643;
inline constexpr std::int32_t kCommandVelocityOverdub = 33644;

// Score:
inline constexpr std::int32_t kCommandAddTitleHeaderFooter = 32911;
inline constexpr std::int32_t kCommandScoreParts = 32918;
inline constexpr std::int32_t kCommandScoreSetup = 33233;
inline constexpr std::int32_t kCommandAttachAudio = 33248;
// 33248 to 33251 are consecutive yet cross menus: Attach Audio, then kCommandPluginManager of the
// File menu, then the two option commands. They do not form a range of their own.
inline constexpr std::int32_t kCommandFullScoreOptions = 33250;
inline constexpr std::int32_t kCommandPartsOptions = 33251;
inline constexpr std::int32_t kCommandVideoSetup = 33553;

// Window:
inline constexpr std::int32_t kCommandShowPalette = 32995;
inline constexpr std::int32_t kCommandShowFretboard = 32996;
// Showing the mixer (33231) and toggling it (33230) are separate ids; the toggle is listed with
// the commands that have no menu item. The video has the same split, with 33550 to show and 33600
// to toggle.
inline constexpr std::int32_t kCommandShowMixer = 33231;
inline constexpr std::int32_t kCommandRehearsalPlaylist = 33519;
inline constexpr std::int32_t kCommandShowDrumLibrary = 33530;
inline constexpr std::int32_t kCommandShowKeyboard = 33532;
inline constexpr std::int32_t kCommandShowChordLibrary = 33534;
inline constexpr std::int32_t kCommandShowVideo = 33550;

// Help:
inline constexpr std::int32_t kCommandAbout = 32840;
inline constexpr std::int32_t kCommandCheckForUpdates = 32951;
inline constexpr std::int32_t kCommandUserGuide = 32960;
inline constexpr std::int32_t kCommandShortcuts = 32961;
inline constexpr std::int32_t kCommandTutorialComputerKeyboard = 32993;
inline constexpr std::int32_t kCommandTutorialMidiKeyboard = 32994;
inline constexpr std::int32_t kCommandCheckForUpdatedSounds = 33524;
inline constexpr std::int32_t kCommandBuyExpansionSounds = 33535;
inline constexpr std::int32_t kCommandQuickReferenceGuide = 33595;
inline constexpr std::int32_t kCommandScoreLibrary = 33647;

// Debug:
inline constexpr std::int32_t kCommandRebuildScore = 32776;
// The first layout view's maps into its pickle packet, and back.
inline constexpr std::int32_t kCommandPickleLayoutView = 32826;
inline constexpr std::int32_t kCommandUnpickleLayoutView = 32827;
inline constexpr std::int32_t kCommandMergeScoreFile = 32780;
inline constexpr std::int32_t kCommandPacketEditor = 32781;
inline constexpr std::int32_t kCommandShowObjectBounds = 32787;
inline constexpr std::int32_t kCommandShowWithoutJustifying = 32791;
// The bounds switches do not form a clean run. Box is 32798, staff 32800 and system 32801, while
// 32799 in their midst is kCommandQuit, so a range test here would take Quit for a display switch.
inline constexpr std::int32_t kCommandShowBoxBounds = 32798;
inline constexpr std::int32_t kCommandShowStaffBounds = 32800;
inline constexpr std::int32_t kCommandShowSystemBounds = 32801;
inline constexpr std::int32_t kCommandShowAlignmentMap = 32813;
inline constexpr std::int32_t kCommandShowMarkerValues = 32835;
inline constexpr std::int32_t kCommandShowWithTransparency = 32836;
inline constexpr std::int32_t kCommandShowWithHitTest = 32837;
inline constexpr std::int32_t kCommandCreateSamplerFile = 32839;
// The title of the bounds switches: no handler, yet shown enabled.
inline constexpr std::int32_t kCommandShowBoundsOf = 32847;
inline constexpr std::int32_t kCommandShowWithoutBorder = 32848;
inline constexpr std::int32_t kCommandFlashScreenUpdates = 32849;
inline constexpr std::int32_t kCommandShowWithoutQuantizing = 32852;
inline constexpr std::int32_t kCommandShowCurvePoints = 32879;

// The view's context menu:
inline constexpr std::int32_t kCommandContextAlignLeftUntucked = 32343;
// With the untucked left alignment before it, this group fills 32343 to 32346. They are the only
// ids below 32768, so a check that accepts commands only from 32768 upwards would drop all four.
inline constexpr std::int32_t kCommandContextAlignCenter = 32344;
inline constexpr std::int32_t kCommandContextAlignRight = 32345;
inline constexpr std::int32_t kCommandContextAlignLeft = 32346;
inline constexpr std::int32_t kCommandContextArticulation = 32819;
inline constexpr std::int32_t kCommandContextTranspose = 32820;
inline constexpr std::int32_t kCommandContextHide = 32822;
inline constexpr std::int32_t kCommandContextUnhide = 32823;
inline constexpr std::int32_t kCommandContextShowAsCues = 32824;
inline constexpr std::int32_t kCommandContextSetAsTacet = 32825;
inline constexpr std::int32_t kCommandContextResetVerticalPlacement = 32853;
inline constexpr std::int32_t kCommandContextCustomTuplet = 32868;
inline constexpr std::int32_t kCommandContextStaffSettings = 32890;
// One choice of three in consecutive ids: subtracting 32891 gives 0 for no forced break, 1 for a
// new system and 2 for a new page.
inline constexpr std::int32_t kCommandContextNoForcedBreak = 32891;
inline constexpr std::int32_t kCommandContextForceNewSystem = 32892;
inline constexpr std::int32_t kCommandContextForceNewPage = 32893;
inline constexpr std::int32_t kCommandContextRhythmSlashOn = 32894;
inline constexpr std::int32_t kCommandContextRhythmSlashOff = 32895;
// Again one choice of three, 32896 to 32898. The numbers directly before it switch the rhythm
// slash, so the lower bound matters as much as the upper one.
inline constexpr std::int32_t kCommandContextRegularMeasure = 32896;
inline constexpr std::int32_t kCommandContextPickupMeasure = 32897;
inline constexpr std::int32_t kCommandContextPartialMeasure = 32898;
inline constexpr std::int32_t kCommandContextLinkToNextOn = 32901;
inline constexpr std::int32_t kCommandContextLinkToNextOff = 32902;
inline constexpr std::int32_t kCommandContextMeasureNumberDefault = 32903;
inline constexpr std::int32_t kCommandContextMeasureNumberAlways = 32904;
inline constexpr std::int32_t kCommandContextMeasureNumberNever = 32905;
// Automatic comes first here, then above, then below. The tuplet side (33544 to 33546) keeps that
// order, but the articulation side does not, so their indexes cannot be exchanged.
inline constexpr std::int32_t kCommandContextStaffSideAutomatic = 32906;
inline constexpr std::int32_t kCommandContextStaffSideAbove = 32907;
inline constexpr std::int32_t kCommandContextStaffSideBelow = 32908;
inline constexpr std::int32_t kCommandContextSplitRests = 32909;
inline constexpr std::int32_t kCommandContextMergeRests = 32910;
inline constexpr std::int32_t kCommandContextGraceOn = 32948;
inline constexpr std::int32_t kCommandContextGraceOff = 32949;
inline constexpr std::int32_t kCommandContextCrossStaffOn = 32998;
inline constexpr std::int32_t kCommandContextCrossStaffOff = 32999;
inline constexpr std::int32_t kCommandContextMakeTuplet = 33209;
inline constexpr std::int32_t kCommandContextRemoveTuplet = 33210;
inline constexpr std::int32_t kCommandContextHideRests = 33211;
inline constexpr std::int32_t kCommandContextUnhideRests = 33212;
// Four kinds of group in the order bracket, brace, barline, tempo, first to make and then to
// remove. The matching removal is the id plus 4: making a brace group is 33214 and leaving it is
// 33218. A further kind cannot be put in between without breaking this.
inline constexpr std::int32_t kCommandContextMakeBracketGroup = 33213;
inline constexpr std::int32_t kCommandContextMakeBraceGroup = 33214;
inline constexpr std::int32_t kCommandContextMakeBarlineGroup = 33215;
inline constexpr std::int32_t kCommandContextMakeTempoGroup = 33216;
inline constexpr std::int32_t kCommandContextRemoveFromBracketGroup = 33217;
inline constexpr std::int32_t kCommandContextRemoveFromBraceGroup = 33218;
inline constexpr std::int32_t kCommandContextRemoveFromBarlineGroup = 33219;
inline constexpr std::int32_t kCommandContextRemoveFromTempoGroup = 33220;
inline constexpr std::int32_t kCommandContextStemDefault = 33221;
inline constexpr std::int32_t kCommandContextStemUp = 33222;
inline constexpr std::int32_t kCommandContextStemDown = 33223;
// Two rows of three, top before bottom and left to right in each. With 33224 taken off, dividing
// by 3 gives the row and the remainder the column: 33228 leaves 4, hence bottom and center.
inline constexpr std::int32_t kCommandContextTextTopLeft = 33224;
inline constexpr std::int32_t kCommandContextTextTopCenter = 33225;
inline constexpr std::int32_t kCommandContextTextTopRight = 33226;
inline constexpr std::int32_t kCommandContextTextBottomLeft = 33227;
inline constexpr std::int32_t kCommandContextTextBottomCenter = 33228;
inline constexpr std::int32_t kCommandContextTextBottomRight = 33229;
inline constexpr std::int32_t kCommandContextHideStem = 33540;
inline constexpr std::int32_t kCommandContextUnhideStem = 33541;
inline constexpr std::int32_t kCommandContextHideCourtesy = 33542;
inline constexpr std::int32_t kCommandContextShowCourtesy = 33543;
inline constexpr std::int32_t kCommandContextTupletSideAutomatic = 33544;
inline constexpr std::int32_t kCommandContextTupletSideAbove = 33545;
inline constexpr std::int32_t kCommandContextTupletSideBelow = 33546;
inline constexpr std::int32_t kCommandContextTupletBracketAutomatic = 33547;
inline constexpr std::int32_t kCommandContextTupletBracketShow = 33548;
inline constexpr std::int32_t kCommandContextTupletBracketHide = 33549;
inline constexpr std::int32_t kCommandContextAlignChordSymbols = 33551;
// Here the default stands last: above is 33604, below 33605 and default 33606. The stem and side
// choices put their neutral value first, so code shared between them would pick the wrong side.
inline constexpr std::int32_t kCommandContextArticulationAbove = 33604;
inline constexpr std::int32_t kCommandContextArticulationBelow = 33605;
inline constexpr std::int32_t kCommandContextArticulationDefault = 33606;
inline constexpr std::int32_t kCommandContextResetMeasureWidth = 33610;
inline constexpr std::int32_t kCommandContextResetSystemSpacing = 33623;
inline constexpr std::int32_t kCommandContextResetStaffSpacing = 33624;
// Two pairs in a row: 33649 and 33650 hide and unhide the abbreviated tempo, while 33651 and 33652
// switch the abbreviation itself on and off.
inline constexpr std::int32_t kCommandContextHideAbbreviatedTempo = 33649;
inline constexpr std::int32_t kCommandContextUnhideAbbreviatedTempo = 33650;
inline constexpr std::int32_t kCommandContextAbbreviateTempo = 33651;
inline constexpr std::int32_t kCommandContextUnabbreviateTempo = 33652;
inline constexpr std::int32_t kCommandContextResetSlurShape = 33653;

// Keys, toolbar buttons and outside senders, without a menu item
inline constexpr std::int32_t kCommandPasteReplace = 32790;
// The prefix says context, but these selection commands belong to the group without a menu item.
// kCommandContextSelectPart (32818) is also distinct from the Edit menu's kCommandSelectPart
// (32926).
inline constexpr std::int32_t kCommandContextSelectPartMeasure = 32816;
inline constexpr std::int32_t kCommandContextSelectSystemMeasure = 32817;
inline constexpr std::int32_t kCommandContextSelectPart = 32818;
inline constexpr std::int32_t kCommandContextSelectStaffMeasure = 32821;
// Voices 1 to 4 are the id minus 32840. The run must stop at 32844: the next id means voices 1 and
// 2 together, for which the same sum would give a voice 5, and 32840 itself is kCommandAbout.
inline constexpr std::int32_t kCommandEntryVoice1 = 32841;
inline constexpr std::int32_t kCommandEntryVoice2 = 32842;
inline constexpr std::int32_t kCommandEntryVoice3 = 32843;
inline constexpr std::int32_t kCommandEntryVoice4 = 32844;
inline constexpr std::int32_t kCommandEntryVoices12 = 32845;
inline constexpr std::int32_t kCommandAssignVoice = 32850;
inline constexpr std::int32_t kCommandContextMidiEntry = 32867;
// None (32878) and Off (32881) are different commands and not neighbours. 32879 between them is
// kCommandShowCurvePoints, so the tuplet commands cannot be tested as one range from here.
inline constexpr std::int32_t kCommandTupletNone = 32878;
inline constexpr std::int32_t kCommandTupletOff = 32881;
// From here to 32889 the ids are consecutive, but the ratio does not follow from the number: 32887
// is 7 over 4 and 32888 is 8 over 6. Converting needs a table in this order.
inline constexpr std::int32_t kCommandTuplet2Over3 = 32882;
inline constexpr std::int32_t kCommandTuplet3Over2 = 32883;
inline constexpr std::int32_t kCommandTuplet4Over3 = 32884;
inline constexpr std::int32_t kCommandTuplet5Over4 = 32885;
inline constexpr std::int32_t kCommandTuplet6Over4 = 32886;
inline constexpr std::int32_t kCommandTuplet7Over4 = 32887;
inline constexpr std::int32_t kCommandTuplet8Over6 = 32888;
inline constexpr std::int32_t kCommandTuplet9Over8 = 32889;
inline constexpr std::int32_t kCommandEngageVelocityDub = 32912;
inline constexpr std::int32_t kCommandEngageTempoDub = 32913;
// The custom tuplet dialog without a menu item.
inline constexpr std::int32_t kCommandCustomTuplet = 32916;
// Action 259 (the articulation dialog) without a menu item.
inline constexpr std::int32_t kCommandChangeArticulation = 32917;
// Overdub is 32924, while Record and Step are 32927 and 32928. The two ids between them are
// kCommandImport and kCommandSelectPart, so the engage commands have to be tested one by one.
inline constexpr std::int32_t kCommandEngageOverdub = 32924;
inline constexpr std::int32_t kCommandEngageRecord = 32927;
inline constexpr std::int32_t kCommandEngageStep = 32928;
inline constexpr std::int32_t kCommandTabGridlines = 32932;
inline constexpr std::int32_t kCommandFullScreen = 32936;
// One of three ids for score parts: the menu's 32918, this one for the key and 32990 for the
// button. The receiver can tell from the id where the request came from.
inline constexpr std::int32_t kCommandScorePartsKey = 32947;
inline constexpr std::int32_t kCommandCementSelection = 32953;
// The interface number is the id minus 32961, giving 1 to 3. There is no constant for a fourth,
// and 32961 itself is kCommandShortcuts.
inline constexpr std::int32_t kCommandPluginInterface1 = 32962;
inline constexpr std::int32_t kCommandPluginInterface2 = 32963;
inline constexpr std::int32_t kCommandPluginInterface3 = 32964;
inline constexpr std::int32_t kCommandScorePartsButton = 32990;
inline constexpr std::int32_t kCommandClearDynamics = 32991;
inline constexpr std::int32_t kCommandClearArticulations = 32992;
inline constexpr std::int32_t kCommandPieceBack = 33205;
inline constexpr std::int32_t kCommandPieceNext = 33206;
inline constexpr std::int32_t kCommandRehearsalBack = 33207;
inline constexpr std::int32_t kCommandRehearsalNext = 33208;
inline constexpr std::int32_t kCommandToggleMixer = 33230;
// Six ids that alternate: the even ones go up and the odd ones down. The Alt forms are the plain
// velocity ids plus 2, so 33256 pairs with 33258; the nudges without velocity follow at 33260 and
// 33261.
inline constexpr std::int32_t kCommandNudgeVelocityUp = 33256;
inline constexpr std::int32_t kCommandNudgeVelocityDown = 33257;
inline constexpr std::int32_t kCommandNudgeVelocityUpAlt = 33258;
inline constexpr std::int32_t kCommandNudgeVelocityDownAlt = 33259;
inline constexpr std::int32_t kCommandNudgeUp = 33260;
inline constexpr std::int32_t kCommandNudgeDown = 33261;
// The four frame steps return for the video at a distance of 20, in the same order: 33596 back
// becomes 33616, and 33599 becomes 33619. The number after this run, 33600, toggles the video.
inline constexpr std::int32_t kCommandFrameBack = 33596;
inline constexpr std::int32_t kCommandFrameNext = 33597;
inline constexpr std::int32_t kCommandFramesBack = 33598;
inline constexpr std::int32_t kCommandFramesNext = 33599;
inline constexpr std::int32_t kCommandToggleVideo = 33600;
inline constexpr std::int32_t kCommandVideoFrameBack = 33616;
inline constexpr std::int32_t kCommandVideoFrameNext = 33617;
inline constexpr std::int32_t kCommandVideoFramesBack = 33618;
inline constexpr std::int32_t kCommandVideoFramesNext = 33619;
inline constexpr std::int32_t kCommandStartPlayback = 33620;
inline constexpr std::int32_t kCommandStopPlayback = 33621;
inline constexpr std::int32_t kCommandHitPoint = 33622;

// Without a menu item or handler: only their states are kept
inline constexpr std::int32_t kCommandUnboundViewState = 32863;
// The three tools states are consecutive, 32942 to 32944, and directly followed by
// kCommandStaffSettings at 32945, which is a real command. Their numbers are taken all the same,
// so a new command must not reuse them.
inline constexpr std::int32_t kCommandUnboundToolsState1 = 32942;
inline constexpr std::int32_t kCommandUnboundToolsState2 = 32943;
inline constexpr std::int32_t kCommandUnboundToolsState3 = 32944;
