#pragma once
// Translated interface texts from PO catalogues: one folder per language
// under the localization folder, one ".po" file per source file of the
// program, named after the source file's stem in lower case.
//
// Threads: setLocalizationFolder and loadLanguageCatalog fill the store and
// run on the start-up thread only, before any other thread exists. Every
// other function only reads it and may then run on any thread. Calling the
// two loaders while other threads translate is outside the contract.

#include "text/ustring.h"

#include <vector>

// message in the current language. sourceFile: the caller's own source file
// path (__FILE__); its lower-case stem names the catalogue. A "[context]"
// prefix (as in "[abbr]Reverb") selects the context and is never shown.
ustring translate(ustring_view message, const char* sourceFile, ustring_view context = ustring_view());

// Stores the folder, then loads "en-US".
void setLocalizationFolder(ustring_view folder);
// Makes code the current language, reading its catalogue from the folder
// the first time.
void loadLanguageCatalog(ustring_view code);

void supportedLanguageCodes(std::vector<ustring>& out);
bool isSupportedLanguage(ustring_view code);
// The name a language goes by in its own tongue; code itself when unknown.
ustring languageDisplayName(ustring_view code);

// The code of the language loaded at start-up ("en-US" before any).
ustring interfaceLanguageCode();
bool isUsEnglish();
bool isJapanese();
bool isKorean();
bool isSimplifiedChinese();
bool isCjkLanguage();
