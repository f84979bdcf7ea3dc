#pragma once
// Internal to the archive readers and writers (includes Boost): the archive
// forms of the program's wide strings, and collections read element by
// element. Include only from .cpp files.

#include "text/text_convert.h"
#include "text/ustring.h"
#include "util/archive/checked_archive.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace archive_io {

// A list or vector of records in Boost's collection form (count, item
// version, elements) behind the container's own class record. Read element
// by element, so that memory follows the bytes actually read: Boost's own
// loaders size the container to the count first.
template <class C>
struct Growing_collection {
    C& items;
};

// Boost's form of a wide string of two-byte units: a size_t count, then the
// units.
template <class Archive>
void saveWide(Archive& ar, const ustring& text)
{
    const std::size_t count = text.size();
    ar << count;
    if (count != 0)
        ar.save_binary(text.data(), count * sizeof(char16_t));
}

inline void loadWide(Checked_iarchive& ar, ustring& text)
{
    std::size_t count = 0;
    ar >> count;
    ar.requireBytes(count, sizeof(char16_t), "wide string length");
    text.resize(count);
    if (count != 0)
        ar.load_binary(text.data(), count * sizeof(char16_t));
}

template <class Archive>
void wide(Archive& ar, ustring& text)
{
    if constexpr (Archive::is_saving::value)
        saveWide(ar, text);
    else
        loadWide(ar, text);
}

template <class Archive>
inline constexpr bool kIsXmlArchive =
    std::is_same_v<Archive, Checked_xml_iarchive> || std::is_same_v<Archive, boost::archive::xml_oarchive>;

// A wide-string member: two-byte units in a binary archive, its UTF-8 text
// (which Boost escapes) in an XML archive. Text that is not UTF-8 is an
// error.
template <class Archive>
void wideMember(Archive& ar, const char* name, ustring& text)
{
    if constexpr (kIsXmlArchive<Archive>) {
        std::string utf8;
        if constexpr (Archive::is_saving::value)
            utf8 = toUtf8(text);
        ar& boost::serialization::make_nvp(name, utf8);
        if constexpr (Archive::is_loading::value) {
            if (!utf8ToWide(utf8, text))
                throw Archive_check_error(std::string(name) + " is not UTF-8 text");
        }
    } else {
        wide(ar, text);
    }
}

}  // namespace archive_io

BOOST_CLASS_TRACKING(std::u16string, boost::serialization::track_never)

namespace boost::serialization {

template <class C>
struct tracking_level<archive_io::Growing_collection<C>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = track_never);
};

template <class Archive, class C>
void serialize(Archive& ar, archive_io::Growing_collection<C>& box, const unsigned int)
{
    using Item = typename C::value_type;
    if constexpr (Archive::is_saving::value) {
        const collection_size_type count(box.items.size());
        ar << make_nvp("count", count);
        const item_version_type item_version(version<Item>::value);
        ar << make_nvp("item_version", item_version);
        for (const Item& item : box.items)
            ar << make_nvp("item", item);
    } else {
        collection_size_type count;
        ar >> make_nvp("count", count);
        item_version_type item_version(0);
        if (boost::archive::library_version_type(3) < ar.get_library_version())
            ar >> make_nvp("item_version", item_version);
        C items;
        for (std::size_t i = 0; i < count; ++i) {
            Item item;
            ar >> make_nvp("item", item);
            items.push_back(std::move(item));
        }
        box.items = std::move(items);
    }
}

// ustring: one member, its units as a vector of uint16.
template <class Archive>
void serialize(Archive& ar, std::u16string& text, const unsigned int)
{
    std::vector<std::uint16_t> units;
    if constexpr (Archive::is_saving::value)
        units.assign(text.begin(), text.end());
    ar& make_nvp("ustring_data", units);
    if constexpr (Archive::is_loading::value)
        text.assign(units.begin(), units.end());
}

}  // namespace boost::serialization
