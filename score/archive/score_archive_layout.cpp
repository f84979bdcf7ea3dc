/*
 * Turns a whole score layout into one byte archive and back. Saving streams the four magic bytes
 * and then pages, systems and continuous-view rows through one Boost archive. Loading reads the
 * same sequence into local vectors, checks that no input is left over, and only then moves the
 * result into the caller's vectors. Exceptions from the archive code stop at these two functions
 * and come back as false plus a message. The explicit instantiations at the end compile the
 * single-record save and load templates against the serialize functions included here.
 */
#include "score/archive/score_archive_layout.h"

#include "score/archive/score_archive_layout_records.h"
#include "score/archive/score_archive_record_io.h"

#include <cstring>
#include <exception>

bool saveLayoutPickle(const std::vector<Score_page>& pages, const std::vector<Score_system>& systems,
                      const std::vector<Score_continuous_ymap>& ymaps, std::vector<std::uint8_t>& out,
                      std::string& error)
{
    // Cleared before the try block, so bytes from an earlier save cannot end up in front of the
    // new archive, even if the first write throws.
    out.clear();
    try {
        // The sink is declared before the archive that writes through it. Locals are destroyed in
        // reverse order, so it is still alive when the archive is torn down; keep this order.
        Archive_sink_buf sink(out);
        boost::archive::binary_oarchive ar(sink, boost::archive::no_codecvt);
        // save_binary writes raw bytes with no length or class record, so the loader can fetch the
        // magic with a load_binary of the same size before it interprets any record.
        ar.save_binary(kLayoutPickleMagic, sizeof kLayoutPickleMagic);
        // Boost's interface takes the records as const; serialize only reads them.
        archive_io::growing(ar, const_cast<std::vector<Score_page>&>(pages));
        // The stream carries no section markers: this order has to match the order of the reads in
        // loadLayoutPickle.
        archive_io::growing(ar, const_cast<std::vector<Score_system>&>(systems));
        archive_io::growing(ar, const_cast<std::vector<Score_continuous_ymap>&>(ymaps));
        return true;
    } catch (const std::exception& e) {
        // Set on failure alone; after a successful call error still holds whatever the caller had
        // in it.
        error = e.what();
        return false;
    }
}

bool loadLayoutPickle(std::span<const std::uint8_t> bytes, std::vector<Score_page>& pages,
                      std::vector<Score_system>& systems, std::vector<Score_continuous_ymap>& ymaps, std::string& error)
{
    try {
        Archive_source_buf source(bytes);
        Checked_iarchive ar(source);
        char magic[sizeof kLayoutPickleMagic] = {};
        ar.load_binary(magic, sizeof magic);
        if (std::memcmp(magic, kLayoutPickleMagic, sizeof magic) != 0) {
            error = "not a layout pickle";
            return false;
        }
        // Placed after the magic check and before the first record is read: input that is not a
        // layout leaves the caller's data alone, while any later failure finds pages and systems
        // already empty.
        pages.clear();
        systems.clear();
        std::vector<Score_page> read_pages;
        std::vector<Score_system> read_systems;
        std::vector<Score_continuous_ymap> read_ymaps;
        archive_io::growing(ar, read_pages);
        archive_io::growing(ar, read_systems);
        archive_io::growing(ar, read_ymaps);
        // Three vectors can read well and still not account for all the input. With 3 bytes left
        // over, the call fails with "3 bytes after the layout", and the vectors just read are
        // dropped with the locals.
        if (source.left() != 0) {
            error = std::to_string(source.left()) + " bytes after the layout";
            return false;
        }
        // Nothing after this point reads the archive, so the three results replace the caller's
        // vectors together.
        pages = std::move(read_pages);
        systems = std::move(read_systems);
        ymaps = std::move(read_ymaps);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The layout records of score_archive_layout.h.
template bool saveArchiveRecord(const TPoint&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TRect&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TSuborder_place&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Pair_u32_float&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Hashed_map_u32_f&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const TPosition_info&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_sys_staff&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_connector::Pos&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_box&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_frame&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_system&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_page_system_info&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_page_text&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_page&, std::vector<std::uint8_t>&, std::string&);
template bool saveArchiveRecord(const Score_continuous_ymap&, std::vector<std::uint8_t>&, std::string&);
// The load list mirrors the save list above, type for type. A new record needs a line in both, and
// its serialize function must be visible through the includes.
template bool loadArchiveRecord(std::span<const std::uint8_t>, TPoint&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TRect&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TSuborder_place&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Pair_u32_float&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Hashed_map_u32_f&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, TPosition_info&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_sys_staff&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_connector::Pos&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_box&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_frame&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_system&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_page_system_info&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_page_text&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_page&, std::string&);
template bool loadArchiveRecord(std::span<const std::uint8_t>, Score_continuous_ymap&, std::string&);
