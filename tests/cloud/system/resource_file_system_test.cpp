/*
 * Checks listing, opening and existence tests on resources compiled into a program or a loaded
 * module, addressed by "resource:" URLs. The helpers turn URLs into plain strings and lists, so
 * each expectation reads as text. A URL without a host means the program's own table, and a host
 * names a module by its handle in hexadecimal. One test replaces the program's table for a while
 * and must unregister its own again, since the tables are shared by the whole process.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/resource_file_system.h"
#include "cloud/system/virtual_file_system.h"
#include "platform/module_resources.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

namespace resource_file_system_test {

using namespace Zyn;

Url resourceUrl(const std::string& text, std::int32_t type = kUrlFile)
{
    return Url(String(text.c_str(), kEncodingUtf8), type);
}

std::string readAll(IStream* stream)
{
    std::string bytes;
    char buffer[64];
    std::int32_t got = 0;
    // A read may return less than the buffer holds, so reading goes on until it returns zero or a
    // negative value. A null stream gives an empty string.
    while (stream != nullptr && (got = stream->read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

std::string opened(const std::string& url)
{
    AutoPtr<IStream> stream(ResourceFileSystem::instance().openStream(resourceUrl(url), kOpenRead, nullptr));
    // "(none)" tells a stream that was not opened from one that opened but held no bytes.
    return stream ? readAll(stream.get()) : std::string("(none)");
}

std::vector<std::string> listed(const std::string& url, std::int32_t mode)
{
    std::vector<std::string> names;
    AutoPtr<IUnknownIterator> entries(ResourceFileSystem::instance().newIterator(resourceUrl(url, kUrlFolder), mode));
    // A null iterator gives an empty list too, so callers cannot tell a missing folder from an
    // empty one here.
    while (entries && !entries->done()) {
        IUrl* entry = nullptr;
        IUnknown* item = entries->nextUnknown();
        // The query hands out a reference of its own, which is released below once the text is
        // copied. Items that are not URLs are skipped.
        if (item != nullptr && item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) == kResultOk) {
            String text;
            entry->getUrl(text, false);
            CString bytes;
            bytes.appendString(text, kEncodingUtf8);
            names.emplace_back(std::string(bytes.chars()) + (entry->getType() == kUrlFolder ? " (folder)" : ""));
            entry->release();
        }
    }
    return names;
}

// The program's own table is compiled in by the resource generator.
TEST(ResourceFileSystem, ListsLowerCaseAndOpensIgnoringCase)
{
    EXPECT_EQ(listed("resource:///", kIterateAll), (std::vector<std::string>{"resource:///lang/ (folder)"}));
    EXPECT_EQ(listed("resource:///", kIterateFiles), std::vector<std::string>{});
    // The folder part keeps the caller's spelling, "Lang", while the names below it come in lower
    // case.
    EXPECT_EQ(listed("resource:///Lang", kIterateFiles),
              (std::vector<std::string>{"resource:///Lang/de.xml", "resource:///Lang/en.xml"}));
    EXPECT_EQ(listed("resource:///missing", kIterateAll), std::vector<std::string>{});

    EXPECT_EQ(opened("resource:///Lang/De.xml"), "<lang>program de</lang>");
    EXPECT_EQ(opened("resource:///lang/en.xml"), "<lang>program en</lang>");
    EXPECT_EQ(opened("resource:///lang/fr.xml"), "(none)");
    // Resources cannot be written: adding the create flag refuses even a resource that exists.
    EXPECT_EQ(ResourceFileSystem::instance().openStream(resourceUrl("resource:///lang/de.xml"), kOpenRead | kOpenCreate,
                                                        nullptr),
              nullptr);
    EXPECT_TRUE(ResourceFileSystem::instance().fileExists(resourceUrl("resource:///LANG/DE.XML")));
    EXPECT_TRUE(ResourceFileSystem::instance().fileExists(resourceUrl("resource:///lang", kUrlFolder)));
    EXPECT_FALSE(ResourceFileSystem::instance().fileExists(resourceUrl("resource:///none", kUrlFolder)));
    // "xyz" is no hexadecimal handle, so the URL names no module and must not fall back to the
    // program's table.
    EXPECT_FALSE(ResourceFileSystem::instance().fileExists(resourceUrl("resource://xyz/lang/de.xml")));
    // Through the virtual file system's "resource" handler as well.
    EXPECT_TRUE(VirtualFileSystem::instance().fileExists(resourceUrl("resource:///lang/de.xml")));
}

TEST(ResourceFileSystem, AtSignsStandForTheirEntityAndEmptyResourcesOpenNothing)
{
    static const char kBody[] = "at body";
    // Both arrays are static, so they stay valid for as long as the table is registered. The size
    // leaves out the terminating zero: "at body" counts 7 bytes.
    static const platform::ModuleResource kTable[] = {
        {"Mail/user&#40;host.txt", kBody, sizeof kBody - 1},
        {"empty.bin", kBody, 0},
    };
    platform::registerModuleResources(0, kTable);
    EXPECT_EQ(listed("resource:///mail", kIterateFiles), (std::vector<std::string>{"resource:///mail/user@host.txt"}));
    EXPECT_EQ(opened("resource:///mail/User@Host.txt"), "at body");
    // An empty resource exists, yet opening it gives no stream, unlike an empty file on disk.
    EXPECT_TRUE(ResourceFileSystem::instance().fileExists(resourceUrl("resource:///empty.bin")));
    EXPECT_EQ(opened("resource:///empty.bin"), "(none)");
    platform::unregisterModuleResources(0);
    EXPECT_EQ(opened("resource:///mail/user@host.txt"), "(none)");
    EXPECT_EQ(opened("resource:///lang/de.xml"), "<lang>program de</lang>");  // the compiled table again
}

// The loaded module and the program each find their own resource of one name.
TEST(ResourceFileSystem, EachModuleFindsItsOwnTable)
{
    void* module = ::dlopen(RESOURCE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    // Any address inside the module would do; the marker function gives one from which
    // moduleHandleOf finds the handle.
    void* marker = ::dlsym(module, "cloud_resource_module_marker");
    ASSERT_NE(marker, nullptr);
    const std::uintptr_t handle = platform::moduleHandleOf(marker);
    ASSERT_NE(handle, 0u);
    ASSERT_NE(handle, platform::hostModuleHandle());
    char host[32];
    // The host is the bare hexadecimal number: a handle of 0x7f10 becomes "7f10". A 64-bit value
    // needs at most 16 digits and the zero, so the buffer is large enough.
    std::snprintf(host, sizeof host, "%llx", static_cast<unsigned long long>(handle));

    EXPECT_EQ(opened(std::string("resource://") + host + "/lang/de.xml"), "<lang>module de</lang>");
    // The module has no en.xml, although the program does: a look-up stays within the module
    // named.
    EXPECT_EQ(opened(std::string("resource://") + host + "/lang/en.xml"), "(none)");
    EXPECT_EQ(opened("resource:///lang/de.xml"), "<lang>program de</lang>");
    EXPECT_EQ(listed(std::string("resource://") + host + "/lang", kIterateFiles),
              (std::vector<std::string>{std::string("resource://") + host + "/lang/de.xml"}));
    ::dlclose(module);
}

}  // namespace resource_file_system_test
