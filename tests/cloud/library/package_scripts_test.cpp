// Scripts read from real packages: each is placed under its package's root
// location, and a script it imports is found there too.
#include "cloud/base/auto_ptr.h"
#include "cloud/class_registrations.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/packages/zip_file.h"
#include "cloud/plugins/script.h"
#include "cloud/system/folder_package.h"
#include "cloud/system/language_pack.h"
#include "cloud/system/package_handler.h"
#include "tests/cloud/cloud_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace package_scripts_test {

using namespace Zyn;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string textOf(const IUrl& url)
{
    String text;
    url.getUrl(text, false);
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

// The native url text of a path, made without any package.
std::string nativeText(const fs::path& path)
{
    Url url;
    url.fromPosixPath(path.c_str(), kUrlFile);
    return textOf(url);
}

// The script's text, its line ends and closing zero unit left out.
std::string codeOf(IScript& script)
{
    ScriptCode code;
    if (!script.getCode(code))
        return "<no code>";
    std::string text;
    for (std::int32_t at = 0; at < code.length; ++at)
        if (code.text[at] != u'\r' && code.text[at] != u'\n' && code.text[at] != 0)
            text.push_back(static_cast<char>(code.text[at]));
    return text;
}

IScript* fromText(const std::string& text, const char* path, IUnknown* package)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    stream->write(text.data(), static_cast<std::int32_t>(text.size()));
    stream->seek(0, 0);
    return ScriptLoading::fromStream(*stream.get(), String(path), String("pkg-id"), package);
}

class PackageScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        m_folder = fs::path(::testing::TempDir()) / ("package_scripts_test_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        PackageHandler::instance().unmountAll();
        fs::remove_all(m_folder);
    }

    // "lib.fk" at the top of a folder.
    fs::path makeFolder(const fs::path& folder)
    {
        fs::create_directories(folder);
        cloud_test::writeFile(folder / "lib.fk", "lib");
        return folder;
    }
    template <typename Archive>
    fs::path makeArchive(const char* name)
    {
        const fs::path file = m_folder / name;
        Archive archive;
        EXPECT_TRUE(archive.create(file));
        archive.addData(String("lib.fk"), Bytes{'l', 'i', 'b'});
        EXPECT_TRUE(archive.flush());
        return file;
    }

    fs::path m_folder;
};

TEST_F(PackageScriptsTest, AScriptFromAPackageIsPlacedUnderItsRootAndImportsFromThere)
{
    struct Case {
        const char* name;
        // The package, open where it can be, and the folder its files are in natively.
        std::function<Object*()> make;
        fs::path root;
    };
    PackageHandler& handler = PackageHandler::instance();
    const auto nativeUrl = [](const fs::path& path, std::int32_t type) {
        Url url;
        url.fromPosixPath(path.c_str(), type);
        return url;
    };
    const fs::path folder = makeFolder(m_folder / "Folder");
    const fs::path marked = m_folder / "Strings.package";
    {
        AutoPtr<FolderPackage> made(new FolderPackage(nativeUrl(marked, kUrlFile)));
        ASSERT_TRUE(made->create(0));
        made->close();
        makeFolder(m_folder / "Strings.data");
    }
    const fs::path packageFile = makeArchive<PackageFile>("tools.package");
    const fs::path zipFile = makeArchive<ZipFile>("tools.zip");
    const fs::path pack = makeFolder(m_folder / "Pack");
    const Case cases[] = {
        {"a folder",
         [&] {
             auto* package = new FolderPackage(nativeUrl(folder, kUrlFolder));
             EXPECT_TRUE(package->open(0));
             return static_cast<Object*>(package);
         },
         folder},
        // Its files are in the data folder beside the marker.
        {"a marker file", [&] { return handler.openAnyPackage(nativeUrl(marked, kUrlFile)); },
         m_folder / "Strings.data"},
        {"a package file", [&] { return handler.openAnyPackage(nativeUrl(packageFile, kUrlFile)); }, packageFile},
        {"a zip file", [&] { return handler.openAnyPackage(nativeUrl(zipFile, kUrlFile)); }, zipFile},
        {"a language pack",
         [&] { return static_cast<Object*>(new LanguagePack(nativeUrl(pack / "metainfo.xml", kUrlFile))); }, pack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoPtr<Object> package(c.make());
        ASSERT_NE(package.get(), nullptr);

        AutoPtr<IScript> deep(fromText("deep", "tools/main.fk", package->asUnknown()));
        ASSERT_NE(deep.get(), nullptr);
        EXPECT_EQ(textOf(deep->getPath()), nativeText(c.root / "tools" / "main.fk"));
        EXPECT_EQ(codeOf(*deep.get()), "deep");

        // A bare name imported by a script at the top is the package's own file.
        AutoPtr<IScript> main(fromText("main", "main.fk", package->asUnknown()));
        ASSERT_NE(main.get(), nullptr);
        ScriptRunStack running;
        running.push(*main.get());
        AutoPtr<IScript> lib(ScriptLoading::importFrom(running, String("lib.fk"), {}));
        ASSERT_NE(lib.get(), nullptr);
        EXPECT_EQ(textOf(lib->getPath()), nativeText(c.root / "lib.fk"));
        EXPECT_EQ(codeOf(*lib.get()), "lib");
    }
}

}  // namespace package_scripts_test
