#pragma once
// Internal to score_archive (includes Boost): the stream buffers over byte
// vectors and the checked binary input archive. Include only from this
// folder's .cpp files.

#include "score/archive/score_archive_classes.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

// Deepest nesting of loads (each member, element and name wrapper counts one)
// that an archive may reach; the records need about 20.
inline constexpr int kMaxArchiveNesting = 64;

// Raised by the checks of Checked_iarchive.
class Archive_check_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends everything written to a byte vector.
class Archive_sink_buf : public std::streambuf {
public:
    explicit Archive_sink_buf(std::vector<std::uint8_t>& out) : m_out(out) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    std::vector<std::uint8_t>& m_out;
};

// Reads bytes held elsewhere, in place.
class Archive_source_buf : public std::streambuf {
public:
    explicit Archive_source_buf(std::span<const std::uint8_t> bytes);
    std::size_t left() const { return static_cast<std::size_t>(egptr() - gptr()); }
};

struct Archive_class_entry;

// One pointer read by Checked_iarchive::loadPointer.
struct Loaded_pointer {
    // The root part (Score_object or Score_connector) of a new object, or,
    // when entry is null, the address of an object read before.
    void* object = nullptr;
    const Archive_class_entry* entry = nullptr;
};

// Boost's binary input archive, with every collection count and string
// length checked against the bytes left before the container is sized, and
// nesting limited. Each element of a collection takes at least one byte, so
// a count above the bytes left cannot be genuine.
//
// Pointers to objects and connectors are read only through loadPointer,
// which keeps Boost's reader away from what it does not check itself: a
// class id beyond the classes seen or naming a class that is not a pointer
// class of the expected family, a class name of the wrong family, and an
// object reference where a new object must be. A class record whose version
// is not the one this build writes is refused as well: Boost's loaders take
// other paths for older versions, some of them sizing containers from
// counts that nothing checks (the hashed container's, for one).
class Checked_iarchive : public boost::archive::binary_iarchive_impl<Checked_iarchive, char, std::char_traits<char>> {
    using Base = boost::archive::binary_iarchive_impl<Checked_iarchive, char, std::char_traits<char>>;
    friend class boost::archive::detail::interface_iarchive<Checked_iarchive>;
    friend class boost::archive::basic_binary_iarchive<Checked_iarchive>;
    friend class boost::archive::load_access;

public:
    // Reads the archive header; raises Boost's archive exception for a bad one.
    explicit Checked_iarchive(Archive_source_buf& source);
    // Deletes the objects read by pointer that no owner took.
    ~Checked_iarchive();

    std::size_t bytesLeft() const { return m_source.left(); }
    // Raises Archive_check_error unless count elements of element_bytes each
    // fit in the bytes left.
    void requireBytes(std::uint64_t count, std::uint64_t element_bytes, const char* what) const;

    // Reads one pointer of the family root (score_archive_classes.cpp). The
    // caller owns a new object at once; a reference to an object read
    // before comes back with a null entry.
    Loaded_pointer loadPointer(Archive_root root);
    // A page's shared object: new, or one read before as a shared object.
    std::shared_ptr<Score_object> loadSharedObject();

    // Boost's object load, with the class noted in the order Boost numbers
    // classes (hides basic_iarchive::load_object, which Boost's loaders call
    // through the archive's own type).
    void load_object(void* t, const boost::archive::detail::basic_iserializer& bis);
    // Called by a registered class's pointer loader for the object it made.
    void noteCreated(void* object, const Archive_class_entry* entry);
    void noteLoaded(void* object);
    // The class a new class id names, checked against the family expected.
    const boost::archive::detail::basic_pointer_iserializer*
    pointerClass(const boost::serialization::extended_type_info& type);

protected:
    template <class T>
    void load_override(T& t)
    {
        if constexpr (std::is_class_v<T>) {
            if (++m_depth > kMaxArchiveNesting) {
                m_depth = 0;
                throw Archive_check_error("archive nested too deeply");
            }
            Base::load_override(t);
            --m_depth;
        } else {
            Base::load_override(t);
        }
    }
    void load_override(boost::serialization::collection_size_type& t);
    void load_override(boost::archive::class_id_type& t);
    void load_override(boost::archive::version_type& t);

public:
    // Boost's primitive loads, the string ones with their length checked.
    using Base::load;
    // Boost copies the byte into the bool as it is; any value but 0 and 1
    // would be undefined, so it is refused.
    void load(bool& b);
    void load(std::string& s);
    void load(std::wstring& s);

private:
    struct Created {
        void* object;
        const Archive_class_entry* entry;
        bool loaded;
    };

    bool knowsClass(const boost::archive::detail::basic_serializer& s) const;
    void noteClass(const boost::archive::detail::basic_iserializer& bis);
    // The class whose record Boost reads next.
    void expectClassRecord(const boost::archive::detail::basic_iserializer* bis) { m_record_of = bis; }

    Archive_source_buf& m_source;
    int m_depth = 0;
    // Every class Boost has numbered so far, in its order.
    std::vector<const boost::archive::detail::basic_iserializer*> m_classes;
    std::unordered_set<const void*> m_class_set;
    const boost::archive::detail::basic_iserializer* m_record_of = nullptr;
    // Objects read by pointer that no owner has taken yet.
    std::vector<Created> m_created;
    // Shared objects by the address Boost knows them by.
    std::vector<std::pair<void*, std::shared_ptr<Score_object>>> m_shared;
    // The family of the pointer being read.
    std::optional<Archive_root> m_pointer_root;
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Checked_iarchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(Checked_iarchive)
