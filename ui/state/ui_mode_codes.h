#pragma once
// The editing modes of a window: four-character codes held in
// UI_state::m_uimode and archived as their decimal value.

#include <cstdint>

// A mode (or any four-character code): the first character in the most
// significant byte, so 'selc' is 1936026723.
constexpr std::uint32_t uiModeCode(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// The normal editing mode, the one a fresh state is in.
inline constexpr std::uint32_t kModeSelect = uiModeCode("selc");
// Compared only: no code enters it.
inline constexpr std::uint32_t kModeNone = uiModeCode("none");

// Note and rest entry.
inline constexpr std::uint32_t kModeNote = uiModeCode("note");
inline constexpr std::uint32_t kModeRest = uiModeCode("rest");
inline constexpr std::uint32_t kModeMeasureRest = uiModeCode("mrst");
inline constexpr std::uint32_t kModeGrace = uiModeCode("grac");
inline constexpr std::uint32_t kModeTabNote = uiModeCode("tabn");
inline constexpr std::uint32_t kModeDrumLibrary = uiModeCode("drli");

// MIDI input: step entry, recording, overdubs.
inline constexpr std::uint32_t kModeStep = uiModeCode("step");
inline constexpr std::uint32_t kModeRecord = uiModeCode("recd");
// A recording the MIDI input object has set up and started the transport for.
inline constexpr std::uint32_t kModeRecordEngaged = uiModeCode("reng");
inline constexpr std::uint32_t kModeTempoDub = uiModeCode("tdub");
inline constexpr std::uint32_t kModeVelocityDub = uiModeCode("vdub");

// Screens and input styles of the window.
inline constexpr std::uint32_t kModePerform = uiModeCode("perf");
inline constexpr std::uint32_t kModePartsControl = uiModeCode("pctl");
inline constexpr std::uint32_t kModeLaunch = uiModeCode("lnch");
inline constexpr std::uint32_t kModeHandwriting = uiModeCode("hand");
inline constexpr std::uint32_t kModeGesture = uiModeCode("gest");

// Placing one object with a click.
inline constexpr std::uint32_t kModeTypedExpression = uiModeCode("exss");
inline constexpr std::uint32_t kModeExpression = uiModeCode("expr");
inline constexpr std::uint32_t kModePresetExpression = uiModeCode("prsx");
inline constexpr std::uint32_t kModeChordSymbol = uiModeCode("csym");
inline constexpr std::uint32_t kModeChordSymbolTypeIn = uiModeCode("chty");
inline constexpr std::uint32_t kModeChordDiagram = uiModeCode("cdia");
inline constexpr std::uint32_t kModeChordDiagramTypeIn = uiModeCode("cdty");
inline constexpr std::uint32_t kModeClef = uiModeCode("clef");
inline constexpr std::uint32_t kModeKeySignature = uiModeCode("ksig");
inline constexpr std::uint32_t kModeTimeSignature = uiModeCode("tsig");
inline constexpr std::uint32_t kModeTempo = uiModeCode("tmpo");
// An accelerando or ritardando line.
inline constexpr std::uint32_t kModeTempoChange = uiModeCode("rtac");
inline constexpr std::uint32_t kModeDynamic = uiModeCode("dyna");
inline constexpr std::uint32_t kModeArticulation = uiModeCode("arti");
inline constexpr std::uint32_t kModeAccidental = uiModeCode("accd");
inline constexpr std::uint32_t kModeAudioFile = uiModeCode("atau");
// A fermata, caesura, tenuto or breath mark.
inline constexpr std::uint32_t kModePause = uiModeCode("paus");
inline constexpr std::uint32_t kModeArpeggio = uiModeCode("arpg");
inline constexpr std::uint32_t kModeTremolo = uiModeCode("trem");
// A harp pedal diagram.
inline constexpr std::uint32_t kModeHarpTuning = uiModeCode("harp");
inline constexpr std::uint32_t kModeSwing = uiModeCode("swng");
inline constexpr std::uint32_t kModeBarline = uiModeCode("barl");
inline constexpr std::uint32_t kModeDoubleBar = uiModeCode("dbar");
inline constexpr std::uint32_t kModeFinalBar = uiModeCode("fbar");
inline constexpr std::uint32_t kModeRepeat = uiModeCode("rpet");
inline constexpr std::uint32_t kModeEnding = uiModeCode("endg");
// Segno, coda, D.C., D.S., Fine and cut marks.
inline constexpr std::uint32_t kModeFlow = uiModeCode("flow");
inline constexpr std::uint32_t kModeMeasureRepeat = uiModeCode("mrep");
inline constexpr std::uint32_t kModeRehearsal = uiModeCode("rehs");
inline constexpr std::uint32_t kModeTextBox = uiModeCode("text");
inline constexpr std::uint32_t kModeLyric = uiModeCode("lyrc");
inline constexpr std::uint32_t kModeBend = uiModeCode("bend");
inline constexpr std::uint32_t kModeSlide = uiModeCode("slid");
// A fall, doit, scoop, shake or rip.
inline constexpr std::uint32_t kModeJazzBend = uiModeCode("jzbd");
// A tablature-tuning mark.
inline constexpr std::uint32_t kModeTabTuning = uiModeCode("gtte");
// One-click glissando or portamento; no setter enters it.
inline constexpr std::uint32_t kModeGlissando = uiModeCode("glis");
inline constexpr std::uint32_t kModeUseInstrument = uiModeCode("uins");
inline constexpr std::uint32_t kModeUseRules = uiModeCode("urul");
inline constexpr std::uint32_t kModeAdjustPitch = uiModeCode("adjp");
inline constexpr std::uint32_t kModeAdjustVolume = uiModeCode("adjv");
inline constexpr std::uint32_t kModeAdjustTempo = uiModeCode("adjt");

// Tools that change what is under the pointer.
inline constexpr std::uint32_t kModeTieTool = uiModeCode("ties");
inline constexpr std::uint32_t kModeEnharmonicTool = uiModeCode("enhm");
inline constexpr std::uint32_t kModeBeamTool = uiModeCode("beam");

// Objects placed with two clicks: the mode of each click.
inline constexpr std::uint32_t kModeSlurFirst = uiModeCode("slr1");
inline constexpr std::uint32_t kModeSlurSecond = uiModeCode("slr2");
inline constexpr std::uint32_t kModeHairpinFirst = uiModeCode("hpn1");
inline constexpr std::uint32_t kModeHairpinSecond = uiModeCode("hpn2");
inline constexpr std::uint32_t kModeOctaveFirst = uiModeCode("oct1");
inline constexpr std::uint32_t kModeOctaveSecond = uiModeCode("oct2");
inline constexpr std::uint32_t kModeGlissandoFirst = uiModeCode("gls1");
inline constexpr std::uint32_t kModeGlissandoSecond = uiModeCode("gls2");
inline constexpr std::uint32_t kModeGuitarTechniqueFirst = uiModeCode("gtc1");
inline constexpr std::uint32_t kModeGuitarTechniqueSecond = uiModeCode("gtc2");
inline constexpr std::uint32_t kModeTrillFirst = uiModeCode("trl1");
inline constexpr std::uint32_t kModeTrillSecond = uiModeCode("trl2");
