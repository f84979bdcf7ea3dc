#pragma once
// Zyn::IFormatter: a value formatter, which turns a variant into display
// text and, where it can, text back into a value.

#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class String;
class Variant;

inline constexpr Iid kIidFormatter = iidFromText("{08E5A60D-B0AC-4D1C-8BF6-6F9A27FE416F}");

class IFormatter : public IUnknown {
public:
    virtual std::uint32_t getFlags() const = 0;
    // True when it produced a text.
    virtual bool print(String& text, const Variant& value) = 0;
    virtual bool scan(Variant& value, const String& text) = 0;
    virtual const char* getName() const = 0;

protected:
    ~IFormatter() = default;
};

}  // namespace Zyn
