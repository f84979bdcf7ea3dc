/*
 * Feeds Boost's binary and XML readers from bytes in memory and tests lengths, class ids, class
 * versions and object references, throwing Archive_check_error where one does not fit. Each reader
 * keeps an Archive_class_table in step with the order in which Boost numbers classes, so that an
 * id can be judged before Boost uses it as an index. Loading an object or a known class id marks
 * the class whose version record is expected next, and the version override compares against that
 * mark. The pointer reader in m_pointers decides which classes a pointer may take.
 */
#include "util/archive/checked_archive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/archive/impl/basic_text_iprimitive.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>
#include <boost/archive/xml_archive_exception.hpp>

#include <algorithm>
#include <string>

Archive_sink_buf::int_type Archive_sink_buf::overflow(int_type c)
{
    // An eof argument carries no character and stores nothing; not_eof still returns a non-eof
    // value, which the stream takes as success.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        m_out.push_back(static_cast<std::uint8_t>(traits_type::to_char_type(c)));
    return traits_type::not_eof(c);
}

std::streamsize Archive_sink_buf::xsputn(const char* s, std::streamsize n)
{
    m_out.insert(m_out.end(), reinterpret_cast<const std::uint8_t*>(s), reinterpret_cast<const std::uint8_t*>(s) + n);
    return n;
}

Archive_source_buf::Archive_source_buf(std::span<const std::uint8_t> bytes)
{
    // The get area is only read; streambuf wants a non-const pointer.
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    // The get area covers the whole span without a copy, so the bytes must outlive this buffer.
    setg(begin, begin, begin + bytes.size());
}

namespace {

void requireFits(std::uint64_t left, std::uint64_t count, std::uint64_t element_bytes, const char* what)
{
    // Division instead of count * element_bytes, since the product could wrap for a huge count.
    // With 10 bytes left and elements of 4, the limit is 10 / 4 = 2, so a count of 3 throws. An
    // element size of zero lets every count pass.
    if (element_bytes != 0 && count > left / element_bytes)
        throw Archive_check_error(std::string(what) + " of " + std::to_string(count) + " exceeds the " +
                                  std::to_string(left) + " bytes left");
}

}  // namespace

// ---- Checked_iarchive

Checked_iarchive::Checked_iarchive(Archive_source_buf& source)
    : Base(source, boost::archive::no_codecvt), m_source(source)
{
    init(boost::archive::no_codecvt);
}

// The pointer reader goes first: it may delete objects that Boost's
// tables still name.
Checked_iarchive::~Checked_iarchive() = default;

void Checked_iarchive::requireBytes(std::uint64_t count, std::uint64_t element_bytes, const char* what) const
{
    requireFits(bytesLeft(), count, element_bytes, what);
}

void Checked_iarchive::load_override(boost::serialization::collection_size_type& t)
{
    Base::load_override(t);
    // Asks for at least one byte per element before a loader sizes anything by the count: 1000
    // elements with 200 bytes left throw.
    requireBytes(static_cast<std::size_t>(t), 1, "collection count");
}

bool Archive_class_table::knows(const boost::archive::detail::basic_serializer& s) const
{
    if (m_class_set.count(&s) != 0)
        return true;
    // Boost may hold several serializer objects for one class, so an address not in the set is
    // compared by type order; neither one being less means the same class.
    return std::any_of(m_classes.begin(), m_classes.end(), [&s](const boost::archive::detail::basic_serializer* known) {
        return !(*known < s) && !(s < *known);
    });
}

void Archive_class_table::note(const boost::archive::detail::basic_iserializer& bis)
{
    // The position in m_classes is the class id, the first class seen being 0. Callers ask knows
    // first, as a class noted twice would shift the ids of those after it.
    m_classes.push_back(&bis);
    m_class_set.insert(&bis);
}

bool Checked_iarchive::knowsClass(const boost::archive::detail::basic_serializer& s) const
{
    return m_classes.knows(s);
}

void Checked_iarchive::noteClass(const boost::archive::detail::basic_iserializer& bis)
{
    m_classes.note(bis);
}

void Checked_iarchive::load_object(void* t, const boost::archive::detail::basic_iserializer& bis)
{
    // Noted before the contents are read, because Boost numbers an outer class ahead of the
    // classes nested in it.
    if (!knowsClass(bis))
        noteClass(bis);
    expectClassRecord(&bis);
    basic_iarchive::load_object(t, bis);
}

// Boost reads a class id only for a pointer, and indexes its class table
// with it unchecked: an id may be the null marker, a class already seen
// that the pointer reader accepts, or the next new class (whose name the
// pointer reader checks when Boost looks it up).
void Checked_iarchive::load_override(boost::archive::class_id_type& t)
{
    Base::load_override(t);
    const int id = t;
    if (id == -1)
        return;
    const int known = static_cast<int>(m_classes.size());
    // With three classes seen, ids 0 to 2 name known ones, 3 is the next new one and 4 throws.
    // Outside a pointer load, any id but the null marker throws.
    if (m_pointers == nullptr || !m_pointers->readingPointer() || id < 0 || id > known)
        throw Archive_check_error("class id " + std::to_string(id) + " beyond the " + std::to_string(known) +
                                  " classes seen");
    if (id == known)
        return;
    const boost::archive::detail::basic_iserializer* bis = m_classes[static_cast<std::size_t>(id)];
    m_pointers->checkKnownClass(*bis);
    expectClassRecord(bis);
}

void Checked_iarchive::load_override(boost::archive::version_type& t)
{
    Base::load_override(t);
    const boost::archive::detail::basic_iserializer* bis = m_record_of;
    // The mark is cleared before the test, so it serves one version record; a version read without
    // a mark is not compared. Only the exact version passes: an older one throws like a newer one.
    m_record_of = nullptr;
    if (bis != nullptr && t != bis->version())
        throw Archive_check_error("class " +
                                  std::string(bis->get_debug_info() != nullptr ? bis->get_debug_info() : "?") +
                                  " of version " + std::to_string(static_cast<unsigned>(t)) + ", not " +
                                  std::to_string(static_cast<unsigned>(bis->version())));
}

void Checked_iarchive::load(bool& b)
{
    // Read as a plain byte, since a bool holding anything but 0 or 1 is undefined behaviour; a 2
    // throws.
    unsigned char byte = 0;
    load_binary(&byte, 1);
    if (byte > 1)
        throw Archive_check_error("bool of value " + std::to_string(byte));
    b = byte != 0;
}

void Checked_iarchive::load(std::string& s)
{
    std::size_t length = 0;
    load(length);
    // Tested before resize, so a false length cannot ask for more memory than the archive has
    // bytes left.
    requireBytes(length, 1, "string length");
    s.resize(length);
    if (length != 0)
        load_binary(s.data(), length);
}

void Checked_iarchive::load(std::wstring& s)
{
    std::size_t length = 0;
    load(length);
    requireBytes(length, sizeof(wchar_t), "wide string length");
    s.resize(length);
    if (length != 0)
        load_binary(s.data(), length * sizeof(wchar_t));
}

// ---- Checked_xml_iarchive

// Boost's no_header flag keeps its destructor from reading the closing tag;
// the header is read here all the same.
Checked_xml_iarchive::Checked_xml_iarchive(std::istream& stream, Archive_source_buf& source)
    : Base(stream, boost::archive::no_header), m_source(source)
{
    init();
}

void Checked_xml_iarchive::finish()
{
    // The destructor does not look for the closing tag, so the caller calls this after the last
    // item; a missing tag throws.
    if (!gimpl->windup(get_is()))
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

Checked_xml_iarchive::~Checked_xml_iarchive() = default;

void Checked_xml_iarchive::requireBytes(std::uint64_t count, std::uint64_t element_bytes, const char* what) const
{
    requireFits(bytesLeft(), count, element_bytes, what);
}

const boost::serialization::extended_type_info* Checked_xml_iarchive::pointerType() const
{
    // The innermost pointer counts, since an object read through one pointer may hold others. The
    // answer is also null when that pointer load came without a serializer.
    return m_open_pointers.empty() ? nullptr : m_open_pointers.back()->type;
}

bool Checked_xml_iarchive::knowsClass(const boost::archive::detail::basic_serializer& s) const
{
    return m_classes.knows(s);
}

void Checked_xml_iarchive::noteClass(const boost::archive::detail::basic_iserializer& bis)
{
    m_classes.note(bis);
}

void Checked_xml_iarchive::register_basic_serializer(const boost::archive::detail::basic_iserializer& bis)
{
    // Registering gives the class a number in Boost's table as well, so it has to be noted here or
    // later ids would name the wrong class.
    if (!knowsClass(bis))
        noteClass(bis);
    basic_iarchive::register_basic_serializer(bis);
}

void Checked_xml_iarchive::load_object(void* t, const boost::archive::detail::basic_iserializer& bis)
{
    if (!knowsClass(bis))
        noteClass(bis);
    // The first object a pointer load loads is the one it made.
    if (!m_open_pointers.empty() && m_open_pointers.back()->awaiting_object) {
        Open_pointer& open = *m_open_pointers.back();
        open.awaiting_object = false;
        open.created = t;
        open.created_class = &bis;
    }
    m_record_of = &bis;
    basic_iarchive::load_object(t, bis);
}

const boost::archive::detail::basic_pointer_iserializer* Checked_xml_iarchive::load_pointer(
    void*& t, const boost::archive::detail::basic_pointer_iserializer* bpis,
    const boost::archive::detail::basic_pointer_iserializer* (*finder)(const boost::serialization::extended_type_info&))
{
    // open lives in this frame while m_open_pointers keeps its address, so both the normal and the
    // failing path take it off. It stays on during checkReference, which needs this pointer's
    // type.
    Open_pointer open;
    open.type = bpis != nullptr ? &bpis->get_eti() : nullptr;
    m_open_pointers.push_back(&open);
    const boost::archive::detail::basic_pointer_iserializer* result = nullptr;
    try {
        result = basic_iarchive::load_pointer(t, bpis, finder);
        if (t != nullptr) {
            // An address equal to open.created is the object this load made: it may be shared from
            // now on and is unclaimed. Another address refers back to an earlier object. A null
            // pointer needs neither step.
            if (t == open.created) {
                m_read_objects.push_back(Read_object{t, open.created_class});
                m_unclaimed = m_read_objects.back();
            } else {
                checkReference(t);
            }
        }
    } catch (...) {
        // Only a finished object is handed on; one that failed part way
        // belongs to no one.
        m_open_pointers.pop_back();
        if (open.created != nullptr)
            open.created_class->destroy(open.created);
        t = nullptr;
        throw;
    }
    m_open_pointers.pop_back();
    return result;
}

void Checked_xml_iarchive::deleteUnclaimed()
{
    if (m_unclaimed.address != nullptr)
        m_unclaimed.object_class->destroy(const_cast<void*>(m_unclaimed.address));
    m_unclaimed = {nullptr, nullptr};
}

// A reference hands back an address Boost has seen, of any class, finished
// or not: only a finished object read through a pointer, of a class the
// pointer takes, may be shared.
void Checked_xml_iarchive::checkReference(const void* address)
{
    const auto read = std::find_if(m_read_objects.begin(), m_read_objects.end(),
                                   [address](const Read_object& r) { return r.address == address; });
    if (read == m_read_objects.end())
        throw Archive_check_error("object reference to an object not read through a pointer");
    m_pointers->checkKnownClass(*read->object_class);
}

// A class id comes only with a pointer: the null marker, or a class already
// numbered that the pointer reader accepts. A new class would come with its
// name, which no archive of ours writes.
void Checked_xml_iarchive::load_override(boost::archive::class_id_type& t)
{
    Base::load_override(t);
    const int id = t;
    if (id == -1)
        return;
    const int known = static_cast<int>(m_classes.size());
    // Stricter than the binary reader: with three classes seen, ids 0 to 2 pass this test and 3
    // throws.
    if (m_pointers == nullptr || m_open_pointers.empty() || id < 0 || id >= known)
        throw Archive_check_error("class id " + std::to_string(id) + " beyond the " + std::to_string(known) +
                                  " classes seen");
    const boost::archive::detail::basic_iserializer* bis = m_classes[static_cast<std::size_t>(id)];
    m_pointers->checkKnownClass(*bis);
    m_record_of = bis;
}

void Checked_xml_iarchive::load_override(boost::archive::version_type& t)
{
    Base::load_override(t);
    const boost::archive::detail::basic_iserializer* bis = m_record_of;
    m_record_of = nullptr;
    if (bis != nullptr && t != bis->version())
        throw Archive_check_error("class " +
                                  std::string(bis->get_debug_info() != nullptr ? bis->get_debug_info() : "?") +
                                  " of version " + std::to_string(static_cast<unsigned>(t)) + ", not " +
                                  std::to_string(static_cast<unsigned>(bis->version())));
}

void Checked_xml_iarchive::load_override(boost::archive::class_name_type&)
{
    throw Archive_check_error("class named by name in a pointer");
}

// ---- Xml_pointer_classes

void Xml_pointer_classes::checkKnownClass(const boost::archive::detail::basic_iserializer& bis)
{
    // Both halves of an entry have to match: a class allowed for one pointer type is refused for
    // another that does not list it, and without an open pointer every class is refused.
    const boost::serialization::extended_type_info* pointer = m_ar.pointerType();
    const bool allowed = pointer != nullptr && std::any_of(m_allowed.begin(), m_allowed.end(), [&](const auto& entry) {
                             return *entry.first == *pointer && *entry.second == bis.get_eti();
                         });
    if (!allowed)
        throw Archive_check_error(std::string("class ") +
                                  (bis.get_debug_info() != nullptr ? bis.get_debug_info() : "?") +
                                  " where the pointer takes no such class");
}

void Checked_xml_iarchive::load_start(const char* name)
{
    // Base comes first, so a start tag that fails to parse is not counted. A null name stands for
    // an item without tags; load_end skips it likewise, which keeps the count balanced.
    Base::load_start(name);
    if (name != nullptr)
        ++m_open_tags;
}

void Checked_xml_iarchive::load_end(const char* name)
{
    if (name == nullptr)
        return;
    if (!gimpl->parse_end_tag(get_is()))
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
    if (m_open_tags == 0)
        throw Archive_check_error("end tag without a start tag");
    // As Boost does, the names of the archive's top-level items go unchecked.
    if (--m_open_tags == 0)
        return;
    // For an item b inside a top-level item a, closing b takes the count from 2 to 1 and compares
    // the name here; closing a takes it to 0 and has returned above.
    if (gimpl->rv.object_name != name)
        boost::serialization::throw_exception(boost::archive::xml_archive_exception(
            boost::archive::xml_archive_exception::xml_archive_tag_mismatch, name));
}

namespace boost::archive {
// Boost's library holds these templates for its own archive types; without instantiations for
// these two, linking would fail.
template class detail::archive_serializer_map<Checked_iarchive>;
template class basic_binary_iarchive<Checked_iarchive>;
template class basic_binary_iprimitive<Checked_iarchive, char, std::char_traits<char>>;
template class binary_iarchive_impl<Checked_iarchive, char, std::char_traits<char>>;
template class detail::archive_serializer_map<Checked_xml_iarchive>;
template class basic_xml_iarchive<Checked_xml_iarchive>;
template class xml_iarchive_impl<Checked_xml_iarchive>;
}  // namespace boost::archive
