#pragma once
// The message records a controller and its processor exchange. Every record
// starts with the Core::Property header; sizes are those the peers rely on.

#include "framework/property_handler.h"

#include <cstdint>

namespace Korvanta::Dsp {

using Core::fourCharCode;
using Core::Property;

inline constexpr std::uint32_t kCodePara = fourCharCode("Para");
inline constexpr std::uint32_t kCodePari = fourCharCode("Pari");
inline constexpr std::uint32_t kCodeMprm = fourCharCode("mprm");
inline constexpr std::uint32_t kCodeMpro = fourCharCode("mpro");
inline constexpr std::uint32_t kCodeTarg = fourCharCode("Targ");
inline constexpr std::uint32_t kCodeSetu = fourCharCode("Setu");
inline constexpr std::uint32_t kCodeLtcy = fourCharCode("Ltcy");
inline constexpr std::uint32_t kCodeIFac = fourCharCode("IFac");
inline constexpr std::uint32_t kCodeIOSp = fourCharCode("IOSp");
inline constexpr std::uint32_t kCodeRedu = fourCharCode("Redu");

// Interface codes of an "IFac" query.
inline constexpr std::uint32_t kInterfaceProcessor2 = fourCharCode("DsP2");
inline constexpr std::uint32_t kInterfaceMix = fourCharCode("MixP");
inline constexpr std::uint32_t kInterfaceMixSource = fourCharCode("MiSP");

// Every record a controller sends to a channel starts with its target id.
struct TargetedProperty : Property {
    std::int32_t targetId = 0;
};

struct ParameterMessage : TargetedProperty {  // "Para" (float) or "Pari" (int32)
    std::int32_t parameterId = 0;
    union {
        float floatValue;
        std::int32_t intValue;
    };
    ParameterMessage(std::uint32_t messageCode = kCodePara) : floatValue(0.0f)
    {
        code = messageCode;
        size = sizeof(ParameterMessage);
    }
};
static_assert(sizeof(ParameterMessage) == 20);

inline constexpr std::int32_t kBatchPairs = 60;

struct BatchMessage : TargetedProperty {  // "mprm" (float values) or "mpro" (int32 values)
    struct Pair {
        std::int32_t parameterId;
        union {
            float floatValue;
            std::int32_t intValue;
        };
    };
    Pair pairs[kBatchPairs] = {};
    std::int32_t count = 0;
    explicit BatchMessage(std::uint32_t messageCode = kCodeMprm)
    {
        code = messageCode;
        size = sizeof(BatchMessage);
    }
};
static_assert(sizeof(BatchMessage) == 496);

struct TargetMessage : TargetedProperty {  // "Targ"
    std::uint8_t flags = 0;  // bit 0: the controller owns its target
    TargetMessage()
    {
        code = kCodeTarg;
        size = sizeof(TargetMessage);
    }
};

struct SetupMessage : Property {  // "Setu"
    float sampleRate = 0.0f;  // Hz
    std::int32_t blockSize = 0;  // frames
    std::int32_t inputChannels = 2;
    std::int32_t outputChannels = 2;
    std::int32_t reserved = 0;
    SetupMessage(float rate = 0.0f, std::int32_t frames = 0) : sampleRate(rate), blockSize(frames)
    {
        code = kCodeSetu;
        size = sizeof(SetupMessage);
    }
};
static_assert(sizeof(SetupMessage) == 28);

struct LatencyQuery : Property {  // "Ltcy"
    std::int32_t latency = 0;  // frames
    LatencyQuery()
    {
        code = kCodeLtcy;
        size = sizeof(LatencyQuery);
    }
};

struct InterfaceQuery : Property {  // "IFac"
    std::uint32_t interfaceCode = 0;
    void* pointer = nullptr;  // receives the interface; untouched when not offered
    explicit InterfaceQuery(std::uint32_t wanted = 0) : interfaceCode(wanted)
    {
        code = kCodeIFac;
        size = sizeof(InterfaceQuery);
    }
};

struct IOConfigMessage : Property {  // "IOSp"
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    IOConfigMessage()
    {
        code = kCodeIOSp;
        size = sizeof(IOConfigMessage);
    }
};

inline constexpr std::int32_t kReductionChannels = 16;

struct ReductionQuery : Property {  // "Redu"
    float reduction[kReductionChannels] = {};  // linear, 1.0 = none
    std::int32_t channels = 0;
    ReductionQuery()
    {
        code = kCodeRedu;
        size = sizeof(ReductionQuery);
    }
};
static_assert(sizeof(ReductionQuery) == 76);

}  // namespace Korvanta::Dsp
