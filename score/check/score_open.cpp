#include "score/check/score_open.h"

#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/storage/score_storage.h"

#include <cstdint>
#include <vector>

namespace {

void appendObjnums(const Core_packet_list& list, std::vector<std::uint32_t>& out)
{
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t objnum = 0;
        node->m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
        out.push_back(objnum);
    }
}

// Every packet's "Score objnum" (0 for none) in document order: a packet
// the check drops or adds shows as well as a number it changes.
std::vector<std::uint32_t> objnumSequence(const Score_document& document)
{
    std::vector<std::uint32_t> numbers;
    appendObjnums(document.headerPackets(), numbers);
    appendObjnums(document.metapart().packetList(), numbers);
    appendObjnums(document.metapart().timelineList(), numbers);
    for (const Score_part& part : document.partsVector()) {
        appendObjnums(part.packetList(), numbers);
        appendObjnums(part.timelineList(), numbers);
    }
    return numbers;
}

}  // namespace

bool openScoreFile(Core_storage& context, const ustring& path, Score_document& document)
{
    if (!loadScoreFile(context, path, document))
        return false;
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    for (ustring& message : messages)
        context.addWarning(std::move(message));
    return true;
}

bool updateAfterLoad(Score_document& document, bool maps_from_pickle, std::vector<ustring>& messages)
{
    if (!maps_from_pickle) {
        checkDocument(document, false, messages);
        return false;
    }
    const std::vector<std::uint32_t> before = objnumSequence(document);
    checkDocument(document, false, messages, true);
    if (objnumSequence(document) == before)
        return true;
    rebuildPartMaps(document);
    return false;
}
