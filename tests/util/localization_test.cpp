/*
 * Writes small translation catalogues to a temporary folder, loads them and checks what translate
 * returns for a text, a caller's source path and an optional context. The source path selects the
 * catalogue, and a text without a translation comes back in English with its context prefix
 * removed. Folder and current language are global, so each test sets the folder before loading a
 * language. The last tests cover the language list and the language predicates.
 */
#include "util/util_localization.h"

#include "text/text_convert.h"
#include "util/util_markup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The store keeps every catalogue it has read for the life of the process, so
// each test reads its catalogues under a language code of its own.
class Localization : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep parallel runs and neighbouring tests out
        // of each other's files.
        folder =
            std::filesystem::temp_directory_path() / ("scrivo-po-" + std::to_string(getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        code = utf8StringToWide(std::string("t-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        // Detaches the global setting before the folder it names is deleted.
        setLocalizationFolder(u"");
        // With an error code the removal reports failure without throwing, so a failed clean-up
        // does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void writeCatalogue(const std::string& file, const std::string& text)
    {
        // Gives the layout the loader expects: one folder per language code, with the catalogue
        // files directly inside.
        const auto dir = folder / toUtf8(code);
        std::filesystem::create_directories(dir);
        // Binary mode writes line ends and invalid bytes exactly as the test spells them.
        std::ofstream(dir / file, std::ios::binary) << text;
    }
    // Call it after the last writeCatalogue: a catalogue that has been read stays in the store, so
    // files written later under the same code may go unnoticed.
    void load()
    {
        setLocalizationFolder(utf8StringToWide(folder.string()));
        loadLanguageCatalog(code);
    }
    std::filesystem::path folder;
    ustring code;
};

// The catalogue name of a caller in "ui/actions.cpp".
constexpr const char* kActions = "/src/ui/actions.cpp";

TEST_F(Localization, TranslatesPlainEntries)
{
    // Covers a header with an empty message, a line ending in CR LF, blanks around a message, and
    // an entity in a message and in a translation.
    writeCatalogue("actions.po", "# comment\n"
                                 "msgid \"\"\n"
                                 "msgstr \"\"\n"
                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                 "\n"
                                 "msgid \"Play\"\n"
                                 "msgstr \"Abspielen\"\r\n"
                                 "msgid \"  Stop  \"\n"
                                 "msgstr \"Anhalten\"\n"
                                 "msgid \"Tom & Jerry &amp; co\"\n"
                                 "msgstr \"T &amp; J\"\n");
    load();
    EXPECT_EQ(translate(u"Play", kActions), u"Abspielen");
    EXPECT_EQ(translate(u"Stop", kActions), u"Anhalten");
    // Blanks around the text are dropped on both sides, so " Stop " finds the entry written as "
    // Stop  ".
    EXPECT_EQ(translate(u" Stop ", kActions), u"Anhalten");
    EXPECT_EQ(translate(u"Tom & Jerry & co", kActions), u"T &amp; J");  // translations are not decoded
    EXPECT_EQ(translate(u"Pause", kActions), u"Pause");
    // Same text, other source file: the entry in actions.po is not used.
    EXPECT_EQ(translate(u"Play", "/src/ui/other.cpp"), u"Play");
    // The header is stored under an empty message, yet an empty text must not return the header.
    EXPECT_EQ(translate(u"", kActions), u"");
}

TEST_F(Localization, ContextsTellVariantsApart)
{
    writeCatalogue("actions.po", "msgid \"[abbr]Comp\"\n"
                                 "msgstr \"Komp.\"\n"
                                 "msgid \"[name] Comp\"\n"
                                 "msgstr \"Kompressor\"\n"
                                 "msgid \"[a]b]Reverb\"\n"
                                 "msgstr \"Hall\"\n");
    load();
    EXPECT_EQ(translate(u"[abbr]Comp", kActions), u"Komp.");
    // The catalogue has a blank after "[name]", which does not count, so the text without the
    // blank still matches.
    EXPECT_EQ(translate(u"[name]Comp", kActions), u"Kompressor");
    EXPECT_EQ(translate(u"Comp", kActions, u"abbr"), u"Komp.");
    // A context that has no entry does not borrow the translation of another one; the prefix goes
    // and the English text remains.
    EXPECT_EQ(translate(u"[other]Comp", kActions), u"Comp");
    // Without a context any context's translation will do.
    const ustring any = translate(u"Comp", kActions);
    EXPECT_TRUE(any == u"Komp." || any == u"Kompressor");
    // The catalogue's context runs to the last "]" of the line.
    EXPECT_EQ(translate(u"Reverb", kActions, u"a]b"), u"Hall");
}

TEST_F(Localization, ContextPrefixIsRemovedWithoutCatalogue)
{
    load();  // no folder for the language: English
    EXPECT_EQ(translate(u"[name]Reverb", kActions), u"Reverb");
    // Nothing follows the bracket, so the whole text is taken as the message and not as a context.
    EXPECT_EQ(translate(u"[notated tempo]", kActions), u"[notated tempo]");
    // Only the prefix is cut from the English text; the blank after it stays.
    EXPECT_EQ(translate(u"[x] Reverb", kActions), u" Reverb");
    loadLanguageCatalog(u"en-US");
    EXPECT_EQ(translate(u"[name]Reverb", kActions), u"Reverb");
}

TEST_F(Localization, JoinsContinuationLines)
{
    // The message joins to "Open the score": a bracketed prefix is dropped from a continuation
    // line too. The literal is split after \xB6 because the "f" that follows is a hex digit and
    // would be read as part of the escape.
    writeCatalogue("actions.po", "msgid \"\"\n"
                                 "\"Open the \"\n"
                                 "\"[ignored] score\"\n"
                                 "msgstr \"\"\n"
                                 "\"Die Partitur \"\n"
                                 "\"\xC3\xB6"
                                 "ffnen\"\n");
    load();
    EXPECT_EQ(translate(u"Open the score", kActions), u"Die Partitur \u00F6ffnen");
}

TEST_F(Localization, EmptyTranslationGivesEnglish)
{
    // An empty translation counts as none; otherwise the user would see a blank label.
    writeCatalogue("actions.po", "msgid \"Save\"\n"
                                 "msgstr \"\"\n"
                                 "msgid \"[ctx]Save\"\n"
                                 "msgstr \"\"\n");
    load();
    EXPECT_EQ(translate(u"Save", kActions), u"Save");
    EXPECT_EQ(translate(u"[ctx]Save", kActions), u"Save");
}

TEST_F(Localization, LaterEntryReplacesEarlierOne)
{
    writeCatalogue("actions.po", "msgid \"Play\"\n"
                                 "msgstr \"Eins\"\n"
                                 "msgid \"Play\"\n"
                                 "msgstr \"Zwei\"\n"
                                 "msgid \"Orphan\"\n"
                                 "msgid_plural \"Orphans\"\n"
                                 "msgstr[0] \"Waise\"\n");
    load();
    // When a message occurs twice, the later "Zwei" wins over "Eins".
    EXPECT_EQ(translate(u"Play", kActions), u"Zwei");
    // The plural form msgstr[0] is not taken as a translation, so the entry has no effect.
    EXPECT_EQ(translate(u"Orphan", kActions), u"Orphan");
}

TEST_F(Localization, OkAndCancelShareTheScoreWindowCatalogue)
{
    writeCatalogue("scorewindow.po", "msgid \"OK\"\nmsgstr \"Gut\"\nmsgid \"Cancel\"\nmsgstr \"Abbrechen\"\n");
    writeCatalogue("actions.po", "msgid \"OK\"\nmsgstr \"Falsch\"\n");
    load();
    // These two texts are looked up in scorewindow.po whichever file asks, so the entry "Falsch"
    // in the caller's own catalogue is ignored.
    EXPECT_EQ(translate(u"OK", kActions), u"Gut");
    // The caller's path may use backslashes, and prefs needs no catalogue of its own.
    EXPECT_EQ(translate(u"Cancel", "C:\\src\\dialogs\\Prefs.cpp"), u"Abbrechen");
}

TEST_F(Localization, CatalogueNamesAreLowerCaseStems)
{
    // Neither the case of the file name nor that of its extension matters. The literal is split
    // because the "e" of "ern" would extend the hex escape.
    writeCatalogue("ScoreView.PO", "msgid \"Zoom\"\nmsgstr \"Vergr\xC3\xB6\xC3\x9F"
                                   "ern\"\n");
    writeCatalogue("notes.txt", "msgid \"Zoom\"\nmsgstr \"Falsch\"\n");
    load();
    EXPECT_EQ(translate(u"Zoom", "/src/ui-win32/ScoreView.cpp"), u"Vergr\u00F6\u00DFern");
    // Folder and extension of the caller's path are dropped, so a header shares the catalogue of
    // its source file.
    EXPECT_EQ(translate(u"Zoom", "scoreview.h"), u"Vergr\u00F6\u00DFern");
    // notes.txt has the right stem but is not a .po file, so it is not read.
    EXPECT_EQ(translate(u"Zoom", "/src/notes.cpp"), u"Zoom");
}

TEST_F(Localization, InvalidUtf8KeepsThePreviousValue)
{
    writeCatalogue("actions.po",
                   "msgid \"Play\"\n"
                   "msgstr \"Abspielen\"\n"
                   "msgid \"Bad\xFF\"\n"  // the message stays "Play"
                   "msgstr \"Spielen\"\n");
    load();
    // The invalid msgid line is skipped, so the second msgstr still belongs to "Play" and replaces
    // "Abspielen".
    EXPECT_EQ(translate(u"Play", kActions), u"Spielen");
}

TEST_F(Localization, MissingCatalogueFallsBackToEnglish)
{
    setLocalizationFolder(utf8StringToWide((folder / "does-not-exist").string()));
    loadLanguageCatalog(code);
    EXPECT_EQ(translate(u"Play", kActions), u"Play");
    // The language stays the requested one although no catalogue was found: English texts do not
    // make it US English.
    EXPECT_FALSE(isUsEnglish());

    // A language folder without catalogues gives no catalogue either.
    std::filesystem::create_directories(folder / "t-empty");
    setLocalizationFolder(utf8StringToWide(folder.string()));
    loadLanguageCatalog(u"t-empty");
    EXPECT_EQ(translate(u"[abbr]Play", kActions), u"Play");
}

TEST_F(Localization, FolderNameMustEqualTheCodeExactly)
{
    writeCatalogue("actions.po", "msgid \"Play\"\nmsgstr \"Abspielen\"\n");
    setLocalizationFolder(utf8StringToWide(folder.string()));
    // Differs from the folder name in case alone, which is enough to find no catalogue.
    ustring upper = code;
    toUpperText(upper);
    loadLanguageCatalog(upper);
    EXPECT_EQ(translate(u"Play", kActions), u"Play");
    // The failed load before must not stop the exact code from loading now.
    loadLanguageCatalog(code);
    EXPECT_EQ(translate(u"Play", kActions), u"Abspielen");
}

TEST_F(Localization, MarkupErrorsAreTranslated)
{
    // The catalogue is named after the source file that raises the message, here the markup
    // decoder.
    writeCatalogue("util_markup.po", "msgid \"The XML data is too short.\"\nmsgstr \"Zu kurz.\"\n");
    load();
    Util_markup m;
    ustring error;
    // Four bytes are below the decoder's minimum, which triggers the translated message.
    EXPECT_FALSE(decodeMarkupBytes("<a/>", 4, m, error));
    EXPECT_EQ(error, u"Zu kurz.");
}

TEST(LocalizationLanguages, ListsTheNineLanguages)
{
    // The stale entry shows that the list is replaced. The comparison below also fixes the order
    // of the codes.
    std::vector<ustring> codes = {u"stale"};
    supportedLanguageCodes(codes);
    const std::vector<ustring> expected = {u"en-US", u"en-GB", u"de", u"es", u"fr", u"it", u"ja", u"ko", u"zh-Hans"};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(languageDisplayName(u"es"), u"Espa\u00F1ol");
    EXPECT_EQ(languageDisplayName(u"fr"), u"Fran\u00E7ais");
    EXPECT_EQ(languageDisplayName(u"ja"), u"\u65E5\u672C\u8A9E");
    EXPECT_EQ(languageDisplayName(u"ko"), u"\uD55C\uAD6D\uC5B4");
    EXPECT_EQ(languageDisplayName(u"zh-Hans"), u"\u7B80\u4F53\u4E2D\u6587");
    EXPECT_EQ(languageDisplayName(u"en-GB"), u"English (GB)");
    // An unknown code serves as its own display name.
    EXPECT_EQ(languageDisplayName(u"pt-BR"), u"pt-BR");
    EXPECT_TRUE(isSupportedLanguage(u"zh-Hans"));
    // Codes are compared exactly, so a lower-case "h" is enough to be unsupported.
    EXPECT_FALSE(isSupportedLanguage(u"zh-hans"));
    EXPECT_FALSE(isSupportedLanguage(u""));
}

TEST(LocalizationLanguages, TestsTheCurrentLanguage)
{
    const struct {
        const char16_t* code;
        // The last flag is true exactly when one of ja, ko and zh is, and us is true for "en-US"
        // but not for "en-GB".
        bool us, ja, ko, zh, cjk;
    } cases[] = {
        {u"en-US", true, false, false, false, false}, {u"ja", false, true, false, false, true},
        {u"ko", false, false, true, false, true},     {u"zh-Hans", false, false, false, true, true},
        {u"de", false, false, false, false, false},   {u"en-GB", false, false, false, false, false},
    };
    // With no folder set, the predicates must follow the requested code alone, without a
    // catalogue.
    setLocalizationFolder(u"");
    for (const auto& c : cases) {
        loadLanguageCatalog(c.code);
        EXPECT_EQ(isUsEnglish(), c.us);
        EXPECT_EQ(isJapanese(), c.ja);
        EXPECT_EQ(isKorean(), c.ko);
        EXPECT_EQ(isSimplifiedChinese(), c.zh);
        EXPECT_EQ(isCjkLanguage(), c.cjk);
    }
    // The current language outlives the test, so it is left at US English for whatever runs next.
    loadLanguageCatalog(u"en-US");
}

}  // namespace
