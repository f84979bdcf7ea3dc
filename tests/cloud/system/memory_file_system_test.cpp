/*
 * Exercises a file system that keeps its files in memory, addressed by urls whose first part names
 * an area. The helpers open a stream, move bytes through it and release it, and that release is
 * the moment a write becomes visible. The tests build on this rule: first with readers and writers
 * held open side by side, then through sizes, listings and removal, and last with reader threads
 * running against a writer. Each test makes its own file system, so no content passes between
 * them.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/memory_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace memory_file_system_test {

using namespace Zyn;

Url memoryUrl(const char* text, std::int32_t type = kUrlFile)
{
    return Url(String(text, kEncodingUtf8), type);
}

// A null stream reads as an empty string, so a file that could not be opened looks the same as an
// empty one. Reading stops at the first result of zero or less.
std::string readAll(IStream* stream)
{
    std::string bytes;
    // The small buffer spreads a long file over many calls: 4000 bytes take at least 63 reads,
    // which leaves a writer room to commit in between.
    char buffer[64];
    std::int32_t got = 0;
    while (stream != nullptr && (got = stream->read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

// The stream is released when the function returns, so the content is committed by then. A failing
// ASSERT here leaves only this helper; the calling test goes on.
void writeFile(MemoryFileSystem& fileSystem, const char* url, const std::string& bytes, std::int32_t mode)
{
    AutoPtr<IStream> stream(fileSystem.openStream(memoryUrl(url), mode, nullptr));
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size())),
              static_cast<std::int32_t>(bytes.size()));
}

// Reports through none whether the file system gave no iterator at all, which an empty vector
// alone would not tell.
std::vector<std::string> listed(MemoryFileSystem& fileSystem, const char* url, std::int32_t mode, bool& none)
{
    std::vector<std::string> names;
    AutoPtr<IUnknownIterator> entries(fileSystem.newIterator(memoryUrl(url, kUrlFolder), mode));
    none = !entries;
    while (entries && !entries->done()) {
        IUrl* entry = nullptr;
        IUnknown* item = entries->nextUnknown();
        // A successful queryInterface() adds a reference, which is given back once the url's text
        // has been copied. The item itself is not released here.
        if (item != nullptr && item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) == kResultOk) {
            String text;
            entry->getUrl(text, false);
            CString bytes;
            bytes.appendString(text, kEncodingUtf8);
            names.emplace_back(bytes.chars());
            entry->release();
        }
    }
    return names;
}

TEST(MemoryFileSystem, ReadersKeepTheContentTheyOpenedAndWritersCommitAtRelease)
{
    MemoryFileSystem fileSystem;
    // Opening for reading does not create the file.
    EXPECT_EQ(fileSystem.openStream(memoryUrl("memory://cache/a.txt"), kOpenRead, nullptr), nullptr);
    writeFile(fileSystem, "memory://cache/a.txt", "abc", kOpenWrite | kOpenCreate);
    EXPECT_TRUE(fileSystem.fileExists(memoryUrl("memory://cache/a.txt")));
    EXPECT_FALSE(fileSystem.fileExists(memoryUrl("memory://cache/b.txt")));
    EXPECT_FALSE(fileSystem.fileExists(memoryUrl("memory://other/a.txt")));

    // Opened before the second write, this reader must still deliver "abc" after the new content
    // is committed.
    AutoPtr<IStream> older(fileSystem.openStream(memoryUrl("memory://cache/a.txt"), kOpenRead, nullptr));
    {
        // The inner scope decides when the writer is released. Its end commits "abcdef", so the
        // order of the reads inside and after it matters.
        AutoPtr<IStream> writer(fileSystem.openStream(memoryUrl("memory://cache/a.txt"), kOpenWrite, nullptr));
        ASSERT_TRUE(writer);
        writer->write("abcdef", 6);
        // Not yet released: readers still see the old content.
        AutoPtr<IStream> during(fileSystem.openStream(memoryUrl("memory://cache/a.txt"), kOpenRead, nullptr));
        EXPECT_EQ(readAll(during.get()), "abc");
    }
    EXPECT_EQ(readAll(older.get()), "abc");
    AutoPtr<IStream> newer(fileSystem.openStream(memoryUrl("memory://cache/a.txt"), kOpenRead, nullptr));
    EXPECT_EQ(readAll(newer.get()), "abcdef");

    // Writing without creation starts over the old content: it is not cut.
    writeFile(fileSystem, "memory://cache/a.txt", "XY", kOpenWrite);
    AutoPtr<IStream> patched(fileSystem.openStream(memoryUrl("memory://cache/a.txt"), kOpenRead, nullptr));
    // Two bytes are written over "abcdef", and the remaining four stay in place.
    EXPECT_EQ(readAll(patched.get()), "XYcdef");
    // Creating writes from empty, so a shorter copy leaves no old tail.
    writeFile(fileSystem, "memory://cache/a.txt", "Z", kOpenWrite | kOpenCreate);
    AutoPtr<IStream> created(fileSystem.openStream(memoryUrl("memory://cache/a.txt"), kOpenRead, nullptr));
    EXPECT_EQ(readAll(created.get()), "Z");
}

TEST(MemoryFileSystem, AreaSizesListingsAndRemoval)
{
    MemoryFileSystem fileSystem;
    writeFile(fileSystem, "memory://cache/b.txt", "12345", kOpenWrite | kOpenCreate);
    writeFile(fileSystem, "memory://cache/a.txt", "123", kOpenWrite | kOpenCreate);
    writeFile(fileSystem, "memory://notes/n.txt", "1234567", kOpenWrite | kOpenCreate);

    struct Case {
        const char* url;
        bool found;
        std::int64_t size;
    };
    // An area's size is the sum of its files, 5 + 3 = 8 for cache. The root adds the 7 bytes of
    // the notes area, which makes 15.
    const Case sizes[] = {
        {"memory://cache", true, 8}, {"memory://cache/a.txt", true, 3},     {"memory:///", true, 15},
        {"memory://none", false, 0}, {"memory://cache/none.txt", false, 0},
    };
    for (const Case& c : sizes) {
        FileInfo info;
        // Starting from -1 shows whether the call really filled in the size. For urls that are not
        // found the size is left unchecked.
        info.size = -1;
        // Each url is passed as a folder url, even the one naming a.txt, and the file is still
        // found.
        EXPECT_EQ(fileSystem.getFileInfo(info, memoryUrl(c.url, kUrlFolder)), c.found) << c.url;
        if (c.found) {
            EXPECT_EQ(info.size, c.size) << c.url;
        }
    }

    bool none = false;
    // b.txt was written first but is listed second, so entries come in name order and not in order
    // of creation.
    EXPECT_EQ(listed(fileSystem, "memory://cache", kIterateFiles, none),
              (std::vector<std::string>{"memory://cache/a.txt", "memory://cache/b.txt"}));
    // Listing the root collects the files of both areas.
    EXPECT_EQ(listed(fileSystem, "memory:///", kIterateFiles, none).size(), 3u);
    listed(fileSystem, "memory://cache", kIterateFolders, none);
    EXPECT_TRUE(none) << "folders alone list nothing";

    EXPECT_TRUE(fileSystem.removeFile(memoryUrl("memory://cache/a.txt"), 0));
    // The file is already gone, so a second removal reports failure.
    EXPECT_FALSE(fileSystem.removeFile(memoryUrl("memory://cache/a.txt"), 0));
    EXPECT_EQ(listed(fileSystem, "memory://cache", kIterateFiles, none).size(), 1u);
    EXPECT_TRUE(fileSystem.removeFile(memoryUrl("memory://cache/b.txt"), 0));
    // The last removal takes the area with it.
    listed(fileSystem, "memory://cache", kIterateFiles, none);
    EXPECT_TRUE(none);
    FileInfo info;
    EXPECT_FALSE(fileSystem.getFileInfo(info, memoryUrl("memory://cache", kUrlFolder)));
    // Folders cannot be made by themselves. An area comes into being with the first file written
    // to it, as the writes above show.
    EXPECT_FALSE(fileSystem.createFolder(memoryUrl("memory://cache", kUrlFolder)));
}

TEST(MemoryFileSystem, ReadersRunBesideAWriter)
{
    MemoryFileSystem fileSystem;
    // Both contents have the same length and differ in each byte, so a mixture of the two equals
    // neither.
    const std::string first(4000, 'a');
    const std::string second(4000, 'b');
    // The file must exist before the readers start. A failed open reads as an empty string and
    // would be counted as torn.
    writeFile(fileSystem, "memory://shared/f", first, kOpenWrite | kOpenCreate);
    std::vector<std::thread> readers;
    // Each reader counts in its own element, so the threads share no counter, and the counts are
    // read after the joins.
    std::vector<int> torn(4, 0);
    for (int r = 0; r < 4; ++r) {
        // The index is captured by value because the loop changes its variable while the thread
        // may still be running.
        readers.emplace_back([&, r] {
            for (int i = 0; i < 200; ++i) {
                AutoPtr<IStream> stream(fileSystem.openStream(memoryUrl("memory://shared/f"), kOpenRead, nullptr));
                const std::string bytes = readAll(stream.get());
                if (bytes != first && bytes != second)
                    ++torn[static_cast<std::size_t>(r)];
            }
        });
    }
    // Even rounds write the second content and odd rounds the first, so each commit really changes
    // what a reader can see.
    for (int i = 0; i < 200; ++i)
        writeFile(fileSystem, "memory://shared/f", i % 2 == 0 ? second : first, kOpenWrite | kOpenCreate);
    for (std::thread& reader : readers)
        reader.join();
    for (const int count : torn)
        EXPECT_EQ(count, 0);
}

}  // namespace memory_file_system_test
