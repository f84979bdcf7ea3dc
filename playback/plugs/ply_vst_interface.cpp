/*
 * Routes a plug-in's request to the operation that handles it and supplies a default of 0 for each
 * operation. A request enters through answer(), which checks the opcode, looks up its slot in a
 * table of member-function pointers and calls through it. The operations are virtual, so an
 * override in a derived class runs in place of the default here. The defaults read no argument,
 * write nothing and share no state. Position in the table is what ties an operation to its opcode,
 * so the order of its entries must not change.
 */
#include "playback/plugs/ply_vst_interface.h"

// Opcode 0 is a real request, so a zero opcode must not be taken for "none". A parameter change
// sent here is dropped unless a host overrides it.
Ply_vst_interface::Answer Ply_vst_interface::automate(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Plug-ins built on the usual VST 2 entry point ask this while they are being created and return
// no effect when the answer is 0, so a host that wants to load them has to override it.
Ply_vst_interface::Answer Ply_vst_interface::version(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::currentId(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::idle(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// The sense is inverted in VST 2: 0 means connected, so by default a plug-in hears that its pins
// are in use.
Ply_vst_interface::Answer Ply_vst_interface::pinConnected(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::wantMidi(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// A VST 2 plug-in reads this answer as the address of a time record. Zero is therefore a null
// pointer: no transport information.
Ply_vst_interface::Answer Ply_vst_interface::getTime(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Events the plug-in sends out are dropped by this default.
Ply_vst_interface::Answer Ply_vst_interface::processEvents(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::setTime(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::tempoAt(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getNumAutomatableParameters(Effect*, std::int32_t, std::intptr_t, void*,
                                                                         float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getParameterQuantization(Effect*, std::int32_t, std::intptr_t, void*,
                                                                      float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::ioChanged(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::needIdle(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Zero tells the plug-in that its window was not resized.
Ply_vst_interface::Answer Ply_vst_interface::sizeWindow(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Zero is no usable rate, so a plug-in that asks here for its rate depends on an override.
Ply_vst_interface::Answer Ply_vst_interface::getSampleRate(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getBlockSize(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getInputLatency(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getOutputLatency(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getPreviousPlug(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getNextPlug(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Zero stands for "not supported", not for either of the two modes.
Ply_vst_interface::Answer Ply_vst_interface::willReplaceOrAccumulate(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Zero means that the level is unknown, so the plug-in cannot learn from it whether it is on the
// audio thread.
Ply_vst_interface::Answer Ply_vst_interface::getCurrentProcessLevel(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Zero says that automation state is not supported, which VST 2 keeps apart from automation being
// off.
Ply_vst_interface::Answer Ply_vst_interface::getAutomationState(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::offlineStart(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::offlineRead(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::offlineWrite(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::offlineGetCurrentPass(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::offlineGetCurrentMetaPass(Effect*, std::int32_t, std::intptr_t, void*,
                                                                       float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::setOutputSampleRate(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getOutputSpeakerArrangement(Effect*, std::int32_t, std::intptr_t, void*,
                                                                         float)
{
    return 0;
}

// The plug-in's text buffer is left unwritten; the 0 is its only sign that no name was given.
Ply_vst_interface::Answer Ply_vst_interface::getVendorString(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getProductString(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getVendorVersion(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::vendorSpecific(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::setIcon(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// VST 2 reads 0 as "don't know", 1 as yes and -1 as no, so this default neither promises nor
// denies a feature.
Ply_vst_interface::Answer Ply_vst_interface::canDo(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getLanguage(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::openWindow(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::closeWindow(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

// Like getTime, this answers with an address, and 0 is null: no folder is known.
Ply_vst_interface::Answer Ply_vst_interface::getDirectory(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::updateDisplay(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::beginEdit(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::endEdit(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::openFileSelector(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::closeFileSelector(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::editFile(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getChunkFile(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 0;
}

Ply_vst_interface::Answer Ply_vst_interface::getInputSpeakerArrangement(Effect*, std::int32_t, std::intptr_t, void*,
                                                                        float)
{
    return 0;
}

namespace {

using Operation = Ply_vst_interface::Answer (Ply_vst_interface::*)(Ply_vst_interface::Effect*, std::int32_t,
                                                                   std::intptr_t, void*, float);

// Indexed by opcode.
constexpr Operation kOperations[platform::vst::kHostOpcodeCount] = {
    &Ply_vst_interface::automate,
    &Ply_vst_interface::version,
    &Ply_vst_interface::currentId,
    &Ply_vst_interface::idle,
    &Ply_vst_interface::pinConnected,
    nullptr,  // 5: no operation
    &Ply_vst_interface::wantMidi,
    &Ply_vst_interface::getTime,
    &Ply_vst_interface::processEvents,
    &Ply_vst_interface::setTime,
    &Ply_vst_interface::tempoAt,
    &Ply_vst_interface::getNumAutomatableParameters,
    &Ply_vst_interface::getParameterQuantization,
    &Ply_vst_interface::ioChanged,
    &Ply_vst_interface::needIdle,
    &Ply_vst_interface::sizeWindow,
    &Ply_vst_interface::getSampleRate,
    &Ply_vst_interface::getBlockSize,
    &Ply_vst_interface::getInputLatency,
    &Ply_vst_interface::getOutputLatency,
    &Ply_vst_interface::getPreviousPlug,
    &Ply_vst_interface::getNextPlug,
    &Ply_vst_interface::willReplaceOrAccumulate,
    &Ply_vst_interface::getCurrentProcessLevel,
    &Ply_vst_interface::getAutomationState,
    &Ply_vst_interface::offlineStart,
    &Ply_vst_interface::offlineRead,
    &Ply_vst_interface::offlineWrite,
    &Ply_vst_interface::offlineGetCurrentPass,
    &Ply_vst_interface::offlineGetCurrentMetaPass,
    &Ply_vst_interface::setOutputSampleRate,
    &Ply_vst_interface::getOutputSpeakerArrangement,
    &Ply_vst_interface::getVendorString,
    &Ply_vst_interface::getProductString,
    &Ply_vst_interface::getVendorVersion,
    &Ply_vst_interface::vendorSpecific,
    &Ply_vst_interface::setIcon,
    &Ply_vst_interface::canDo,
    &Ply_vst_interface::getLanguage,
    &Ply_vst_interface::openWindow,
    &Ply_vst_interface::closeWindow,
    &Ply_vst_interface::getDirectory,
    &Ply_vst_interface::updateDisplay,
    &Ply_vst_interface::beginEdit,
    &Ply_vst_interface::endEdit,
    &Ply_vst_interface::openFileSelector,
    &Ply_vst_interface::closeFileSelector,
    &Ply_vst_interface::editFile,
    &Ply_vst_interface::getChunkFile,
    &Ply_vst_interface::getInputSpeakerArrangement,
};

}  // namespace

// Opcode 7 picks slot 7 and ends in getTime, while opcode 5 finds an empty slot and gives 0. The
// opcode itself is not passed on; an operation knows its request by having been called.
Ply_vst_interface::Answer Ply_vst_interface::answer(Effect* effect, std::int32_t opcode, std::int32_t index,
                                                    std::intptr_t value, void* ptr, float opt)
{
    // The range tests must stay ahead of the lookup: they short-circuit, so -1 or an opcode past
    // the end does not index the table. The null test covers slot 5, and would also cover slots at
    // the end if the count grew without new entries, since those start out null.
    if (opcode < 0 || opcode >= platform::vst::kHostOpcodeCount || kOperations[opcode] == nullptr)
        return 0;
    // A pointer to a virtual member still dispatches on the object's real class, so naming the
    // base methods in the table does not bypass a host's overrides.
    return (this->*kOperations[opcode])(effect, index, value, ptr, opt);
}
