#pragma once
// The binary interface of VST 2 plug-ins, written from its published record
// layouts: the effect record a module's entry point returns, the host
// callback, the time information and MIDI event records, and the opcode and
// flag numbers the program uses. Our own names; the layouts and numbers are
// the interface's, so real plug-ins built against it load. C calling
// convention on every function pointer (the platform's default on Linux).

#include <cstddef>
#include <cstdint>

namespace platform::vst {

struct Effect;

// The host's answer point: effect, opcode, index, value, pointer, option.
using HostCallback = std::intptr_t (*)(Effect*, std::int32_t, std::int32_t, std::intptr_t, void*, float);
using DispatcherProc = std::intptr_t (*)(Effect*, std::int32_t, std::int32_t, std::intptr_t, void*, float);
using ProcessProc = void (*)(Effect*, float**, float**, std::int32_t);
using ProcessDoubleProc = void (*)(Effect*, double**, double**, std::int32_t);
using SetParameterProc = void (*)(Effect*, std::int32_t, float);
using GetParameterProc = float (*)(Effect*, std::int32_t);
// A module's "VSTPluginMain" (or "main"): builds one effect record.
using EntryProc = Effect* (*)(HostCallback);

constexpr std::int32_t fourCc(char a, char b, char c, char d)
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
                                     (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d)));
}

inline constexpr std::int32_t kEffectMagic = fourCc('V', 's', 't', 'P');

struct Effect {
    std::int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process;  // the old accumulating call; never used
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    std::intptr_t resvd1;  // the host's: the instance number
    std::intptr_t resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;  // the plug-in's
    void* user;  // the host's
    std::int32_t uniqueID;
    std::int32_t version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    char future[56];
};

inline constexpr std::int32_t kFlagHasEditor = 1;
inline constexpr std::int32_t kFlagCanReplacing = 16;
inline constexpr std::int32_t kFlagProgramChunks = 32;
inline constexpr std::int32_t kFlagIsSynth = 256;

// Opcodes of the effect's dispatcher.
enum EffectOpcode : std::int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effGetPlugCategory = 35,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVstVersion = 58,
    effShellGetNextPlugin = 70,
};

inline constexpr std::int32_t kPlugCategoryShell = 10;

// Opcodes of the host callback: 0 to 49, 5 unused.
inline constexpr std::int32_t kHostOpcodeCount = 50;
enum HostOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// What effEditGetRect points at: the editor's rectangle in its own pixels.
struct EditorRect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

struct TimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
};

inline constexpr std::int32_t kTransportChanged = 1;
inline constexpr std::int32_t kTransportPlaying = 2;
inline constexpr std::int32_t kNanosValid = 1 << 8;
inline constexpr std::int32_t kPpqPosValid = 1 << 9;
inline constexpr std::int32_t kTempoValid = 1 << 10;

inline constexpr std::int32_t kMidiEventType = 1;

struct MidiEvent {
    std::int32_t type;
    std::int32_t byteSize;  // 24: the bytes after these two fields
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The events of one block as the host hands them over: the interface
// declares two pointers and lets the host make the array as long as it needs.
template <std::size_t N>
struct Events {
    std::int32_t numEvents;
    std::intptr_t reserved;
    MidiEvent* events[N];
};

static_assert(sizeof(MidiEvent) == 32);
static_assert(offsetof(Effect, uniqueID) == 112 || sizeof(void*) != 8);
static_assert(sizeof(Effect) == 192 || sizeof(void*) != 8);
static_assert(sizeof(TimeInfo) == 88);
static_assert(offsetof(Events<2>, events) == 2 * sizeof(void*));

}  // namespace platform::vst
