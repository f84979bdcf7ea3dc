#pragma once
// Internal to score_archive (includes Boost): the stream buffers over byte
// vectors and the checked binary input archive. Include only from this
// folder's .cpp files.

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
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

// Boost's binary input archive, with every collection count and string
// length checked against the bytes left before the container is sized, and
// nesting limited. Each element of a collection takes at least one byte, so
// a count above the bytes left cannot be genuine.
class Checked_iarchive : public boost::archive::binary_iarchive_impl<Checked_iarchive, char, std::char_traits<char>> {
    using Base = boost::archive::binary_iarchive_impl<Checked_iarchive, char, std::char_traits<char>>;
    friend class boost::archive::detail::interface_iarchive<Checked_iarchive>;
    friend class boost::archive::basic_binary_iarchive<Checked_iarchive>;
    friend class boost::archive::load_access;

public:
    // Reads the archive header; raises Boost's archive exception for a bad one.
    explicit Checked_iarchive(Archive_source_buf& source);

    std::size_t bytesLeft() const { return m_source.left(); }
    // Raises Archive_check_error unless count elements of element_bytes each
    // fit in the bytes left.
    void requireBytes(std::uint64_t count, std::uint64_t element_bytes, const char* what) const;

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

public:
    // Boost's primitive loads, the string ones with their length checked.
    using Base::load;
    // Boost copies the byte into the bool as it is; any value but 0 and 1
    // would be undefined, so it is refused.
    void load(bool& b);
    void load(std::string& s);
    void load(std::wstring& s);

private:
    Archive_source_buf& m_source;
    int m_depth = 0;
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Checked_iarchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(Checked_iarchive)
