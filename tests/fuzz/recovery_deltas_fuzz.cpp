// Feeds arbitrary bytes to the document rebuild as the delta files of one
// recovery folder: the input, cut at each line "=====", becomes
// 000000.sdelta, 000001.sdelta, ... beside a small saved score. The rebuild
// may refuse, never crash; when it succeeds its file must open again.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/model/score_recovery.h"
#include "score/storage/score_storage.h"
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
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxDeltaFiles = 8;
constexpr std::string_view kCut = "\n=====\n";

// The user-data folder with reference 1 and its saved score: a document
// packet and one part holding a text item.
std::filesystem::path recoveryFolder()
{
    static const std::filesystem::path folder = [] {
        fuzz_support::userDataFolder("scrivo-delta-fuzz");
        if (recoveryDocumentForPath(u"/fuzz/score.scrivo") != 1)
            std::abort();
        Score_model model;
        model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        Core_packet text(PACKET_TEXT);
        text.setUInt32(PROP_SCORE_OBJNUM, 1);
        model.addPart(1)->packetList().pushBack(text);
        Core_storage context;
        if (!writeScoreFile(context, joinRecoveryPath(recoveryFolderPath(1), kRecoverySavedCopyName), 1, model))
            std::abort();
        return std::filesystem::path(toUtf8(recoveryFolderPath(1)));
    }();
    return folder;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = recoveryFolder();
    clearRecoveryDeltas(1);
    std::error_code ignored;
    std::filesystem::remove(folder / "recovered.scrivo", ignored);

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (std::size_t index = 0; index < kMaxDeltaFiles && !rest.empty(); ++index) {
        const std::size_t cut = rest.find(kCut);
        const std::string_view piece = rest.substr(0, cut);
        writeFile(folder / toUtf8(recoveryDeltaFileName(static_cast<std::int32_t>(index))), piece);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kCut.size());
    }

    ustring path;
    if (!recoverDocument(1, path))
        return 0;
    Core_storage context;
    Score_model reopened;
    if (!openScoreModel(context, path, reopened, nullptr) || !reopened.hasRecoveredFrom() ||
        reopened.recoveredFrom() != u"/fuzz/score.scrivo")
        std::abort();
    return 0;
}
