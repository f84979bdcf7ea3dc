/*
 * Chooses the interface font from the current language and resolves the name through the system's
 * font matching. cjkFamily gives null outside the three languages it tests, and each caller then
 * puts in its own default, which is all that separates the plain font from the serif one.
 */
#include "ui-interface/ui_fonts.h"

#include "platform/graphics/gfx_typeface.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

namespace {

constexpr float kUiFontSize = 12.0F;

// Tested in this order.
const char16_t* cjkFamily()
{
    if (isSimplifiedChinese())
        return u"Microsoft YaHei";
    if (isKorean())
        return u"Malgun Gothic";
    if (isJapanese())
        return u"Yu Gothic";
    return nullptr;
}

}  // namespace

ustring installedFamilyFor(const ustring& family)
{
    const platform::gfx::TypefacePtr face = platform::gfx::matchFamilyStyle(toUtf8(family), {});
    // A missing face and a face without a name are treated alike.
    if (face == nullptr || face->familyName().empty())
        return family;
    return utf8StringToWide(face->familyName());
}

ustring uiFontForLanguage()
{
    const char16_t* cjk = cjkFamily();
    return installedFamilyFor(cjk != nullptr ? ustring(cjk) : ustring(u"Verdana"));
}

ustring uiSerifFontForLanguage()
{
    const char16_t* cjk = cjkFamily();
    return installedFamilyFor(cjk != nullptr ? ustring(cjk) : ustring(u"Times"));
}

Canvas_fontspec uiFont(float sizeDelta)
{
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    // A sizeDelta of -2 gives size 10.
    font.m_font_size = kUiFontSize + sizeDelta;
    return font;
}
