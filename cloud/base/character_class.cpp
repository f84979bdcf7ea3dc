#include "cloud/base/character_class.h"

#include "platform/text_locale.h"

namespace Zyn {

CharacterClass& CharacterClass::instance()
{
    static CharacterClass characterClass;
    return characterClass;
}

Result CharacterClass::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidCharacterClass || iid == kIidUnknown) {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

bool CharacterClass::isAlpha(char16_t unit) const
{
    return platform::unitIsAlpha(unit);
}

bool CharacterClass::isAlphaNumeric(char16_t unit) const
{
    return platform::unitIsAlphaNumeric(unit);
}

bool CharacterClass::isWhitespace(char16_t unit) const
{
    return platform::unitIsSpace(unit);
}

bool CharacterClass::isDigit(char16_t unit) const
{
    return unit >= u'0' && unit <= u'9';
}

bool CharacterClass::isPrintable(char16_t unit) const
{
    return unit >= 128 || (unit >= 0x20 && unit < 0x7F);
}

bool CharacterClass::isLowercase(char16_t unit) const
{
    return platform::unitIsLower(unit);
}

bool CharacterClass::isUppercase(char16_t unit) const
{
    return platform::unitIsUpper(unit);
}

char16_t CharacterClass::toLowercase(char16_t unit) const
{
    return platform::unitToLower(unit);
}

char16_t CharacterClass::toUppercase(char16_t unit) const
{
    return platform::unitToUpper(unit);
}

}  // namespace Zyn
