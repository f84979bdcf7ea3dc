#pragma once
// The interface every byte filter of the framework shares: the zlib
// transformers, the text coders and the character encoders run through it
// inside the filtering streams. Each stack is used by one thread at a time.

#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidDataTransformer = iidFromText("{C4AE3CD7-4343-4A67-AEEB-DFC97557F5C3}");

// The buffer size callers offer before asking a transformer.
inline constexpr std::int32_t kDefaultTransformBufferBytes = 16384;

// One step's buffers, owned by the caller.
struct TransformDescriptor {
    const std::uint8_t* input = nullptr;
    std::uint8_t* output = nullptr;
    std::int32_t inputLength = 0;
    std::int32_t outputCapacity = 0;
    // No more input will come.
    bool final = false;
};

class IDataTransformer : public IUnknown {
public:
    // The transformer states the sizes it wants; the caller presets both.
    virtual Result getBufferSizes(std::int32_t& inputSize, std::int32_t& outputSize) = 0;
    // Prepares a new run: 0 on success, 1 on failure.
    virtual Result open(std::int32_t inputSize, std::int32_t outputSize) = 0;
    // One step; adds the bytes it took and wrote to consumed and produced.
    virtual Result transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced) = 0;
    virtual Result close() = 0;
    // A new run without freeing the state.
    virtual Result reset() = 0;

protected:
    ~IDataTransformer() = default;
};

}  // namespace Zyn
