// Feeds arbitrary bytes to the bank reader and checks what it may give: a
// chunk only as long as the bytes after its size field, parameters only as
// many as the input can hold.
#include "playback/plugs/ply_bank.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    Ply_bank_header header{};
    std::vector<std::uint8_t> chunk;
    std::vector<float> parameters;
    readBank(bytes, header, chunk, parameters);
    if (chunk.size() + 160 > size && !chunk.empty())
        std::abort();
    if (parameters.size() * 4 + 212 > size && !parameters.empty())
        std::abort();
    return 0;
}
