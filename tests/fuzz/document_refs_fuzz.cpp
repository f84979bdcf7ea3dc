// Feeds arbitrary bytes to the document-reference registry as its file in a
// private user-data folder, then runs every look-up and one change over it:
// nothing may crash, and whatever the change writes must read back.
#include "core/core_packet_list.h"
#include "tests/fuzz/fuzz_user_data_folder.h"
#include "text/text_convert.h"
#include "ui-win32/application/document_recovery.h"
#include "util/app_services.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path fuzzFolder()
{
    return fuzz_support::userDataFolder("scrivo-refs-fuzz");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = fuzzFolder();
    std::error_code ignored;
    std::filesystem::remove_all(folder / "DocDelta", ignored);
    std::FILE* file = std::fopen((folder / "DocumentRefs.sdocrefs").c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    Core_packet_list list;
    loadDocumentRefs(list);
    const std::uint32_t highest = highestDocumentNumber(list);
    for (std::uint32_t number : {0u, 1u, 2u, highest})
        (void)documentRefPath(number);
    (void)hasRecoverableDocuments();
    std::vector<std::uint32_t> numbers;
    recoverableDocuments(numbers);
    for (std::uint32_t number : numbers) {
        ustring path;
        if (recoverDocument(number, path))
            std::abort();  // no folder holds a saved copy
    }

    const std::uint32_t number = recoveryDocumentForPath(u"/fuzz/score.scrivo");
    if (number != 0) {
        setDocumentRefState(number, true, false);
        if (recoveryDocumentForPath(u"/fuzz/score.scrivo") != number ||
            documentRefPath(number) != u"/fuzz/score.scrivo")
            std::abort();
    }
    return 0;
}
