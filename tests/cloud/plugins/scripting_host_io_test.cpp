// The host's scriptable I/O over real files: files, listings by pattern,
// XML trees, Base64 text in each encoding, and packages opened and created.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/class_registrations.h"
#include "cloud/io/file.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "cloud/plugins/scripting_host.h"
#include "cloud/system/package_handler.h"
#include "tests/cloud/cloud_files.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace scripting_host_io_test {

using namespace Zyn;
namespace fs = std::filesystem;
using cloud_test::narrow;

Variant text(const char* value)
{
    Variant variant;
    variant.assignText(String(value));
    return variant;
}

Variant object(IScriptObject* value)
{
    Variant variant;
    variant.setObject(value);
    return variant;
}

class HostIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        m_root = fs::temp_directory_path() / ("scrivo-host-io-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        Variant io;
        ASSERT_TRUE(ScriptingHost::instance().getProperty(io, "IO"));
        m_io = io.objectValue();
        ASSERT_NE(m_io, nullptr);
    }
    void TearDown() override { fs::remove_all(m_root); }

    Variant call(const char* method, std::initializer_list<Variant> arguments)
    {
        Message message(method);
        for (const Variant& argument : arguments)
            message.addArgument(argument);
        Variant result;
        EXPECT_TRUE(m_io->invokeMethod(result, message)) << method;
        return result;
    }
    // A url object of the path, as a script makes it.
    Variant urlOf(const fs::path& path, std::int32_t type)
    {
        auto* url = new Url;
        url->fromPosixPath(path.c_str(), type);
        m_urls.emplace_back(url);
        return object(url);
    }

    fs::path m_root;
    IScriptObject* m_io = nullptr;
    std::vector<AutoPtr<Url>> m_urls;
};

TEST_F(HostIoTest, Base64TextInEachEncoding)
{
    struct Row {
        const char* text;
        const char* encoding;
        const char* coded;
    };
    // "h\u00e9": UTF-8 by default, Latin-1 one byte, UTF-16 native (little-endian) units.
    const Row rows[] = {
        {"h\xC3\xA9", nullptr, "aMOp"},
        {"h\xC3\xA9", "UTF-8", "aMOp"},
        {"h\xC3\xA9", "iso-8859-1", "aOk="},
        {"h\xC3\xA9", "utf-16", "aADpAA=="},
        {"hi", "ascii", "aGk="},
        {"", nullptr, ""},
        {"", "utf-16", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + (row.encoding != nullptr ? row.encoding : "-"));
        Variant value;
        value.assignText(String(row.text, kEncodingUtf8));
        const Variant coded =
            row.encoding != nullptr ? call("toBase64", {value, text(row.encoding)}) : call("toBase64", {value});
        EXPECT_EQ(narrow(coded.asString()), row.coded);
        const Variant back =
            row.encoding != nullptr ? call("fromBase64", {coded, text(row.encoding)}) : call("fromBase64", {coded});
        EXPECT_EQ(back.asString().view(), value.asString().view());
    }
    // One byte is no whole UTF-16 unit; text that is no Base64 decodes to nothing.
    EXPECT_TRUE(call("fromBase64", {text("YQ=="), text("utf-16")}).asString().isEmpty());
    EXPECT_TRUE(call("fromBase64", {text("!!!"), text("utf-16")}).asString().isEmpty());
}

TEST_F(HostIoTest, FilesAndListingsNeedUrlObjects)
{
    cloud_test::writeFile((m_root / "a.txt").string(), "a");
    cloud_test::writeFile((m_root / "b.txt").string(), "b");
    cloud_test::writeFile((m_root / "c.xml").string(), "<c/>");
    fs::create_directories(m_root / "d.txt");

    const Variant listing = call("findFiles", {urlOf(m_root, kUrlFolder), text("*.txt")});
    ASSERT_NE(listing.objectValue(), nullptr);
    IItemIterator* items = nullptr;
    ASSERT_EQ(listing.objectValue()->queryInterface(kIidItemIterator, reinterpret_cast<void**>(&items)), kResultOk);
    std::vector<std::string> names;
    while (IUnknown* item = items->nextItemInterface()) {
        IUrl* url = nullptr;
        ASSERT_EQ(item->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)), kResultOk);
        String name;
        url->getName(name, true);
        names.push_back(narrow(name) + (url->getType() == kUrlFolder ? "/" : ""));
        url->release();
    }
    items->release();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "d.txt/"}));

    // A text start point is no start point: an empty iterator.
    const Variant none = call("findFiles", {text(m_root.c_str()), text("*.txt")});
    auto* empty = dynamic_cast<Iterator*>(objectFrom(none.objectValue()));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->done());

    const Variant named = call("File", {urlOf(m_root / "a.txt", kUrlFile)});
    auto* file = dynamic_cast<File*>(objectFrom(named.objectValue()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(narrow(file->url().getPath()), (m_root / "a.txt").string().substr(1));
    const Variant bare = call("File", {});
    ASSERT_NE(dynamic_cast<File*>(objectFrom(bare.objectValue())), nullptr);
    const Variant tree = call("XmlTree", {});
    EXPECT_NE(dynamic_cast<XmlTree*>(objectFrom(tree.objectValue())), nullptr);
    Variant result;
    Message other("nothing");
    EXPECT_FALSE(m_io->invokeMethod(result, other));
}

TEST_F(HostIoTest, PackagesOpenAndAreCreatedByMimeType)
{
    const fs::path folder = m_root / "pack";
    fs::create_directories(folder);
    cloud_test::writeFile((folder / "metainfo.xml").string(),
                          "<?xml version=\"1.0\"?>\n<MetaInformation Package:ID=\"host.io\"/>\n");
    const Variant opened = call("openPackage", {urlOf(folder, kUrlFolder)});
    EXPECT_NE(objectFrom(opened.objectValue()), nullptr);
    EXPECT_EQ(call("openPackage", {urlOf(m_root / "missing", kUrlFolder)}).kind(), Variant::kEmpty);
    EXPECT_EQ(call("openPackage", {text(folder.c_str())}).kind(), Variant::kEmpty);

    struct Row {
        const char* mimeType;
        const char* file;
        std::int32_t type;
        const char* className;
    };
    const Row rows[] = {
        {"APPLICATION/ZIP", "made.zip", kUrlFile, "ZipFile"},
        {"application/x-korvanta-package", "made.package", kUrlFile, "PackageFile"},
        {"inode/directory", "made", kUrlFolder, "FolderPackage"},
        {nullptr, "plain", kUrlFolder, "FolderPackage"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const Variant path = urlOf(m_root / row.file, row.type);
        const Variant made =
            row.mimeType != nullptr ? call("createPackage", {path, text(row.mimeType)}) : call("createPackage", {path});
        Object* package = objectFrom(made.objectValue());
        ASSERT_NE(package, nullptr);
        EXPECT_STREQ(package->getMetaClass().getClassName(), row.className);
    }
    EXPECT_EQ(call("createPackage", {text("made.zip"), text("application/zip")}).kind(), Variant::kEmpty);
}

}  // namespace scripting_host_io_test
