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
        if (node->m_packet.canHaveProperty(PROP_SCORE_OBJNUM))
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

// Every number the check gave is the one the packet had. A packet the check
// leaves without a number held a working number of a paste-up, which the
// next paste-up gives again in the same order.
bool keptNumbers(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after)
{
    if (before.size() != after.size())
        return false;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (after[i] != 0 && after[i] != before[i])
            return false;
    return true;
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
    if (keptNumbers(before, objnumSequence(document)))
        return true;
    rebuildPartMaps(document);
    return false;
}
