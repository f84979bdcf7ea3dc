#pragma once
// Internal to the archive readers (includes Boost): the stream buffers over
// byte vectors and the checked binary and XML input archives through which
// everything read back from a file goes. Include only from .cpp files.

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/array_optimization.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/type_info_implementation.hpp>

#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

// Deepest nesting of loads (each member, element and name wrapper counts one)
// that an archive may reach; the records need about 20.
inline constexpr int kMaxArchiveNesting = 64;

// Raised by the checks of the checked archives.
// The classes an input archive has read so far, in the order Boost numbers
// them.
class Archive_class_table {
public:
    // Boost tells classes apart by their type records, not by serializer.
    bool knows(const boost::archive::detail::basic_serializer& s) const;
    void note(const boost::archive::detail::basic_iserializer& bis);
    std::size_t size() const { return m_classes.size(); }
    const boost::archive::detail::basic_iserializer* operator[](std::size_t i) const { return m_classes[i]; }

private:
    std::vector<const boost::archive::detail::basic_iserializer*> m_classes;
    std::unordered_set<const void*> m_class_set;
};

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

// What a higher target attaches to a Checked_iarchive to read pointers of
// its own classes. Without one, every class id (that is, every pointer) is
// refused.
class Archive_pointer_reader {
public:
    virtual ~Archive_pointer_reader() = default;
    // Whether a pointer is being read now.
    virtual bool readingPointer() const = 0;
    // A class id names bis, a class seen before: raises unless that class
    // may stand in the pointer being read.
    virtual void checkKnownClass(const boost::archive::detail::basic_iserializer& bis) = 0;
};

// Boost's binary input archive, with every collection count and string
// length checked against the bytes left before the container is sized, and
// nesting limited. Each element of a collection takes at least one byte, so
// a count above the bytes left cannot be genuine. A class record whose
// version is not the one this build writes is refused as well: Boost's
// loaders take other paths for older versions, some of them sizing
// containers from counts that nothing checks.
class Checked_iarchive : public boost::archive::binary_iarchive_impl<Checked_iarchive, char, std::char_traits<char>> {
    using Base = boost::archive::binary_iarchive_impl<Checked_iarchive, char, std::char_traits<char>>;
    friend class boost::archive::detail::interface_iarchive<Checked_iarchive>;
    friend class boost::archive::basic_binary_iarchive<Checked_iarchive>;
    friend class boost::archive::load_access;

public:
    // Reads the archive header; raises Boost's archive exception for a bad one.
    explicit Checked_iarchive(Archive_source_buf& source);
    ~Checked_iarchive();

    std::size_t bytesLeft() const { return m_source.left(); }
    // Raises Archive_check_error unless count elements of element_bytes each
    // fit in the bytes left.
    void requireBytes(std::uint64_t count, std::uint64_t element_bytes, const char* what) const;

    Archive_pointer_reader* pointerReader() const { return m_pointers.get(); }
    void attachPointerReader(std::unique_ptr<Archive_pointer_reader> reader) { m_pointers = std::move(reader); }

    // Boost's object load, with the class noted in the order Boost numbers
    // classes (hides basic_iarchive::load_object, which Boost's loaders call
    // through the archive's own type).
    void load_object(void* t, const boost::archive::detail::basic_iserializer& bis);
    // The class bookkeeping that a pointer reader keeps up as well.
    bool knowsClass(const boost::archive::detail::basic_serializer& s) const;
    void noteClass(const boost::archive::detail::basic_iserializer& bis);
    // The class whose record Boost reads next.
    void expectClassRecord(const boost::archive::detail::basic_iserializer* bis) { m_record_of = bis; }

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
    Archive_source_buf& m_source;
    int m_depth = 0;
    // Every class Boost has numbered so far, in its order.
    Archive_class_table m_classes;
    const boost::archive::detail::basic_iserializer* m_record_of = nullptr;
    std::unique_ptr<Archive_pointer_reader> m_pointers;
};

// Boost's XML input archive with the same checks: collection counts against
// the bytes left, nesting limited, class versions checked, and pointers
// through the class checks of an attached pointer reader. Without one, every
// pointer but a null one is refused.
//
// Boost takes a pointer's class from the class id in the file and an object
// reference from the object id, and would index its tables with either
// unchecked, make an object of any class it knows, or hand back the address
// of any object read before. Here a class id must name a class already
// numbered that the pointer reader lets stand in the pointer being read; a
// class named only by name is refused (every class is registered before the
// first pointer); and an object reference must name an object read through a
// pointer and finished, of a class the pointer takes. An object whose load
// fails is deleted before the error leaves the pointer load.
class Checked_xml_iarchive : public boost::archive::xml_iarchive_impl<Checked_xml_iarchive> {
    using Base = boost::archive::xml_iarchive_impl<Checked_xml_iarchive>;
    friend class boost::archive::detail::interface_iarchive<Checked_xml_iarchive>;
    friend class boost::archive::basic_xml_iarchive<Checked_xml_iarchive>;
    friend class boost::archive::load_access;

public:
    // Reads the archive header; raises Boost's archive exception for a bad one.
    Checked_xml_iarchive(std::istream& stream, Archive_source_buf& source);
    ~Checked_xml_iarchive() override;
    // Reads the archive's closing tag, raising for a bad one. Boost reads it
    // in the destructor, where a raise ends the program: call this after the
    // last item instead.
    void finish();

    std::size_t bytesLeft() const { return m_source.left(); }
    void requireBytes(std::uint64_t count, std::uint64_t element_bytes, const char* what) const;

    Archive_pointer_reader* pointerReader() const { return m_pointers.get(); }
    void attachPointerReader(std::unique_ptr<Archive_pointer_reader> reader) { m_pointers = std::move(reader); }
    // Whether a pointer is being read, and the type it points to (null for
    // an abstract one, which takes no class).
    bool readingPointer() const { return !m_open_pointers.empty(); }
    const boost::serialization::extended_type_info* pointerType() const;

    // Boost's registration, object and pointer loads, with the classes noted
    // in the order Boost numbers them and the pointers checked (these hide
    // basic_iarchive's, which Boost's loaders call through the archive's own
    // type).
    void register_basic_serializer(const boost::archive::detail::basic_iserializer& bis);
    void load_object(void* t, const boost::archive::detail::basic_iserializer& bis);
    const boost::archive::detail::basic_pointer_iserializer*
    load_pointer(void*& t, const boost::archive::detail::basic_pointer_iserializer* bpis,
                 const boost::archive::detail::basic_pointer_iserializer* (*finder)(
                     const boost::serialization::extended_type_info&));

protected:
    template <class T>
    void load_override(T& t)
    {
        Base::load_override(t);
    }
    // Every member and element of an XML archive comes wrapped in its name:
    // the nesting is counted here, and a collection's count is checked once
    // read, before the container is sized.
    template <class T>
    void load_override(const boost::serialization::nvp<T>& t)
    {
        if (++m_depth > kMaxArchiveNesting) {
            m_depth = 0;
            throw Archive_check_error("archive nested too deeply");
        }
        if constexpr (std::is_pointer_v<std::remove_cv_t<T>>) {
            // A pointer read in full still fails when its end tag does;
            // until the element ends, its new object belongs to no one.
            m_unclaimed = {};
            try {
                Base::load_override(t);
            } catch (...) {
                deleteUnclaimed();
                throw;
            }
            m_unclaimed = {};
        } else {
            Base::load_override(t);
        }
        if constexpr (std::is_same_v<std::remove_cv_t<T>, boost::serialization::collection_size_type>)
            requireBytes(static_cast<std::size_t>(t.value()), 1, "collection count");
        --m_depth;
    }
    void load_override(boost::archive::class_id_type& t);
    void load_override(boost::archive::version_type& t);
    void load_override(boost::archive::class_name_type& t);

    // Boost's end-tag check compares past the end of the expected name when
    // the file's name is longer: ours compares whole names.
    void load_start(const char* name);
    void load_end(const char* name);

public:
    using Base::load;

private:
    // One pointer load under way.
    struct Open_pointer {
        const boost::serialization::extended_type_info* type = nullptr;
        // The object this load made, once Boost loads it.
        void* created = nullptr;
        const boost::archive::detail::basic_iserializer* created_class = nullptr;
        bool awaiting_object = true;
    };
    // An object read through a pointer and finished.
    struct Read_object {
        const void* address;
        const boost::archive::detail::basic_iserializer* object_class;
    };

    bool knowsClass(const boost::archive::detail::basic_serializer& s) const;
    void noteClass(const boost::archive::detail::basic_iserializer& bis);
    void checkReference(const void* address);
    void deleteUnclaimed();

    Archive_source_buf& m_source;
    int m_depth = 0;
    // Start tags read and not yet ended.
    unsigned m_open_tags = 0;
    // Every class Boost has numbered so far, in its order.
    Archive_class_table m_classes;
    const boost::archive::detail::basic_iserializer* m_record_of = nullptr;
    std::vector<Open_pointer*> m_open_pointers;
    std::vector<Read_object> m_read_objects;
    // The new object of the pointer element being read, once read.
    Read_object m_unclaimed{nullptr, nullptr};
    std::unique_ptr<Archive_pointer_reader> m_pointers;
};

// The pointer reader of an XML archive whose pointers hold only the classes
// listed for their type; a pointer type not listed holds only null.
class Xml_pointer_classes : public Archive_pointer_reader {
public:
    explicit Xml_pointer_classes(const Checked_xml_iarchive& ar) : m_ar(ar) {}

    template <class Pointer, class Object>
    void allow()
    {
        m_allowed.emplace_back(&typeRecord<Pointer>(), &typeRecord<Object>());
    }

    bool readingPointer() const override { return m_ar.readingPointer(); }
    void checkKnownClass(const boost::archive::detail::basic_iserializer& bis) override;

private:
    template <class T>
    static const boost::serialization::extended_type_info& typeRecord()
    {
        return boost::serialization::type_info_implementation<T>::type::get_const_instance();
    }

    const Checked_xml_iarchive& m_ar;
    std::vector<
        std::pair<const boost::serialization::extended_type_info*, const boost::serialization::extended_type_info*>>
        m_allowed;
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Checked_iarchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(Checked_iarchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(Checked_xml_iarchive)
