// Feeds untrusted bytes to the checked archive reader. Input: a selector byte
// (modulo the number of selectors) naming the record or a layout pickle,
// then the archive. A damaged archive must fail with an error text; what
// loads must save again, and that archive must load.
#include "tests/fuzz/score_archive_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

template <typename T>
void readAs(std::span<const std::uint8_t> archive)
{
    T record{};
    std::string error;
    if (!loadArchiveRecord(archive, record, error)) {
        if (error.empty())
            std::abort();
        return;
    }
    std::vector<std::uint8_t> again;
    if (!saveArchiveRecord(record, again, error))
        std::abort();
    T copy{};
    if (!loadArchiveRecord(std::span<const std::uint8_t>(again), copy, error))
        std::abort();
}

void readLayoutPickle(std::span<const std::uint8_t> archive)
{
    std::vector<Score_page> pages(1);
    std::vector<Score_system> systems(1);
    std::vector<Score_continuous_ymap> ymaps;
    std::string error;
    if (!loadLayoutPickle(archive, pages, systems, ymaps, error)) {
        if (error.empty())
            std::abort();
        return;
    }
    std::vector<std::uint8_t> again;
    if (!saveLayoutPickle(pages, systems, ymaps, again, error))
        std::abort();
    if (!loadLayoutPickle(again, pages, systems, ymaps, error))
        std::abort();
}

template <std::size_t... I>
void dispatch(std::size_t kind, std::span<const std::uint8_t> archive, std::index_sequence<I...>)
{
    ((kind == I ? readAs<std::tuple_element_t<I, Fuzzed_archive_records>>(archive) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (registerTestArchiveClasses(), registerScoreObjArchiveClasses(), true);
    (void)registered;
    if (size == 0)
        return 0;
    const std::size_t selector = data[0] % kFuzzedSelectors;
    const std::span<const std::uint8_t> archive(data + 1, size - 1);
    if (selector == kFuzzedLayoutPickle)
        readLayoutPickle(archive);
    else
        dispatch(selector, archive, std::make_index_sequence<kFuzzedRecordKinds>());
    return 0;
}
