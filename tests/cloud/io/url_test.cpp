/*
 * Exercises Url and UrlWithTitle from parsing to scripting, mostly with tables of cases that hold
 * an input and the parts or text expected back. The helpers text() and units() convert between
 * char16_t literals and String, and urlText() and native() write a url out again, so a check can
 * follow text into a Url and back out. Two pieces of process-wide state matter: the installed file
 * system, which decides how file names compare, and the host module handle used in resource urls.
 * Tests that change either one put the old value back.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/file_system.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/url_parameters.h"
#include "cloud/io/url.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace url_test {

using namespace Zyn;

// Goes through c_str(), so the text ends at the first zero unit.
String text(const std::u16string& units)
{
    String result;
    result.append(units.c_str());
    return result;
}

std::u16string units(const String& value)
{
    return std::u16string(value.view());
}

std::u16string urlText(const Url& url, bool withParameters = true)
{
    String out;
    url.getUrl(out, withParameters);
    return units(out);
}

// The buffer is zeroed and the result of toNativePath() is ignored, so a url without a native form
// reads as an empty string. Paths above 1023 units would be cut here.
std::u16string native(const Url& url)
{
    char16_t buffer[1024] = {};
    url.toNativePath(buffer, 1024);
    return buffer;
}

// A file system that only answers how it compares names.
class CaseFileSystem final : public IFileSystem {
public:
    explicit CaseFileSystem(bool caseSensitive) : m_caseSensitive(caseSensitive) {}
    Result queryInterface(const Iid&, void** object) override { return *object = nullptr, kResultNoInterface; }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    IStream* openStream(const IUrl&, std::int32_t, IUnknown*) override { return nullptr; }
    bool fileExists(const IUrl&) override { return false; }
    bool removeFile(const IUrl&, std::int32_t) override { return false; }
    IUnknownIterator* newIterator(const IUrl&, std::int32_t) override { return nullptr; }
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return m_caseSensitive; }

private:
    bool m_caseSensitive;
};

// Swaps the process-wide file system for one scope and restores the old one, also when a failed
// ASSERT leaves early. Declare it after the file system it installs: locals are destroyed in
// reverse order, so the global pointer is reset before its target is gone.
class InstalledFileSystem {
public:
    // m_previous is initialised before the body runs, so it holds the old file system and not the
    // new one.
    explicit InstalledFileSystem(IFileSystem* fileSystem) : m_previous(getFileSystem()) { setFileSystem(fileSystem); }
    ~InstalledFileSystem() { setFileSystem(m_previous); }

private:
    IFileSystem* m_previous;
};

TEST(Url, ParsesAndWritesItsText)
{
    // type is what the caller asks for and parsedType what the url reports afterwards; they differ
    // where kUrlDetect has been resolved.
    struct Case {
        std::u16string text;
        std::int32_t type;
        std::u16string protocol, host, path;
        std::int32_t parsedType;
        std::u16string written;
    };
    const Case cases[] = {
        {u"file:///C:/Data/a.txt", kUrlFile, u"file", u"", u"C:/Data/a.txt", kUrlFile, u"file:///C:/Data/a.txt"},
        {u"http://host/a/b/", kUrlDetect, u"http", u"host", u"a/b", kUrlFolder, u"http://host/a/b/"},
        {u"http://host/a/b/", kUrlFile, u"http", u"host", u"a/b", kUrlFile, u"http://host/a/b"},
        {u"server/share/x", kUrlFile, u"", u"server", u"share/x", kUrlFile, u"://server/share/x"},
        {u"justhost", kUrlFile, u"", u"justhost", u"", kUrlFile, u"://justhost/"},
        {u"/a/b", kUrlFile, u"", u"", u"a/b", kUrlFile, u":///a/b"},
        {u"x:///", kUrlDetect, u"x", u"", u"", kUrlFile, u"x:///"},
        {u"", kUrlFile, u"", u"", u"", kUrlFile, u":///"},
        {u"http://h/p?a=1&b=x%20y", kUrlFile, u"http", u"h", u"p", kUrlFile, u"http://h/p?a=1&b=x%20y"},
    };
    for (const Case& c : cases) {
        Url url(text(c.text), c.type);
        EXPECT_EQ(units(url.getProtocol()), c.protocol) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(units(url.getHostName()), c.host);
        EXPECT_EQ(units(url.getPath()), c.path);
        EXPECT_EQ(url.getType(), c.parsedType);
        EXPECT_EQ(urlText(url), c.written);
    }
    // Parameters are kept apart from the path: they can be left out of the text, and are returned
    // without the question mark.
    Url url(text(u"http://h/p?a=1"));
    EXPECT_EQ(urlText(url, false), u"http://h/p");
    String parameters;
    url.getParameters(parameters);
    EXPECT_EQ(units(parameters), u"a=1");
    url.setUrl(text(u"http://h/q"), kUrlFile);
    EXPECT_EQ(urlText(url), u"http://h/q") << "parameters of the old text do not stay";
    EXPECT_TRUE(Url().isEmpty());
}

TEST(Url, NativeForms)
{
    struct Case {
        std::u16string nativePath;
        std::u16string host, path;
        std::u16string back;
    };
    const Case cases[] = {
        {u"C:\\Data\\a.txt", u"", u"C:/Data/a.txt", u"C:\\Data\\a.txt"},
        {u"\\\\server\\share\\x", u"server", u"share/x", u"\\\\server\\share\\x"},
        {u"\\\\?\\C:\\very\\long", u"", u"C:/very/long", u"C:\\very\\long"},
        {u"\\\\.\\COM1", u"", u"COM1", u"COM1"},
        {u"\\rooted\\x", u"", u"rooted/x", u"rooted\\x"},
    };
    for (const Case& c : cases) {
        Url url;
        EXPECT_TRUE(url.fromNativePath(c.nativePath.c_str(), kUrlFile));
        EXPECT_EQ(units(url.getProtocol()), u"file");
        EXPECT_EQ(units(url.getHostName()), c.host);
        EXPECT_EQ(units(url.getPath()), c.path);
        EXPECT_EQ(native(url), c.back);
        EXPECT_TRUE(url.isNativePath());
    }
    // A buffer too small cuts with a terminator.
    Url url;
    url.fromNativePath(u"C:\\Data\\a.txt", kUrlFile);
    // Filled with x so that a missing terminator would show. Four units hold "C:\" and the
    // terminator, and the call still returns true for the cut path.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_TRUE(url.toNativePath(small, 4));
    EXPECT_EQ(std::u16string(small), u"C:\\");
    // A url with no content has no native form, which is the one way here to get false.
    EXPECT_FALSE(Url().toNativePath(small, 4));
}

TEST(Url, LongNativePathStaysWhole)
{
    std::u16string path = u"C:";
    // Each step adds 8 units to the first 2, so the loop ends at 2002, well above what a buffer of
    // 1024 holds.
    while (path.size() < 2000)
        path += u"\\segment";
    Url url;
    url.fromNativePath(path.c_str(), kUrlFile);
    String whole;
    url.getNativePathString(whole);
    EXPECT_EQ(units(whole), path);
    EXPECT_GT(path.size(), 1023u);
    // With an empty title toString() falls back to the native path, which must arrive in full as
    // well.
    UrlWithTitle titled(url, String());
    String shown;
    titled.toString(shown, 0);
    EXPECT_EQ(units(shown), path);
}

// Relative means empty, or starting with a segment that is exactly "." or "..". So "./a" is
// relative while ".a" and plain "a" are not. The empty path is both root and relative.
TEST(Url, RootsAndRelativePaths)
{
    struct Case {
        std::u16string path;
        bool root;
        bool relative;
    };
    const Case cases[] = {
        {u"", true, true},       {u"/", true, false},   {u"C:", true, false}, {u"C:/", true, false},
        {u"C:/x", false, false}, {u".", false, true},   {u"..", false, true}, {u"./a", false, true},
        {u"../a", false, true},  {u".a", false, false}, {u"a", false, false},
    };
    for (const Case& c : cases) {
        Url url;
        url.setPath(text(c.path), kUrlKeepType);
        EXPECT_EQ(url.isRootPath(), c.root) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(url.isRelative(), c.relative) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(url.isAbsolute(), !c.relative);
    }
}

// ascend() removes the last segment, makes the url a folder and returns false at a root. From
// "a/b" it reaches "a", then the empty path, then stops. A drive such as "C:" counts as a root, so
// it is left as it is.
TEST(Url, AscendsAndDescends)
{
    Url url(text(u"file:///a/b"));
    EXPECT_TRUE(url.ascend());
    EXPECT_EQ(units(url.getPath()), u"a");
    EXPECT_TRUE(url.isFolder());
    EXPECT_TRUE(url.ascend());
    EXPECT_EQ(units(url.getPath()), u"");
    EXPECT_FALSE(url.ascend());
    Url drive(text(u"file:///C:"));
    EXPECT_FALSE(drive.ascend());
    EXPECT_EQ(units(drive.getPath()), u"C:");

    Url folder(text(u"file:///a/"), kUrlKeepType);
    EXPECT_EQ(units(folder.getPath()), u"a");
    folder.setPath(text(u"a/"), 99);
    EXPECT_EQ(units(folder.getPath()), u"a/") << "an unknown type leaves the slash";
    // The path is "a/" at this point, yet the join yields a single slash. The next call does the
    // same for a name that brings its own leading slash.
    folder.descend(text(u"b"), kUrlFile);
    EXPECT_EQ(units(folder.getPath()), u"a/b");
    folder.descend(text(u"/c"), kUrlFolder);
    EXPECT_EQ(units(folder.getPath()), u"a/b/c");
    EXPECT_TRUE(folder.isFolder());
    String parent;
    folder.getParentPath(parent);
    EXPECT_EQ(units(parent), u"a/b");
    // Replaces the last segment: "a/b/c" becomes "a/b/d.txt". That also shows that getParentPath()
    // above only read the path.
    folder.setName(text(u"d.txt"), kUrlFile);
    EXPECT_EQ(units(folder.getPath()), u"a/b/d.txt");
}

TEST(Url, NamesAndExtensions)
{
    Url url(text(u"file:///a/b.tar.gz"));
    String out;
    // Only the last extension is dropped, so "b.tar.gz" gives "b.tar".
    url.getName(out, false);
    EXPECT_EQ(units(out), u"b.tar");
    url.getName(out, true);
    EXPECT_EQ(units(out), u"b.tar.gz");
    EXPECT_TRUE(url.getExtension(out));
    EXPECT_EQ(units(out), u"gz");
    Url upper(text(u"file:///DOC.TXT"));
    // Extensions are returned in lower case, whatever the path has.
    EXPECT_TRUE(upper.getExtension(out));
    EXPECT_EQ(units(out), u"txt");
    // The dot belongs to the folder "a.b", not to the last segment, so there is no extension.
    EXPECT_FALSE(Url(text(u"file:///a.b/c")).getExtension(out));

    // An extension that already matches without regard to case is left alone, spelling included.
    // Otherwise replace decides between "x.doc.txt" and "x.txt". An empty extension with replace
    // removes the old one, and without it adds no stray dot.
    struct Case {
        std::u16string path;
        std::u16string extension;
        bool replace;
        std::u16string result;
    };
    const Case cases[] = {
        {u"x.TXT", u"txt", false, u"x.TXT"}, {u"x.doc", u"txt", false, u"x.doc.txt"},
        {u"x.doc", u"txt", true, u"x.txt"},  {u"a.b/c", u"txt", true, u"a.b/c.txt"},
        {u"x.doc", u"", true, u"x"},         {u"x", u"", false, u"x"},
    };
    for (const Case& c : cases) {
        Url changed;
        changed.setPath(text(c.path), kUrlFile);
        changed.setExtension(text(c.extension), c.replace);
        EXPECT_EQ(units(changed.getPath()), c.result) << std::string(c.path.begin(), c.path.end());
    }
}

TEST(Url, FileTypeIsCachedFromTheExtension)
{
    Url url(text(u"file:///a/b.XML"));
    EXPECT_EQ(units(url.getFileType().extension), u"xml");
    // The true argument carries the new extension into the path, and the MIME type given here is
    // then returned from the cache.
    url.setFileType(FileType(text(u"png"), text(u"image/png")), true);
    EXPECT_EQ(units(url.getPath()), u"a/b.png");
    EXPECT_EQ(units(url.getFileType().mimeType), u"image/png");
    // A new path must drop the cached type. The type worked out afresh from "c.txt" has an
    // extension but no MIME type, so a stale "image/png" would be noticed.
    url.setPath(text(u"a/c.txt"), kUrlFile);
    EXPECT_EQ(units(url.getFileType().extension), u"txt");
    EXPECT_TRUE(url.getFileType().mimeType.isEmpty());
    // A folder has no file type, even when its name contains a dot.
    Url folder(text(u"file:///a.d/"), kUrlDetect);
    EXPECT_TRUE(folder.getFileType().isEmpty());
}

// The urls are built before a file system is installed, so the case rule has to be looked up at
// the time of the comparison. For file urls "localhost" in any case equals an empty host.
TEST(Url, EqualityFoldsFileNamesOnlyWhereTheFileSystemDoes)
{
    const Url lower(text(u"file:///c:/data/a.txt"));
    const Url upper(text(u"file://LOCALHOST/C:/Data/A.txt"));
    const Url webLower(text(u"http://host/a"));
    const Url webUpper(text(u"http://HOST/A"));
    {
        CaseFileSystem folding(false);
        InstalledFileSystem installed(&folding);
        EXPECT_TRUE(lower.isEqualUrl(upper, true));
        EXPECT_TRUE(lower.equals(upper));
        // The installed file system folds case, but it has no say over http paths, so "/a" and
        // "/A" stay different.
        EXPECT_FALSE(webLower.isEqualUrl(webUpper, false));
    }
    {
        CaseFileSystem exact(true);
        InstalledFileSystem installed(&exact);
        EXPECT_FALSE(lower.isEqualUrl(upper, false));
        EXPECT_TRUE(lower.isEqualUrl(Url(text(u"file://localhost/c:/data/a.txt")), false));
    }
    // Same text, different type: a file and a folder are not equal.
    EXPECT_FALSE(Url(text(u"file:///a"), kUrlFile).isEqualUrl(Url(text(u"file:///a"), kUrlFolder), false));
    // The second argument says whether parameters take part in the comparison.
    EXPECT_FALSE(Url(text(u"http://h/a?x=1")).isEqualUrl(Url(text(u"http://h/a?x=2")), true));
    EXPECT_TRUE(Url(text(u"http://h/a?x=1")).isEqualUrl(Url(text(u"http://h/a?x=2")), false));
    EXPECT_TRUE(Url(text(u"http://h/a?x=1")).isEqualUrl(Url(text(u"http://h/a?x=1")), true));
}

// The base must match whole segments, so "a" is no base of "ab/c". A match leaves "./" plus the
// rest, the form isRelative() recognises, or "." when both paths are equal. On failure the path
// stays unchanged.
TEST(Url, MakesRelativeAndAbsolute)
{
    const Url base(text(u"file:///a"), kUrlFolder);
    struct Case {
        std::u16string path;
        std::u16string basePath;
        bool made;
        std::u16string result;
    };
    const Case cases[] = {
        {u"a/b/c.txt", u"a", true, u"./b/c.txt"},  {u"a/b/c.txt", u"a/b/c.txt", true, u"."},
        {u"a/b/c.txt", u"x", false, u"a/b/c.txt"}, {u"a/b/c.txt", u"", true, u"./a/b/c.txt"},
        {u"ab/c", u"a", false, u"ab/c"},
    };
    for (const Case& c : cases) {
        Url url(text(u"file:///" + c.path));
        Url against(text(u"file:///" + c.basePath));
        EXPECT_EQ(url.makeRelative(against), c.made) << std::string(c.basePath.begin(), c.basePath.end());
        EXPECT_EQ(units(url.getPath()), c.result);
    }
    Url web(text(u"http://h/a/b"));
    // The path "a/b" does lie below the base's "a", so the refusal comes from the differing
    // protocol and host.
    EXPECT_FALSE(web.makeRelative(base));

    Url relative;
    relative.setPath(text(u"./b/../c/d.txt"), kUrlFile);
    // The base supplies the protocol and the leading path, and the dot segments are resolved:
    // "root/x" with "./b/../c/d.txt" becomes "root/x/c/d.txt".
    EXPECT_TRUE(relative.makeAbsolute(Url(text(u"file:///root/x"), kUrlFolder)));
    EXPECT_EQ(urlText(relative), u"file:///root/x/c/d.txt");
}

TEST(Url, NormalizesDotSegments)
{
    Url url(text(u"file:///a/./b/../c?p=1"));
    url.normalize(kNormalizePath);
    EXPECT_EQ(units(url.getPath()), u"a/c");
    EXPECT_EQ(urlText(url), u"file:///a/c") << "the rebuilt url has no parameters";
    Url untouched(text(u"file:///a/./b"));
    // Without kNormalizePath the dot segments are left in place.
    untouched.normalize(0);
    EXPECT_EQ(units(untouched.getPath()), u"a/./b");
    Url folder(text(u"file:///a/b/../c/"), kUrlDetect);
    folder.normalize(kNormalizePath);
    // The folder type survives the rebuild, which is why the trailing slash is written again.
    EXPECT_EQ(urlText(folder), u"file:///a/c/");
}

// Takes a path through url text, a second parse and back, then opens the result, so an error in
// converting the non-ASCII name would show as a file that cannot be found.
TEST(Url, PosixPathsOpenRealFiles)
{
    // mkdtemp() writes the generated name over the six X characters, so this has to be a
    // modifiable array and not a pointer to a literal.
    char folder[] = "/tmp/cloud-url-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/n\xC3\xA4me.txt";
    const int created = ::open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(created, 0);
    ::write(created, "hi", 2);
    ::close(created);

    Url url;
    url.fromPosixPath(file.c_str(), kUrlFile);
    String written;
    url.getUrl(written, false);
    Url parsed(written, kUrlFile);
    char buffer[4096] = {};
    ASSERT_TRUE(parsed.toPosixPath(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), file);
    const int opened = ::open(buffer, O_RDONLY);
    EXPECT_GE(opened, 0);
    // One byte more than is read, and zeroed, so the two characters are terminated for the
    // comparison.
    char read[3] = {};
    EXPECT_EQ(::read(opened, read, 2), 2);
    EXPECT_STREQ(read, "hi");
    ::close(opened);
    // Too small a buffer is refused rather than cut.
    char small[8] = {'x'};
    // A cut path could name another file, so unlike toNativePath() this returns false. The first
    // byte was x before the call, which shows that the buffer is emptied.
    EXPECT_FALSE(parsed.toPosixPath(small, sizeof small));
    EXPECT_EQ(small[0], '\0');
    ::unlink(file.c_str());
    ::rmdir(folder);
}

TEST(Url, PackageResourceAndRequestForms)
{
    const Url package = Url::package(text(u"com.maker.pack"), text(u"dir/"), kUrlDetect);
    EXPECT_EQ(urlText(package), u"package://com.maker.pack/dir/");
    // The handle is process-wide, so it is saved here and put back once the url is checked.
    const std::uint64_t previous = getHostModuleHandle();
    setHostModuleHandle(0x7F12AB00CDull);
    // The handle becomes the host as 16 upper-case hex digits padded with zeros. Without a handle
    // argument resource() uses the host module's.
    EXPECT_EQ(urlText(Url::resource(text(u"images/a.png"))), u"resource://0000007F12AB00CD/images/a.png");
    setHostModuleHandle(previous);
    EXPECT_EQ(urlText(Url::resource(0xABCull, text(u"x"), kUrlFolder)), u"resource://0000000000000ABC/x/");

    Url web(text(u"http://h/a/b?q=1"), kUrlFolder);
    String request;
    web.getRequestPath(request);
    // The request path starts with a slash, keeps the folder's trailing slash and ends with the
    // parameters.
    EXPECT_EQ(units(request), u"/a/b/?q=1");
    Url decoded;
    decoded.setDecodedUrl(text(u"http://h/a%20b/c"));
    EXPECT_EQ(units(decoded.getPath()), u"a b/c");
    String encoded;
    Url::encodeText(encoded, text(u"a b/c?x y"));
    // Spaces are encoded in the path part only: the slash is kept, and the text from the question
    // mark on passes through unchanged.
    EXPECT_EQ(units(encoded), u"a%20b/c?x y");
}

TEST(Url, SavesLoadsClonesAndScripts)
{
    Url url(text(u"http://h/a/b?k=v"), kUrlFolder);
    // The cast holds only as long as newAttributes() creates an Attributes object, because
    // static_cast does not check.
    AutoPtr<Attributes> list(static_cast<Attributes*>(newAttributes()));
    Storage storage(*list.get());
    ASSERT_TRUE(url.save(storage));
    EXPECT_EQ(list->getInt("type"), kUrlFolder);
    // The saved text includes the parameters, while the script property "url" checked further down
    // leaves them out.
    EXPECT_EQ(units(list->getString("url")), u"http://h/a/b/?k=v");
    Url loaded;
    ASSERT_TRUE(loaded.load(storage));
    EXPECT_TRUE(loaded.isEqualUrl(url, true));

    AutoPtr<Object> copy(url.clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->equals(url));
    void* found = nullptr;
    ASSERT_EQ(copy->queryInterface(kIidUrl, &found), kResultOk);
    // queryInterface() hands out a reference of its own, which has to be given back besides the
    // one held by copy.
    static_cast<IUrl*>(found)->release();

    Variant value;
    ASSERT_TRUE(url.getProperty(value, "name"));
    EXPECT_EQ(units(value.asString()), u"b");
    ASSERT_TRUE(url.getProperty(value, "url"));
    EXPECT_EQ(units(value.asString()), u"http://h/a/b/");

    UrlWithTitle titled(url, text(u"Title"));
    AutoPtr<Attributes> titledList(static_cast<Attributes*>(newAttributes()));
    Storage titledStorage(*titledList.get());
    titled.save(titledStorage);
    CString firstName;
    titledList->getAttributeName(firstName, 0);
    // The title is saved ahead of the url's own attributes, so it sits at index 0.
    EXPECT_STREQ(firstName.chars(), "title");
    UrlWithTitle back;
    back.load(titledStorage);
    EXPECT_EQ(units(back.getTitle()), u"Title");
    EXPECT_TRUE(back.isEqualUrl(url, true));
    AutoPtr<Object> titledCopy(titled.clone());
    String shown;
    titledCopy->toString(shown, 0);
    EXPECT_EQ(units(shown), u"Title");
    UrlWithTitle other(url, text(u"Zebra"));
    // Both hold the same url, so the order can come only from the titles: "Title" sorts before
    // "Zebra".
    EXPECT_EQ(titled.compare(other), -1);
    EXPECT_EQ(other.compare(titled), 1);
    EXPECT_EQ(titled.compare(*titledCopy.get()), 0);
}

class NameList final : public IPropertyNameReceiver {
public:
    void addName(const char* name) override { names.push_back(name); }
    std::vector<std::string> names;
};

TEST(Url, ScriptTablesNameItsMembers)
{
    Url url;
    NameList properties;
    EXPECT_TRUE(url.getPropertyNames(properties));
    EXPECT_EQ(properties.names, (std::vector<std::string>{"name", "url"}));
    std::vector<std::string> methods;
    // The table ends with an entry whose name is null, and a class without methods may have no
    // table at all. A null argument text means no arguments, written here as "()".
    for (const ScriptMember* m = Url::metaClass().getMethodTable(); m != nullptr && m->name != nullptr; ++m)
        methods.push_back(std::string(m->name) + "(" + (m->arguments != nullptr ? m->arguments : "") + ")");
    EXPECT_EQ(methods, (std::vector<std::string>{"ascend()", "descend(name, [folder=false])",
                                                 "makeUnique([forceSuffix=false])"}));
    // The titled url's own tables are empty; the names come along the parent chain.
    UrlWithTitle titled;
    NameList inherited;
    titled.getPropertyNames(inherited);
    EXPECT_EQ(inherited.names, properties.names);

    Url folder(text(u"file:///a/b"));
    Variant name;
    const String child = text(u"c");
    name.setString(child);
    Variant yes;
    // Fills the optional folder argument, which is false by default. The 1 makes "c" a folder,
    // hence the trailing slash in the text below.
    yes.setInt(1);
    Message descend("descend", name, yes);
    Variant result;
    // The return value says that the method was found and run; what descend itself answered
    // arrives in result.
    ASSERT_TRUE(folder.invokeMethod(result, descend));
    EXPECT_EQ(result.intValue(), 1);
    EXPECT_EQ(urlText(folder), u"file:///a/b/c/");
    Message ascend("ascend");
    ASSERT_TRUE(folder.invokeMethod(result, ascend));
    EXPECT_EQ(urlText(folder), u"file:///a/b/");
}

}  // namespace url_test
