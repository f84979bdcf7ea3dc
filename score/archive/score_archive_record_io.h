#pragma once
// Internal to score_archive (includes Boost): the bodies of saveArchiveRecord
// and loadArchiveRecord, for the .cpp files that instantiate them. Include
// only from this folder's .cpp files.

#include "score/archive/score_archive.h"
#include "score/archive/score_archive_checked.h"
#include "score/archive/score_archive_serialize.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace archive_io {

namespace detail {

template <class Archive, typename T>
void record(Archive& ar, T& value)
{
    if constexpr (std::is_same_v<T, Score_flagset>) {
        Flagset_box box;
        if constexpr (Archive::is_saving::value)
            box.flags = value;
        ar& box;
        if constexpr (Archive::is_loading::value)
            value = std::move(box.flags);
    } else {
        ar& value;
    }
}

}  // namespace detail

}  // namespace archive_io

template <typename T>
bool saveArchiveRecord(const T& value, std::vector<std::uint8_t>& out, std::string& error)
{
    out.clear();
    try {
        Archive_sink_buf sink(out);
        boost::archive::binary_oarchive ar(sink, boost::archive::no_codecvt);
        // Boost's interface takes the record as const; serialize only reads it.
        archive_io::detail::record(ar, const_cast<T&>(value));
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

template <typename T>
bool loadArchiveRecord(std::span<const std::uint8_t> bytes, T& value, std::string& error)
{
    try {
        Archive_source_buf source(bytes);
        Checked_iarchive ar(source);
        T loaded{};
        archive_io::detail::record(ar, loaded);
        if (source.left() != 0) {
            error = std::to_string(source.left()) + " bytes after the record";
            return false;
        }
        value = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}
