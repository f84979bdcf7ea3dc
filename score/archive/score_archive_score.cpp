/*
 * Writes and reads the body of a score pickle with Boost's binary archives, using one member walk,
 * partMembers, for both directions so that the two orders cannot drift apart. Saving streams the
 * parts' own members straight into the output bytes. Loading fills a staging copy per part, checks
 * the magic, the leftover bytes and the object number, and only then moves the copies into the
 * parts. Caller and archive must agree on the number and order of parts, since neither is stored.
 */
#include "score/archive/score_archive_score.h"

#include "score/archive/score_archive_layout.h"
#include "score/archive/score_archive_layout_records.h"
#include "score/archive/score_archive_maps.h"
#include "score/archive/score_archive_record_io.h"
#include "score/document/score_part.h"

#include <cstring>
#include <exception>

namespace {

// What a score pickle holds of one part.
struct Pickled_part {
    std::uint8_t max_voice_seen = 1;
    Score_part_maps maps;
    std::vector<Score_seq_item> seq_items;
};

// The sequence of these lines is the format: moving, adding or dropping one makes existing pickles
// unreadable. The same template saves from a live part and loads into a Pickled_part, which is why
// the voice is passed apart from the maps.
template <class Archive>
void partMembers(Archive& ar, std::uint8_t& max_voice_seen, Score_part_maps& m, std::vector<Score_seq_item>& seq)
{
    ar& max_voice_seen;
    ar& m.bend_map;
    ar& m.tempochg_map;
    ar& m.repeat_ending_map;
    ar& m.cuts_map;
    ar& m.resting_map;
    ar& m.mbar_rest_map;
    archive_io::growing(ar, m.clef_maps);
    archive_io::growing(ar, m.keysig_maps);
    archive_io::growing(ar, m.timesig_maps);
    archive_io::growing(ar, m.slur_maps);
    archive_io::growing(ar, m.hairpin_maps);
    ar& m.octave_map;
    ar& m.trill_map;
    archive_io::growing(ar, m.phrase_maps);
    archive_io::growing(ar, m.guitartech_maps);
    ar& m.guitartuning_maps;
    archive_io::growing(ar, m.sounding_maps);
    archive_io::growing(ar, m.instrument_maps);
    archive_io::growing(ar, m.rules_info_map);
    archive_io::growing(ar, m.techniques_maps);
    archive_io::growing(ar, seq);
}

}  // namespace

bool saveScorePickle(std::uint32_t next_objnum, const std::vector<const Score_part*>& parts,
                     std::vector<std::uint8_t>& out, std::string& error)
{
    out.clear();
    try {
        Archive_sink_buf sink(out);
        boost::archive::binary_oarchive ar(sink, boost::archive::no_codecvt);
        ar.save_binary(kLayoutPickleMagic, sizeof kLayoutPickleMagic);
        std::int32_t objnum = static_cast<std::int32_t>(next_objnum);
        ar& objnum;
        for (const Score_part* part : parts) {
            // Boost's interface takes the members as const; saving only reads them.
            auto& mutable_part = const_cast<Score_part&>(*part);
            std::uint8_t voice = part->maxVoiceSeen();
            partMembers(ar, voice, mutable_part.maps(), mutable_part.seqItems());
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool loadScorePickle(std::span<const std::uint8_t> bytes, std::uint32_t& next_objnum,
                     const std::vector<Score_part*>& parts, std::string& error)
{
    // One staging entry per part the caller passes. A failure halfway through the archive then
    // costs only these copies.
    std::vector<Pickled_part> read(parts.size());
    std::int32_t objnum = 0;
    try {
        Archive_source_buf source(bytes);
        Checked_iarchive ar(source);
        char magic[sizeof kLayoutPickleMagic] = {};
        ar.load_binary(magic, sizeof magic);
        if (std::memcmp(magic, kLayoutPickleMagic, sizeof magic) != 0) {
            error = "not a score pickle";
            return false;
        }
        ar& objnum;
        for (Pickled_part& part : read)
            partMembers(ar, part.max_voice_seen, part.maps, part.seq_items);
        if (source.left() != 0) {
            error = std::to_string(source.left()) + " bytes after the parts";
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // The counter is stored signed, so a damaged archive can yield zero or a negative number. Both
    // are refused here, before the cast back to unsigned could turn -1 into 4294967295.
    if (objnum < 1) {
        error = "next objnum " + std::to_string(objnum) + " out of range";
        return false;
    }
    // Nothing can fail from here on: the parts change together.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i]->setMaxVoiceSeen(read[i].max_voice_seen);
        parts[i]->maps() = std::move(read[i].maps);
        parts[i]->seqItems() = std::move(read[i].seq_items);
    }
    next_objnum = static_cast<std::uint32_t>(objnum);
    return true;
}
