/*
 * The fixed numbers that tie the Preferences code to its dialog templates: one template for the
 * frame, one per page, and the control ids by which a page reaches its own controls. They must
 * agree with the templates, so a number changes in both places or in neither. The ids are 32-bit
 * because onCommand and onNotify receive them in that type and compare them directly.
 */
#pragma once
// The Preferences dialog's templates and the ids of its pages' controls.
#include <cstdint>

inline constexpr std::int32_t kPrefsTemplate = 143;
inline constexpr std::int32_t kPrefsTabs = 4071;
// The page classes hand these template numbers to their base constructors. They are spread out and
// not in tab order, so a page's template cannot be computed from its position: Debugging is 156,
// next to General's 155, yet it is the last page.
inline constexpr std::int32_t kPrefsGeneralTemplate = 155;
inline constexpr std::int32_t kPrefsAudioTemplate = 172;
inline constexpr std::int32_t kPrefsMidiIoTemplate = 185;
inline constexpr std::int32_t kPrefsRecordTemplate = 213;
inline constexpr std::int32_t kPrefsImportTemplate = 215;
inline constexpr std::int32_t kPrefsDebugTemplate = 156;

// General page.
inline constexpr std::int32_t kPrefsEchoNoteEntry = 4125;
inline constexpr std::int32_t kPrefsEchoSelection = 4144;
inline constexpr std::int32_t kPrefsEchoMidiInput = 4126;
inline constexpr std::int32_t kPrefsTransposeMidiInput = 4143;
inline constexpr std::int32_t kPrefsKeepMixerOnTop = 4127;
inline constexpr std::int32_t kPrefsKeepVideoOnTop = 4129;
inline constexpr std::int32_t kPrefsEnableReWire = 4276;
inline constexpr std::int32_t kPrefsAllowDiscovery = 4458;
inline constexpr std::int32_t kPrefsLanguage = 4409;
inline constexpr std::int32_t kPrefsKeyboardMap = 4234;
inline constexpr std::int32_t kPrefsNumpadMap = 4235;
inline constexpr std::int32_t kPrefsStepEntryMap = 4236;
inline constexpr std::int32_t kPrefsTheme = 4233;
inline constexpr std::int32_t kPrefsHud = 4282;
inline constexpr std::int32_t kPrefsLegacyDpi = 4457;
inline constexpr std::int32_t kPrefsCheckUpdates = 4164;
// Audio page.
inline constexpr std::int32_t kPrefsDriverDefault = 4173;
inline constexpr std::int32_t kPrefsDriverAlsa = 4167;
inline constexpr std::int32_t kPrefsDriverAlsaDirect = 4168;
inline constexpr std::int32_t kPrefsDriverJack = 4169;
inline constexpr std::int32_t kPrefsControlPanel = 4174;
inline constexpr std::int32_t kPrefsDevices = 4172;
inline constexpr std::int32_t kPrefsSampleRate = 4410;
inline constexpr std::int32_t kPrefsTuning = 4303;
// This field is both typed into and written by the page itself, which is why the Audio page keeps
// a flag for its own writes.
inline constexpr std::int32_t kPrefsTuningHz = 4485;
inline constexpr std::int32_t kPrefsSamplesFolder = 4289;
inline constexpr std::int32_t kPrefsChooseFolder = 4224;
// MIDI IO page.
inline constexpr std::int32_t kPrefsInputPort = 4048;
// Ports A to D take 4229 to 4232. The next number, 4233, is the theme list of the General page, so
// a fifth port could not simply continue the run.
inline constexpr std::int32_t kPrefsOutputPortA = 4229;  // B to D follow
inline constexpr std::int32_t kPrefsStempoChannel = 4279;
inline constexpr std::int32_t kPrefsStempoDynamics = 4300;
// MIDI Record page.
inline constexpr std::int32_t kPrefsCountIn = 4466;
inline constexpr std::int32_t kPrefsPreroll = 4461;
inline constexpr std::int32_t kPrefsPrerollClick = 4463;
inline constexpr std::int32_t kPrefsMinVelocity = 4467;
inline constexpr std::int32_t kPrefsMinDuration = 4468;
inline constexpr std::int32_t kPrefsRecordLooseness = 4469;
inline constexpr std::int32_t kPrefsRecordSplit = 4470;
inline constexpr std::int32_t kPrefsRecordTuplets = 4462;
inline constexpr std::int32_t kPrefsRecordMultiVoice = 4464;
inline constexpr std::int32_t kPrefsGuitarChannels = 4465;
// On this page a label's id is its value control's id plus five: 4466 has its label at 4471, and
// 4470 has its label at 4475.
inline constexpr std::int32_t kPrefsCountInLabel = 4471;
inline constexpr std::int32_t kPrefsMinVelocityLabel = 4472;
inline constexpr std::int32_t kPrefsMinDurationLabel = 4473;
inline constexpr std::int32_t kPrefsRecordLoosenessLabel = 4474;
inline constexpr std::int32_t kPrefsRecordSplitLabel = 4475;
// MIDI Import page.
inline constexpr std::int32_t kPrefsGrandStaff = 4487;
inline constexpr std::int32_t kPrefsImportSplit = 4481;
// Here the distance from control to label is two, not five as on the MIDI Record page: 4481 goes
// with 4483 and 4480 with 4482.
inline constexpr std::int32_t kPrefsImportSplitLabel = 4483;
inline constexpr std::int32_t kPrefsSequencerStaves = 4477;
inline constexpr std::int32_t kPrefsImportLooseness = 4480;
inline constexpr std::int32_t kPrefsImportLoosenessLabel = 4482;
inline constexpr std::int32_t kPrefsImportTuplets = 4478;
inline constexpr std::int32_t kPrefsImportMultiVoice = 4479;
// Debugging page.
inline constexpr std::int32_t kPrefsPropExceptions = 4013;
inline constexpr std::int32_t kPrefsRendererFirst = 4006;
inline constexpr std::int32_t kPrefsGamma = 4007;
inline constexpr std::int32_t kPrefsBlackness = 4029;
inline constexpr std::int32_t kPrefsLogErrors = 4072;
