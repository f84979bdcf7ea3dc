/*
 * Lets a host answer plug-in requests by overriding methods instead of keeping its own switch over
 * opcodes. The non-virtual answer() is the common way in: it picks an operation by opcode and
 * calls it virtually, so a derived class changes a reply without touching the lookup. The
 * operations share one signature, which is what lets a single table hold them. There are no data
 * members here, so state, and the locking that calls from several threads require, belong to the
 * derived class.
 */
#pragma once
// What a plug-in can ask its host: one operation for each host opcode from 0
// to 49 except 5, in opcode order, each taking the calling effect and the
// opcode's arguments. The base answers 0 to everything; the host overrides
// the opcodes it answers. Plug-ins may call on any thread.

#include "platform/plugins/vst_abi.h"

#include <cstdint>

// An override has to repeat the parameter types exactly. A near miss, such as a 32-bit value in
// place of std::intptr_t, declares a separate method, and the default 0 goes on answering; marking
// overrides with "override" makes the compiler catch this.
class Ply_vst_interface {
public:
    using Effect = platform::vst::Effect;
    using Answer = std::intptr_t;

    // Lets a derived host be deleted through a pointer to this class.
    virtual ~Ply_vst_interface() = default;

    // In VST 2, index is the parameter that changed and opt its new value, from 0 to 1.
    virtual Answer automate(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 0
    virtual Answer version(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer currentId(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer idle(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer pinConnected(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    // The numbering jumps from 4 to 6 here, so from this point a method's place among the
    // declarations is one less than its opcode.
    virtual Answer wantMidi(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 6
    // An override returns the address of its time record as an integer. The plug-in reads the
    // record after the call is over, so it must not be a local variable.
    virtual Answer getTime(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer processEvents(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer setTime(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer tempoAt(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 10
    virtual Answer getNumAutomatableParameters(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getParameterQuantization(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer ioChanged(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer needIdle(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    // VST 2 passes the wanted width in index and the height in value.
    virtual Answer sizeWindow(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 15
    virtual Answer getSampleRate(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getBlockSize(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getInputLatency(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getOutputLatency(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getPreviousPlug(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 20
    virtual Answer getNextPlug(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer willReplaceOrAccumulate(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getCurrentProcessLevel(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getAutomationState(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer offlineStart(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 25
    virtual Answer offlineRead(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer offlineWrite(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer offlineGetCurrentPass(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer offlineGetCurrentMetaPass(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer setOutputSampleRate(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 30
    virtual Answer getOutputSpeakerArrangement(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    // ptr is a buffer owned by the plug-in; an override writes the text there and must keep to the
    // short length VST 2 allows, as no size is passed.
    virtual Answer getVendorString(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getProductString(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getVendorVersion(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer vendorSpecific(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 35
    virtual Answer setIcon(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    // ptr is a C string naming the feature, to be compared by content and not by address.
    virtual Answer canDo(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getLanguage(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer openWindow(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer closeWindow(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 40
    virtual Answer getDirectory(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer updateDisplay(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    // index is the parameter the user has taken hold of; endEdit with the same index ends the
    // gesture.
    virtual Answer beginEdit(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer endEdit(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer openFileSelector(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);  // 45
    virtual Answer closeFileSelector(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer editFile(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getChunkFile(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    virtual Answer getInputSpeakerArrangement(Effect*, std::int32_t index, std::intptr_t value, void* ptr, float opt);

    // The operation for opcode with its arguments; 0 for opcode 5 and any
    // opcode outside 0 to 49.
    Answer answer(Effect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);
};
