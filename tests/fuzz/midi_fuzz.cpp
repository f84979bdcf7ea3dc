// Feeds bytes to the MIDI file reader as the whole file: header, chunks,
// events, "Korv" payloads (uuids, chord texts, packet chunks) and the score
// assembly after them; what it reads is then checked and its sequence parts
// quantized into notation as an import does. It must never crash, hang or
// throw.
#include "convert/conv_midi_tm_reader.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui/entry/ui_seq_notation.h"
#include "util/app_data_folder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Larger inputs are skipped to keep the fuzzer quick.
constexpr std::size_t kMaxInput = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    static const bool lists = [] {
        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        return true;
    }();
    (void)lists;
    const std::vector<std::uint8_t> bytes(data, data + size);
    Conv_midi_tm_reader reader;
    reader.reset();
    Score_model document;
    if (!reader.readBytes(document, bytes, {}))
        return 0;
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    for (const bool multivoice : {false, true}) {
        UI_quantize_settings settings = kImportQuantizeDefaults;
        settings.m_use_multivoice = multivoice;
        Score_model copy;
        static_cast<Score_document&>(copy) = document;
        convertSequencePartsAfterImport(copy, settings);
    }
    return 0;
}
