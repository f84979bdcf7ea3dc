// A named pipe with no writer, read by each import reader and by the import
// entry: refused at once with what it is, never waited on as a file.
#include "convert/conv_base_reader.h"
#include "convert/conv_import.h"
#include "score/document/score_document.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace conv_reader_pipe_test {

namespace fs = std::filesystem;

constexpr const char* kEndings[] = {".xml", ".mxl", ".mid", ".gp5", ".tapelog"};

// Runs read on a thread; false when it had not returned within the patience.
// A reader still blocked on the pipe is let go by opening its other end.
bool returnsAtOnce(const fs::path& pipe, const std::function<void()>& read)
{
    std::atomic<bool> done{false};
    std::thread reader([&] {
        read();
        done = true;
    });
    const bool returned = test_support::waitUntil([&] { return done.load(); });
    if (!returned) {
        const int other_end = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
        if (other_end >= 0)
            ::close(other_end);
    }
    reader.join();
    return returned;
}

TEST(ConvReaderPipe, EachReaderRefusesAPipeAtOnce)
{
    for (const char* ending : kEndings) {
        SCOPED_TRACE(ending);
        test_support::TempFolder folder("scrivo-reader-pipe");
        const fs::path pipe = folder.path() / (std::string("pipe") + ending);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const ustring path = utf8StringToWide(pipe.string());

        std::unique_ptr<Conv_base_reader> reader = Conv_base_reader::createForPath(path);
        ASSERT_NE(reader, nullptr);
        Score_document document;
        bool read = true;
        ASSERT_TRUE(returnsAtOnce(pipe, [&] { read = reader->read(document, path); })) << "the reader waited";
        EXPECT_FALSE(read);
        EXPECT_FALSE(reader->m_error.empty());

        // The import entry names the file and what it is.
        Score_document imported;
        Conv_import_result result;
        bool converted = true;
        ASSERT_TRUE(returnsAtOnce(pipe, [&] { converted = convert(path, imported, result); })) << "the import waited";
        EXPECT_FALSE(converted);
        const std::string message = toUtf8(result.m_message);
        EXPECT_NE(message.find(pipe.string()), std::string::npos) << message;
        EXPECT_NE(message.find("named pipe"), std::string::npos) << message;
    }
}

}  // namespace conv_reader_pipe_test
