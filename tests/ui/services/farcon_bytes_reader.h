#pragma once
// A transfer handler that serves one file's bytes block by block and deletes
// itself when the transfer ends.

#include "platform/farcon/farcon.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace Korvanta::Farcon::test_fakes {

struct Bytes_reader final : IFileRequestHandler {
    std::string bytes;
    std::size_t at = 0;
    bool readBlock(FileDataRecord& block) override
    {
        const std::size_t n = std::min(kFileBlockSize, bytes.size() - at);
        std::memcpy(block.data, bytes.data() + at, n);
        block.offset = std::int32_t(at);
        block.total = std::int32_t(bytes.size());
        block.length = std::uint16_t(n);
        at += n;
        block.status = at < bytes.size() ? kBlockMore : kBlockLast;
        return true;
    }
    bool writeBlock(const FileDataRecord&) override { return false; }
    void finished() override { delete this; }
};

}  // namespace Korvanta::Farcon::test_fakes
