#pragma once
// The process-wide classification and case mapping of single UTF-16 units.
// Any thread.

#include "cloud/base/unknown.h"

namespace Zyn {

inline constexpr Iid kIidCharacterClass = iidFromText("{9F2AD0BF-5C5B-43F1-BB4A-F329D636D698}");

class CharacterClass final : public IUnknown {
public:
    // Created on first use, destroyed at module exit; not counted.
    static CharacterClass& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    bool isAlpha(char16_t unit) const;
    bool isAlphaNumeric(char16_t unit) const;
    bool isWhitespace(char16_t unit) const;
    // '0' to '9' only.
    bool isDigit(char16_t unit) const;
    bool isAscii(char16_t unit) const { return unit < 128; }
    // Every unit from 128 on; below it the printable ASCII characters.
    bool isPrintable(char16_t unit) const;
    bool isLowercase(char16_t unit) const;
    bool isUppercase(char16_t unit) const;
    char16_t toLowercase(char16_t unit) const;
    char16_t toUppercase(char16_t unit) const;

private:
    CharacterClass() = default;
};

using CharacterClasses = CharacterClass;

}  // namespace Zyn
