// Score_model: the score and layout pickles in the header's "Pickle"
// packets. Pickles are a cache: whatever fails to read is rebuilt from the
// packets, so every failure here leaves the model as if there had been none.
#include "score/model/score_model.h"

#include "core/core_property_ids.h"
#include "score/archive/score_archive_layout.h"
#include "score/archive/score_archive_score.h"
#include "score/check/score_document_check.h"
#include "score/check/score_recount.h"
#include "score/check/score_repair.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kPickleArchitecture = ENUM_PICKLE_ARCHITECTURE_WINDOWS_INTEL_64;
// Room reserved for an archive before it is written.
constexpr std::size_t kPickleReserveBytes = 1u << 20;

// Pickle ID of a pickle that is not a layout's (its packets need none).
constexpr std::uint32_t kAnyPickleId = 0xFFFFFFFFu;

// The first "Pickle" of the type (and, for kinds with one, id); with
// current_only also of this build's architecture and version.
Core_packet* findPickle(Core_packet_list& header, std::uint16_t type, std::uint32_t id, bool current_only)
{
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PICKLE)
            continue;
        std::uint16_t code = 0;
        if (packet.getEnumCode(PROP_PICKLE_TYPE, code) != kPacketOk || code != type)
            continue;
        if (id != kAnyPickleId) {
            std::uint32_t pickle_id = 0;
            if (packet.getUInt32(PROP_PICKLE_ID, pickle_id) != kPacketOk || pickle_id != id)
                continue;
        }
        if (current_only) {
            std::uint16_t architecture = 0;
            std::uint32_t version = 0;
            if (packet.getEnumCode(PROP_PICKLE_ARCHITECTURE, architecture) != kPacketOk ||
                architecture != kPickleArchitecture || packet.getUInt32(PROP_PICKLE_VERSION, version) != kPacketOk ||
                version != kCurrentPickleVersion)
                continue;
        }
        return &packet;
    }
    return nullptr;
}

// The packet keeps either a whole archive of this build or no data at all:
// an archive that failed halfway, or data the packet could not take, must
// not be read back by the next open.
bool storePickle(Core_packet& packet, bool written, const std::vector<std::uint8_t>& bytes)
{
    if (written && packet.setUInt8Vector(PROP_PICKLE_DATA, bytes) == kPacketOk &&
        packet.setEnumCode(PROP_PICKLE_ARCHITECTURE, kPickleArchitecture) == kPacketOk &&
        packet.setUInt32(PROP_PICKLE_VERSION, kCurrentPickleVersion) == kPacketOk)
        return true;
    packet.removeProperty(PROP_PICKLE_VERSION);
    packet.removeProperty(PROP_PICKLE_DATA);
    return false;
}

void logArchiveError(const char16_t* format, const std::string& error)
{
    const ustring text = utf8StringToWide(error);
    logMessage(kLogErrors, format, text.c_str());
}

}  // namespace

bool Score_model::pickleScoreMaps()
{
    Core_packet* packet = findPickle(headerPackets(), ENUM_PICKLE_TYPE_SCORE, kAnyPickleId, false);
    if (packet == nullptr)
        return false;
    std::vector<const Score_part*> parts{&metapart()};
    for (const Score_part& part : partsVector())
        parts.push_back(&part);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kPickleReserveBytes);
    std::string error;
    const bool written = saveScorePickle(objnumCounter(), parts, bytes, error);
    if (!written)
        logArchiveError(u"Error pickling score maps: %s", error);
    return storePickle(*packet, written, bytes);
}

bool Score_model::unpickleScoreMaps()
{
    const Core_packet* packet = findPickle(headerPackets(), ENUM_PICKLE_TYPE_SCORE, kAnyPickleId, true);
    std::vector<std::uint8_t> bytes;
    if (packet == nullptr || packet->getUInt8Vector(PROP_PICKLE_DATA, bytes) != kPacketOk || bytes.empty())
        return false;
    std::vector<Score_part*> parts{&metapart()};
    for (Score_part& part : partsVector())
        parts.push_back(&part);
    std::uint32_t next_objnum = objnumCounter();
    std::string error;
    if (!loadScorePickle(bytes, next_objnum, parts, error)) {
        logArchiveError(u"Error unpickling score maps: %s", error);
        return false;
    }
    setObjnumCounter(next_objnum);
    return true;
}

bool Score_model::pickleLayoutView(std::uint32_t view_index)
{
    Score_layout* view = layoutAt(view_index);
    if (view == nullptr)
        return false;
    Core_packet* packet = findPickle(headerPackets(), ENUM_PICKLE_TYPE_LAYOUT, view_index, false);
    if (packet == nullptr)
        return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kPickleReserveBytes);
    std::string error;
    bool written = false;
    {
        const Score_layout_lock held = view->lock(kLockPasteupSystemLoop);
        written = saveLayoutPickle(view->m_pages, view->m_systems, view->m_continuous_ymaps, bytes, error);
    }
    if (!written)
        logArchiveError(u"Error pickling layout: %s", error);
    return storePickle(*packet, written, bytes);
}

void Score_model::pickleAllLayouts()
{
    for (std::uint32_t i = 0; i < viewCount(); ++i)
        pickleLayoutView(i);
}

bool Score_model::unpickleLayoutView(std::uint32_t view_index)
{
    Score_layout* view = layoutAt(view_index);
    if (view == nullptr)
        return false;
    const Core_packet* packet = findPickle(headerPackets(), ENUM_PICKLE_TYPE_LAYOUT, view_index, true);
    std::vector<std::uint8_t> bytes;
    if (packet == nullptr || packet->getUInt8Vector(PROP_PICKLE_DATA, bytes) != kPacketOk || bytes.empty())
        return true;
    const Score_layout_lock held = view->lock(kLockPasteupSystemLoop);
    std::string error;
    if (!loadLayoutPickle(bytes, view->m_pages, view->m_systems, view->m_continuous_ymaps, error)) {
        logArchiveError(u"Error unpickling layout: %s", error);
        // A view left half read is laid out again from the packets.
        view->m_pages.clear();
        view->m_systems.clear();
        view->setRebuildFlag(true);
        return false;
    }
    // Not stored: the uneven crunch of each frame, made again from its spacing.
    for (Score_system& system : view->m_systems)
        for (Score_frame& frame : system.m_frames)
            frame.updateCrunch(view->crunchSlack());
    return true;
}

void Score_model::unpickleAllLayouts()
{
    for (std::uint32_t i = 0; i < viewCount(); ++i)
        unpickleLayoutView(i);
}

void Score_model::invalidatePickles()
{
    dropPickles(*this);
    // Everything the full check derives, but not its repair after loading,
    // which is not idempotent (it drops each part's opening clef), nor its
    // renumbering: the numbers stay valid and undo steps name them.
    fullRecount(*this);
    std::vector<ustring> messages;
    checkDocument(*this, true, messages);
    rebuildPartMaps(*this);
    clearLayoutSystems();
    copyPartMapsToViews();
}
