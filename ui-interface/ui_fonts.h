#pragma once
// The fonts of the drawn interface for the interface language. Each family
// asked for is resolved through the system's font matching to a family that
// is installed (the asked name itself when nothing is installed). Any thread.

#include "graphics/canvas_fontspec.h"
#include "text/ustring.h"

// "Microsoft YaHei" for Simplified Chinese, "Malgun Gothic" for Korean,
// "Yu Gothic" for Japanese, otherwise "Verdana", resolved.
ustring uiFontForLanguage();
// uiFontForLanguage for Chinese, Korean and Japanese, otherwise "Times", resolved.
ustring uiSerifFontForLanguage();
// The family of uiFontForLanguage at 12 points plus sizeDelta, plain.
Canvas_fontspec uiFont(float sizeDelta);
// The installed family the system's matching gives for family; family
// itself when none.
ustring installedFamilyFor(const ustring& family);
