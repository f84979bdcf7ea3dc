#pragma once
// Zyn::IRegularExpression: a compiled pattern, always for UTF-8 text. One
// thread at a time per expression.

#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class String;

inline constexpr Iid kIidRegularExpression = iidFromText("{5C2E8F4A-93D1-4B7E-A6F0-2D4C8B1E7A35}");

// Options of compile.
inline constexpr std::int32_t kRegexIgnoreCase = 1;

class IRegularExpression : public IUnknown {
public:
    // 0 on success; a failed pattern leaves nothing compiled.
    virtual Result compile(const String& pattern, std::int32_t options) = 0;
    // The text, in UTF-8, matches somewhere; false without a compiled pattern.
    virtual bool match(const String& text) = 0;

protected:
    ~IRegularExpression() = default;
};

// A new expression with count 1, or null when memory runs out.
IRegularExpression* createRegularExpression();

}  // namespace Zyn
