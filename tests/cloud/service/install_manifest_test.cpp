/*
 * Checks the install manifest's classes, from single attributes up to whole XML documents. The
 * attribute tests fill a list, load an object from it and look at what the object saves again; the
 * document tests write a manifest or history to text, load it back and compare. Helpers at the top
 * serve the first kind, while the witness class, the builder of a full manifest and the golden
 * file serve the later ones. The fixture loads the library before each test.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/kernel.h"
#include "cloud/service/install_manifest.h"
#include "cloud/service/size_text.h"
#include "cloud/system/locale_info.h"
#include "cloud/system/value_formatters.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace install_manifest_test {

using namespace Zyn;
using namespace service_test;

class InstallManifest : public ::testing::Test {
protected:
    void SetUp() override { Korvanta::loadCloudLibrary(); }
};

std::string versionText(const VersionNumber& version)
{
    return utf8Of(VersionNumber::toString(version));
}

// The saved value of one attribute as text; "(none)" when it is not saved.
std::string savedText(const Object& object, const char* name)
{
    // Starts from a list of its own, so only what this object saves can be found. Asking
    // contains() first tells an attribute that is missing from one saved as empty text.
    Attributes saved;
    Storage storage(saved);
    object.save(storage);
    if (!saved.contains(name))
        return "(none)";
    return utf8Of(saved.getString(name));
}

void loadList(Object& object, Attributes& attributes)
{
    // The storage works on the caller's list, which is filled before this call.
    Storage storage(attributes);
    EXPECT_TRUE(object.load(storage));
}

void queueChild(Attributes& list, Object& child)
{
    // The child goes in as an object value under an empty name, since children are told apart by
    // their class and not by a key.
    Variant value;
    value.setObject(scriptObjectOf(&child));
    list.queueAttribute("", value, kAttributeShare);
}

TEST_F(InstallManifest, AnItemWithoutIdAndTitleSavesNeither)
{
    Item empty;
    Attributes saved;
    Storage storage(saved);
    ASSERT_TRUE(empty.save(storage));
    EXPECT_EQ(saved.countAttributes(), 0);
    Item back;
    // The item already has an identifier when it loads from the empty list, which shows that a
    // missing attribute clears the old value instead of keeping it.
    back.setId(String("old"));
    ASSERT_TRUE(back.load(storage));
    EXPECT_TRUE(back.id().isEmpty());
    EXPECT_TRUE(back.title().isEmpty());
}

TEST_F(InstallManifest, VersionsOfRequiredApplicationsReadAndWriteByTheirRules)
{
    struct Case {
        const char* minText;  // null: not given
        const char* maxText;
        std::string savedMin;
        std::string savedMax;
    };
    // A missing, blank or "*" maximum means no limit and saves as "*". So does
    // 1000.1000.1000.1000001, just above the unlimited version, while 1000.1000.1000.999999 lies
    // below it and stays a number. Short versions are filled with zeros, "3.0" becoming 3.0.0.0. A
    // version of all zeros is not saved, and "abc" ends up the same way.
    const Case cases[] = {
        {nullptr, nullptr, "(none)", "*"},
        {nullptr, "", "(none)", "*"},
        {nullptr, " \t\r\n", "(none)", "*"},
        {nullptr, "*", "(none)", "*"},
        {nullptr, "1000.1000.1000.1000001", "(none)", "*"},
        {nullptr, "1000.1000.1000.999999", "(none)", "1000.1000.1000.999999"},
        {nullptr, "999.0.0.0", "(none)", "999.0.0.0"},
        {nullptr, "3.0", "(none)", "3.0.0.0"},
        {"2.1", "*", "2.1.0.0", "*"},
        {"abc", "*", "(none)", "*"},
        {"0.0.0.0", "0.0.0.0", "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minText ? c.minText : "-") + " / " + (c.maxText ? c.maxText : "-"));
        Attributes stored;
        // A null text leaves the attribute out altogether, which is a different input from an
        // empty one.
        if (c.minText != nullptr)
            stored.setString("minVersion", String(c.minText));
        if (c.maxText != nullptr)
            stored.setString("maxVersion", String(c.maxText));
        RequiredApp app;
        loadList(app, stored);
        EXPECT_EQ(savedText(app, "minVersion"), c.savedMin);
        EXPECT_EQ(savedText(app, "maxVersion"), c.savedMax);
    }
    Attributes none;
    RequiredApp unlimited;
    loadList(unlimited, none);
    // With no attribute at all, the maximum is the unlimited version itself and not zero.
    EXPECT_EQ(versionText(unlimited.maximumVersion()), "1000.1000.1000.1000000");
}

TEST_F(InstallManifest, FileSizesReadByTheSizeRuleAndSaveWithEnglishUnits)
{
    struct Read {
        const char* text;
        double bytes;
    };
    // Units count in steps of 1024 and either decimal sign is read: "2,5 KB" is 2.5 * 1024 = 2560.
    // An unknown unit is ignored, so "1 TB" is 1, and text without a number gives 0. Three
    // gigabytes need more than 32 bits.
    for (const Read& c : {Read{"1.50 MB", 1572864}, Read{"2,5 KB", 2560}, Read{"700", 700}, Read{"1 TB", 1},
                          Read{"big", 0}, Read{"3 GB", 3221225472.0}, Read{"", 0}}) {
        Attributes stored;
        stored.setString("size", String(c.text));
        Install::File file;
        loadList(file, stored);
        EXPECT_EQ(file.size(), c.bytes) << c.text;
    }
    // The number the archive makes of an attribute "700".
    Attributes number;
    // Here the attribute is an integer and not a text, and must give the same size.
    number.setInt("size", 700);
    Install::File fromNumber;
    loadList(fromNumber, number);
    EXPECT_EQ(fromNumber.size(), 700);

    struct Write {
        double bytes;
        const char* saved;
    };
    // 1536 / 1024 is 1.50 KB, but exactly 1024 is still written in bytes. Zero is not saved at
    // all.
    const Write writes[] = {{1536, "1.50 KB"}, {1024, "1024 bytes"}, {0, "(none)"}, {1572864, "1.50 MB"}};
    for (const bool otherWords : {false, true}) {
        // A language whose unit words differ: stored sizes keep the English words.
        ScopedLocale locale(otherWords ? "fr" : "en",
                            otherWords
                                ? std::map<std::string, std::string>{{"bytes", "octets"}, {"KB", "Ko"}, {"MB", "Mo"}}
                                : std::map<std::string, std::string>{});
        // The locale's own formatter uses its words.
        String localeText;
        // Proves that the words of the scoped locale are in force; without it the checks below
        // could pass with English words that were never replaced.
        getCurrentLocaleInfo().formatByteSize(localeText, 1536);
        EXPECT_EQ(utf8Of(localeText), otherWords ? "1.50 Ko" : "1.50 KB");
        for (const Write& c : writes) {
            Install::File file;
            file.setSize(c.bytes);
            EXPECT_EQ(savedText(file, "size"), c.saved) << c.bytes << (otherWords ? " fr" : " en");
            // Read back to the same bytes.
            Attributes saved;
            // The sizes are chosen so that two decimals lose nothing: 1.50 KB is exactly 1536
            // bytes again. A size such as 1537 would not come back the same.
            Storage storage(saved);
            file.save(storage);
            Install::File back;
            loadList(back, saved);
            EXPECT_EQ(back.size(), c.bytes);
        }
    }
}

TEST_F(InstallManifest, TheLanguageAttributeOfAFlagWinsAndIsNeverWritten)
{
    ScopedLocale german("de", {});
    Attributes stored;
    // The plain flag and its German form disagree, so the result tells which one was used. The
    // French form of the other flag must have no effect here.
    stored.setInt("recommended", 0);
    stored.setInt("recommended-de", 1);
    stored.setInt("minimum", 1);
    stored.setInt("minimum-fr", 0);
    Install::File file;
    loadList(file, stored);
    EXPECT_TRUE(file.recommended());
    EXPECT_TRUE(file.minimum());
    Attributes saved;
    Storage storage(saved);
    file.save(storage);
    // The value from the language attribute is saved under the plain name, so the 0 that was
    // loaded is written as 1.
    EXPECT_EQ(saved.getInt("recommended"), 1);
    EXPECT_FALSE(saved.contains("recommended-de"));

    // Opened while the German scope still exists; the two end in reverse order. The same list now
    // has no attribute for the language, and the plain 0 counts.
    ScopedLocale english("en", {});
    Install::File plain;
    loadList(plain, stored);
    EXPECT_FALSE(plain.recommended());
}

TEST_F(InstallManifest, ChildrenAreSortedIntoTheListsThatTakeThem)
{
    // An executable counts as a file, while a dependent item has no list in a manifest and is
    // dropped without failing the load.
    Attributes manifestList;
    Medium medium;
    Executable executable;
    DependentItem dependent;
    for (Object* child : std::initializer_list<Object*>{&medium, &executable, &dependent})
        queueChild(manifestList, *child);
    Manifest manifest;
    loadList(manifest, manifestList);
    ASSERT_EQ(manifest.media().count(), 1);
    // Compares addresses: the list holds the very object that was queued, not a copy.
    EXPECT_EQ(manifest.media().at(0), &medium);
    ASSERT_EQ(manifest.files().count(), 1);
    EXPECT_EQ(manifest.files().at(0), &executable);
    // Counts are not negative, so a sum of zero means that all three lists are empty.
    EXPECT_EQ(manifest.packages().count() + manifest.actions().count() + manifest.includes().count(), 0);

    Attributes fileList;
    ExcludedApp excluded;
    DependentItem fileDependent;
    // A medium has no place inside a file and must disappear, while the excluded application goes
    // into the list of required ones.
    Medium stray;
    for (Object* child : std::initializer_list<Object*>{&excluded, &fileDependent, &stray})
        queueChild(fileList, *child);
    Install::File file;
    loadList(file, fileList);
    ASSERT_EQ(file.requiredApps().count(), 1);
    EXPECT_EQ(file.requiredApps().at(0), &excluded);
    ASSERT_EQ(file.dependents().count(), 1);
    EXPECT_EQ(file.dependents().at(0), &fileDependent);
}

TEST_F(InstallManifest, ItemsAreEqualByTheirExactIdentifier)
{
    // Only the identifier counts, and its case matters. A different title changes nothing, and
    // even a medium equals a file with the same identifier, but an object that is not an item
    // never does.
    Install::File a(String("A"));
    a.setTitle(String("one"));
    Install::File sameId(String("A"));
    sameId.setTitle(String("two"));
    Install::File lower(String("a"));
    Medium medium;
    medium.setId(String("A"));
    EXPECT_TRUE(a.equals(sameId));
    EXPECT_FALSE(a.equals(lower));
    EXPECT_TRUE(a.equals(medium));
    Url notAnItem;
    EXPECT_FALSE(a.equals(notAnItem));
    EXPECT_TRUE(a.equals(a));
}

TEST_F(InstallManifest, ACopyOfAManifestHoldsCopiesOfEveryObject)
{
    Manifest source;
    source.setVersion(VersionNumber{1, 2, 3, 4});
    // The plain pointers stay usable below, because the source holds the objects until the end of
    // the test.
    auto* file = new Install::File(String("f"));
    file->setTitle(String("Original"));
    file->requiredApps().add(new RequiredApp(String("app")));
    source.files().add(file);
    auto* package = new Package;
    package->children().add(new Item(String("inner"), String("Inner")));
    source.packages().add(package);

    Object* made = source.clone();
    ASSERT_NE(made, nullptr);
    // Checks the class of the clone first, since everything after this relies on it being a
    // manifest.
    auto* copy = dynamic_cast<Manifest*>(made);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->files().count(), 1);
    auto* copiedFile = static_cast<Install::File*>(copy->files().at(0));
    EXPECT_NE(copiedFile, file);
    // The addresses are compared one level further down as well: a copy that shared the nested
    // lists' objects would pass the check on the file alone.
    EXPECT_NE(copiedFile->requiredApps().at(0), file->requiredApps().at(0));
    EXPECT_NE(static_cast<Package*>(copy->packages().at(0))->children().at(0), package->children().at(0));
    EXPECT_EQ(versionText(copy->version()), "1.2.3.4");
    // Different objects, yet the same text: nothing was lost on the way.
    EXPECT_EQ(documentOf(*copy), documentOf(source));
    // Changing the copy must not reach the source, which is the practical test of a deep copy.
    copiedFile->setTitle(String("Changed"));
    EXPECT_EQ(utf8Of(file->title()), "Original");
    // The clone came with a reference that belongs to the caller.
    copy->release();
}

TEST_F(InstallManifest, AnInstallFileDescribesItselfAsAFile)
{
    Install::File file(String("pkg-1"));
    file.setTitle(String("Strings"));
    file.setText(Install::File::Text::file, String("Strings.zip"));
    // The fraction is cut off and not rounded, so the descriptor reports 1 byte for 1.9.
    file.setSize(1.9);
    IFileDescriptor* descriptor = nullptr;
    ASSERT_EQ(file.queryInterface(kIidFileDescriptor, reinterpret_cast<void**>(&descriptor)), kResultOk);
    // Starts at a value no file has, so a call that answers true without writing is noticed.
    std::int64_t size = -1;
    EXPECT_TRUE(descriptor->getFileSize(size));
    EXPECT_EQ(size, 1);
    DateTime time;
    // A year set beforehand shows that the failing call leaves its argument alone.
    time.year = 2001;
    EXPECT_FALSE(descriptor->getFileTime(time));
    EXPECT_EQ(time.year, 2001);
    String name;
    EXPECT_TRUE(descriptor->getFileName(name));
    EXPECT_EQ(utf8Of(name), "Strings.zip");
    String title;
    EXPECT_TRUE(descriptor->getTitle(title));
    EXPECT_EQ(utf8Of(title), "Strings");
    // The extension comes from the file name "Strings.zip", not from the title.
    FileType type;
    EXPECT_TRUE(descriptor->getFileType(type));
    EXPECT_EQ(utf8Of(type.extension), "zip");
    Attributes info;
    EXPECT_TRUE(descriptor->getMetaInfo(info));
    EXPECT_EQ(utf8Of(info.getString("Package:ID")), "pkg-1");
    // Gives back the reference that queryInterface() added; the file on the stack is still used
    // below.
    descriptor->release();
    // A size too large for an integer is clamped, not undefined.
    file.setSize(1e300);
    file.getFileSize(size);
    EXPECT_EQ(size, INT64_MAX);
}

// ---- Documents ----------------------------------------------------------------

// The writer puts the UTF-8 byte-order mark in front.
const char* const kDeclaration = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Drops white space between tags but keeps it inside them, where it separates the attributes. The
// line breaks and indentation of the writer thus do not matter to a comparison, while the
// attributes do.
std::string withoutBreaks(std::string text)
{
    std::string kept;
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        if (c == '>')
            inTag = false;
        if (!inTag && (c == '\n' || c == '\r' || c == ' ' || c == '\t'))
            continue;
        kept += c;
    }
    return kept;
}

TEST_F(InstallManifest, AnEmptyManifestIsAnEmptyRootElement)
{
    Manifest empty;
    const std::string document = documentOf(empty);
    EXPECT_EQ(withoutBreaks(document), std::string(kDeclaration) + "<InstallManifest/>");
    Manifest back;
    // The version is set before loading, so the zeros below come from the document's missing
    // attribute and not from a new object.
    back.setVersion(VersionNumber{9, 0, 0, 0});
    ASSERT_TRUE(loadDocument(back, document));
    EXPECT_EQ(versionText(back.version()), "0.0.0.0");
    EXPECT_EQ(back.files().count() + back.media().count(), 0);
}

TEST_F(InstallManifest, ListsAreWrittenInTheirFixedOrder)
{
    Manifest manifest;
    // Added in an order unlike the written one, with the actions first. The document has includes,
    // packages, media, files and actions, and inside a list the order of adding remains: the
    // executable comes before the file.
    manifest.actions().add(new Action);
    manifest.files().add(new Executable);
    manifest.files().add(new Install::File);
    manifest.media().add(new Medium);
    manifest.packages().add(new Package);
    manifest.includes().add(new IncludeItem);
    const std::string document = withoutBreaks(documentOf(manifest));
    EXPECT_EQ(document, std::string(kDeclaration) + "<InstallManifest><InstallInclude url=\"\"/><InstallPackage/>"
                                                    "<InstallMedium detect=\"0\"/><InstallExecute/><InstallFile/>"
                                                    "<InstallAction type=\"\"/></InstallManifest>");
}

TEST_F(InstallManifest, DocumentValuesReadAsTheirKindsAndFlags)
{
    // The literal is split before "007" because a hexadecimal escape takes in every hex digit that
    // follows, and the digits would become part of it.
    const std::string document = std::string(kDeclaration) +
                                 "<InstallManifest version=\"2.5\">"
                                 "<InstallFile id=\"\xEF\xBF\xB9"
                                 "007\" restart=\"1\" recommended=\"yes\" "
                                 "minimum=\"0.5\" sharedLocation=\"true\">"
                                 "<RequiredApp id=\"star\" maxVersion=\"*\"/><RequiredApp id=\"none\"/>"
                                 "<InstallMedium id=\"stray\"/></InstallFile>"
                                 "<InstallEntry id=\"misplaced\"/>"
                                 "</InstallManifest>";
    Manifest manifest;
    ASSERT_TRUE(loadDocument(manifest, document));
    EXPECT_EQ(versionText(manifest.version()), "2.5.0.0");
    ASSERT_EQ(manifest.files().count(), 1);
    const auto& file = static_cast<const Install::File&>(*manifest.files().at(0));
    // The three bytes in front mark the identifier as text, so it keeps its leading zeros instead
    // of turning into the number 7. The mark itself is not part of the loaded value.
    EXPECT_EQ(utf8Of(file.id()), "007");
    EXPECT_TRUE(file.restart());
    // Of the four flags only "1" switches one on; "yes", "0.5" and "true" all read as off.
    EXPECT_FALSE(file.recommended());
    EXPECT_FALSE(file.minimum());
    EXPECT_FALSE(file.sharedLocation());
    ASSERT_EQ(file.requiredApps().count(), 2);
    // The stray medium is dropped from the file without harm to the two applications next to it.
    EXPECT_EQ(file.dependents().count(), 0);
    for (std::int32_t i = 0; i < 2; ++i) {
        const auto& app = static_cast<const RequiredApp&>(*file.requiredApps().at(i));
        // A maximum of "*" and one left out load as the same version and are saved alike.
        EXPECT_EQ(compareVersions(app.maximumVersion(), kUnlimitedVersion), 0);
        EXPECT_EQ(savedText(app, "maxVersion"), "*");
    }
    // Written again: the id keeps its mark, the flags their one form.
    const std::string again = documentOf(manifest);
    EXPECT_NE(again.find("id=\"\xEF\xBF\xB9"
                         "007\""),
              std::string::npos)
        << again;
    EXPECT_NE(again.find("restart=\"1\""), std::string::npos);
    // A flag that is off is left out of the document, not written as 0.
    EXPECT_EQ(again.find("recommended"), std::string::npos);
    EXPECT_EQ(again.find("InstallEntry"), std::string::npos);
}

TEST_F(InstallManifest, AHistoryEntryWithoutDateOrPathKeepsItsDefaults)
{
    // The first entry has only a path and the second only a date, so each shows the default of the
    // other's value. The misplaced file has no list in a history and is not counted.
    const std::string document = std::string(kDeclaration) +
                                 "<InstallHistory version=\"1.0.0.7\">"
                                 "<InstallEntry id=\"a\"><Url x:id=\"path\" type=\"1\" url=\"file:///x/a.pack\"/>"
                                 "</InstallEntry>"
                                 "<InstallEntry id=\"b\"><DateTime x:id=\"date\" time=\"2020/02/03 04:05:06.007\"/>"
                                 "</InstallEntry>"
                                 "<InstallFile id=\"misplaced\"/>"
                                 "</InstallHistory>";
    History history;
    ASSERT_TRUE(loadDocument(history, document));
    EXPECT_EQ(versionText(history.version()), "1.0.0.7");
    ASSERT_EQ(history.entries().count(), 2);
    const auto& first = static_cast<const HistoryEntry&>(*history.entries().at(0));
    const auto& second = static_cast<const HistoryEntry&>(*history.entries().at(1));
    // An entry without a date has this fixed one, not the current time.
    EXPECT_EQ(utf8Of(DateTime::toString(first.date())), "1900/01/01 00:00:00.000");
    String path;
    first.path().getUrl(path, false);
    EXPECT_EQ(utf8Of(path), "file:///x/a.pack");
    EXPECT_EQ(utf8Of(DateTime::toString(second.date())), "2020/02/03 04:05:06.007");
    EXPECT_TRUE(second.path().isEmpty());
    // The same document written again reads back the same.
    History back;
    // Compares one writing with the next, so any value lost or changed in loading shows up as a
    // difference.
    ASSERT_TRUE(loadDocument(back, documentOf(history)));
    EXPECT_EQ(documentOf(back), documentOf(history));
}

TEST_F(InstallManifest, ADocumentOfAnotherKindLeavesTheManifestAsItWas)
{
    // One manifest goes through all the cases, so a change made by any failed load is seen at
    // once.
    Manifest manifest;
    manifest.setVersion(VersionNumber{4, 0, 0, 0});
    manifest.media().add(new Medium);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"history root", std::string(kDeclaration) + "<InstallHistory version=\"1.0.0.0\"/>"},
        {"another case", std::string(kDeclaration) + "<installmanifest/>"},
        {"empty", ""},
        {"not XML", "InstallManifest"},
        {"cut short", std::string(kDeclaration) + "<InstallManifest version=\"5.0.0.0\"><InstallMedium id=\"m\">"},
        {"two roots", std::string(kDeclaration) + "<InstallManifest/><InstallManifest/>"},
        {"bad tag", std::string(kDeclaration) + "<InstallManifest><InstallMedium id=\"m\"></InstallFile>"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(loadDocument(manifest, c.bytes)) << c.name;
        EXPECT_EQ(versionText(manifest.version()), "4.0.0.0") << c.name;
        EXPECT_EQ(manifest.media().count(), 1) << c.name;
    }
}

// Counts the objects its factory makes; registered under a name of its own.
int gMadeWitnesses = 0;
// The factory counts its calls, so a test can tell whether an object was made at all, even one
// that was dropped afterwards.
Object* newWitness()
{
    ++gMadeWitnesses;
    return new Item;
}
MetaClass& witnessClass()
{
    // Derived from the item class, so its kind alone would not keep it out of a package. Both
    // statics are set once, so later calls do not register the class again.
    static MetaClass record(&Item::metaClass(), &newWitness, "ServiceTestWitness", nullptr);
    static const bool registered = Kernel::instance().classList().add(record);
    (void)registered;
    return record;
}

TEST_F(InstallManifest, AStoredManifestMakesOnlyInstallClasses)
{
    witnessClass();
    const std::string document = std::string(kDeclaration) +
                                 "<InstallManifest><InstallPackage id=\"p\"><ServiceTestWitness id=\"w\"/>"
                                 "<InstallItem id=\"i\"/></InstallPackage></InstallManifest>";
    // Reset because the counter belongs to the whole process and not to one test.
    gMadeWitnesses = 0;
    Manifest manifest;
    ASSERT_TRUE(loadDocument(manifest, document));
    // The class must not even be created; finding it missing from the package would not prove
    // that.
    EXPECT_EQ(gMadeWitnesses, 0);
    ASSERT_EQ(manifest.packages().count(), 1);
    // The one child is the plain item beside the witness, so an element that is refused does not
    // take its neighbours along.
    EXPECT_EQ(static_cast<Package*>(manifest.packages().at(0))->children().count(), 1);
    // An unrestricted archive would have made it.
    Attributes open;
    MemoryStream* stream = streamOf(document);
    // The counter-check: the same bytes read without the restriction make one witness. This shows
    // that the class is registered and that the zero above is due to the restriction.
    ASSERT_TRUE(XmlArchive(*stream).loadAttributes("InstallManifest", open));
    stream->release();
    EXPECT_EQ(gMadeWitnesses, 1);
}

TEST_F(InstallManifest, Base64TextLoadsOnlyAManifestDocument)
{
    Manifest source;
    source.setVersion(VersionNumber{1, 0, 0, 0});
    source.files().add(new Install::File(String("f")));
    const std::string document = documentOf(source);
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    };
    // Opens 400 packages inside each other for the case of too deep nesting.
    std::string deep = std::string(kDeclaration) + "<InstallManifest>";
    for (int i = 0; i < 400; ++i)
        deep += "<InstallPackage>";
    // Text can fail in two stages, as Base64 or as a document. "hello" and the history decode well
    // and fail in the second, because a history is not a manifest.
    const Case cases[] = {
        {"the document", base64Of(document), true},
        {"not Base64", "%%% not base64 ###", false},
        {"empty", "", false},
        {"Base64 of text", base64Of("hello"), false},
        {"a history", base64Of(std::string(kDeclaration) + "<InstallHistory/>"), false},
        {"cut in half", base64Of(document).substr(0, base64Of(document).size() / 2), false},
        {"nested past the limit", base64Of(deep), false},
    };
    for (const Case& c : cases) {
        // A new manifest per case, so the count below shows what this text alone has loaded: the
        // one file, or nothing.
        Manifest manifest;
        EXPECT_EQ(manifest.loadFromBase64Text(String(c.text.c_str())), c.loads) << c.name;
        EXPECT_EQ(manifest.files().count(), c.loads ? 1 : 0) << c.name;
    }
}

// Every class in one document, compared with the stored golden.
Manifest* everyClass()
{
    // Returned with one reference, which the caller has to release.
    auto* manifest = new Manifest;
    manifest->setVersion(VersionNumber{3, 1, 0, 12});
    // The values here and the order within each list appear in the golden file, so a change to
    // either needs that file to change as well.
    auto* include = new IncludeItem;
    include->setId(String("extra"));
    include->setUrl(String("https://example.invalid/extra/installdata.xml"));
    manifest->includes().add(include);
    auto* package = new Package;
    package->setId(String("core"));
    package->setTitle(String("Core Library"));
    package->children().add(new Item(String("part-1"), String("Part One")));
    package->children().add(new DependentItem);
    // The lambda is called on the spot to build the medium in the middle of the argument.
    manifest->media().add([] {
        auto* medium = new Medium;
        medium->setId(String("disc1"));
        medium->setTitle(String("Disc 1"));
        medium->setDetect(true);
        return medium;
    }());
    manifest->packages().add(package);
    // An identifier made of digits, so the golden also covers the mark that keeps it a text.
    auto* file = new Install::File(String("007"));
    file->setTitle(text("Strings \xC3\xA9"));
    const char* const texts[] = {"core",        "Strings.pack",     "disc1", "icon.png", "eula.txt",
                                 "src/Strings", "$CONTENT/Strings", "zip",   "launch"};
    // The texts are given by position: the array needs at least kTextCount entries, in the order
    // of the enumeration.
    for (int i = 0; i < Install::File::kTextCount; ++i)
        file->setText(static_cast<Install::File::Text>(i), String(texts[i]));
    // 1.5 * 1024 * 1024 bytes, which "1.50 MB" expresses without loss.
    file->setSize(1572864);
    file->setRestart(true);
    file->setRecommended(true);
    file->setMinimum(true);
    file->setSharedLocation(true);
    auto* required = new RequiredApp(String("host"));
    required->setMinimumVersion(VersionNumber{2, 1, 0, 0});
    // An unlimited maximum next to the limited ones of the other two, so both written forms occur.
    required->setMaximumVersion(kUnlimitedVersion);
    file->requiredApps().add(required);
    auto* excluded = new ExcludedApp;
    excluded->setId(String("old-host"));
    excluded->setMaximumVersion(VersionNumber{1, 9, 0, 0});
    file->requiredApps().add(excluded);
    auto* framework = new RequiredFramework;
    framework->setId(String("runtime"));
    framework->setMinimumVersion(VersionNumber{4, 0, 0, 0});
    framework->setMaximumVersion(VersionNumber{5, 0, 0, 0});
    // Third in the list after the application and the excluded one; the reading test relies on
    // these positions.
    file->requiredApps().add(framework);
    auto* dependent = new DependentItem;
    dependent->setId(String("fonts"));
    dependent->setTitle(String("Fonts"));
    file->dependents().add(dependent);
    manifest->files().add(file);
    auto* executable = new Executable;
    executable->setId(String("setup"));
    executable->setText(Install::File::Text::file, String("setup.sh"));
    // The second file of the list, where the reading test expects an executable.
    manifest->files().add(executable);
    auto* action = new Action;
    action->setId(String("register"));
    action->setType("run");
    action->children().add(new IncludeItem);
    manifest->actions().add(action);
    return manifest;
}

std::string goldenPath(const char* name)
{
    // The folder comes from a macro that must be defined when the test is compiled.
    return std::string(SCRIVO_SERVICE_TEST_DATA) + "/" + name;
}

std::string fileBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are stored. A file that cannot be opened gives an empty
    // text, so the comparison with it fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(InstallManifest, AManifestOfEveryClassMatchesTheGoldenAndReadsBack)
{
    Manifest* manifest = everyClass();
    const std::string document = documentOf(*manifest);
    // Compares every byte, with the mark in front, the indentation and the line ends, unlike the
    // tests that strip white space.
    EXPECT_EQ(document, fileBytes(goldenPath("manifest_golden.xml")));
    Manifest back;
    ASSERT_TRUE(loadDocument(back, document));
    // Loading and writing again must give the same text; the single checks below name a few values
    // that would be hard to find in a long difference.
    EXPECT_EQ(documentOf(back), document);
    EXPECT_EQ(back.files().count(), 2);
    EXPECT_TRUE(back.files().at(1)->isClass(Executable::metaClass()));
    const auto& file = static_cast<const Install::File&>(*back.files().at(0));
    ASSERT_EQ(file.requiredApps().count(), 3);
    // All three kinds share one list, so the class of each entry has to survive the document, not
    // only its values.
    EXPECT_TRUE(file.requiredApps().at(1)->isClass(ExcludedApp::metaClass()));
    EXPECT_TRUE(file.requiredApps().at(2)->isClass(RequiredFramework::metaClass()));
    EXPECT_EQ(file.size(), 1572864);
    EXPECT_EQ(utf8Of(file.title()), "Strings \xC3\xA9");
    // The manifest came from the builder with a reference of its own, so it is not freed by
    // leaving the scope.
    manifest->release();
}

TEST_F(InstallManifest, ClassesAreMadeByTheirStoredNames)
{
    struct Case {
        const char* key;
        const MetaClass& metaClass;
    };
    // The keys are the element names used in stored documents. Renaming one would make existing
    // documents lose that element on loading.
    const Case cases[] = {
        {"InstallItem", Item::metaClass()},
        {"InstallMedium", Medium::metaClass()},
        {"InstallPackage", Package::metaClass()},
        {"InstallFile", Install::File::metaClass()},
        {"InstallExecute", Executable::metaClass()},
        {"InstallDependent", DependentItem::metaClass()},
        {"RequiredApp", RequiredApp::metaClass()},
        {"ExcludedApp", ExcludedApp::metaClass()},
        {"RequiredFramework", RequiredFramework::metaClass()},
        {"InstallAction", Action::metaClass()},
        {"InstallInclude", IncludeItem::metaClass()},
        {"InstallManifest", Manifest::metaClass()},
        {"InstallEntry", HistoryEntry::metaClass()},
        {"InstallHistory", History::metaClass()},
    };
    for (const Case& c : cases) {
        Object* made = Kernel::instance().classList().createObject(c.key);
        // Stops the test here, since the next lines use the object.
        ASSERT_NE(made, nullptr) << c.key;
        EXPECT_TRUE(made->isClass(c.metaClass)) << c.key;
        made->release();
    }
    // This name makes no object, so an element of that name in a document cannot become one.
    EXPECT_EQ(Kernel::instance().classList().createObject("ContainerItem"), nullptr);
}

}  // namespace install_manifest_test
