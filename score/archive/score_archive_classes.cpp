// The class registry of the layout archives and the pointer saves and loads
// through it. Each registered class gets, at registration, the Boost records
// that Boost's own templates would make for an exported class: a type record
// under the class name, and an object and a pointer serializer per archive.
// They are made at run time from the type-erased Archive_class_info, so that
// classes of higher targets need no Boost header.
#include "score/archive/score_archive_classes.h"

#include "score/archive/score_archive_layout_records.h"
#include "score/archive/score_archive_registry.h"
#include "score/layout/score_con_stretchmarks.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/extended_type_info_typeid.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace {

using boost::archive::detail::basic_iarchive;
using boost::archive::detail::basic_oarchive;

// Holds the name and the C++ type of one registered class for Boost. The key in Boost's table is
// what lets a class name read from an archive lead back to this object.
class Runtime_type : public boost::serialization::typeid_system::extended_type_info_typeid_0 {
public:
    // info has to outlive this object, since m_info is a reference. registerArchiveClassInfo
    // therefore passes the copy inside the heap entry, not the caller's argument. type_register
    // files the record under its type, key_register under its name.
    explicit Runtime_type(const Archive_class_info& info) : extended_type_info_typeid_0(info.name), m_info(info)
    {
        type_register(*info.type);
        key_register();
    }
    // The variable arguments are ignored: a registered class is built by its default constructor.
    void* construct(unsigned int, ...) const override { return m_info.create(); }
    void destroy(const void* p) const override { m_info.destroy(const_cast<void*>(p)); }

private:
    const Archive_class_info& m_info;
};

// The members of a registered class after its parent's part; class version
// 0, tracked like every class that is archived by pointer.
class Out_object : public boost::archive::detail::basic_oserializer {
public:
    // The base constructor takes *entry.type, so entry.type must be set before this is made. The
    // same holds for the three serializers below.
    explicit Out_object(const Archive_class_entry& entry) : basic_oserializer(*entry.type), m_entry(entry) {}
    void save_object_data(basic_oarchive& ar, const void* x) const override;
    // These four answers shape the bytes of the archive. With class_info true, Boost writes
    // tracking and version before the first object of the class; with is_polymorphic true, it
    // writes the class name when the class is first met through a pointer. The answers in
    // In_object must stay equal to them.
    bool class_info() const override { return true; }
    bool tracking(const unsigned int) const override { return true; }
    boost::archive::version_type version() const override { return boost::archive::version_type(0); }
    bool is_polymorphic() const override { return true; }

private:
    const Archive_class_entry& m_entry;
};

// Boost reaches a class through this when it saves by pointer. The contents still go through the
// class's Out_object, so an object is written the same way whether it is met by pointer or as the
// parent part of another.
class Out_pointer : public boost::archive::detail::basic_pointer_oserializer {
public:
    explicit Out_pointer(const Archive_class_entry& entry) : basic_pointer_oserializer(*entry.type), m_entry(entry) {}
    const boost::archive::detail::basic_oserializer& get_basic_serializer() const override
    {
        // Read from the entry at call time, not kept at construction, when entry.out_object is
        // still null.
        return *m_entry.out_object;
    }
    void save_object_ptr(basic_oarchive& ar, const void* x) const override { ar.save_object(x, *m_entry.out_object); }

private:
    const Archive_class_entry& m_entry;
};

class In_object : public boost::archive::detail::basic_iserializer {
public:
    explicit In_object(const Archive_class_entry& entry) : basic_iserializer(*entry.type), m_entry(entry) {}
    void load_object_data(basic_iarchive& ar, void* x, const unsigned int) const override;
    bool class_info() const override { return true; }
    bool tracking(const unsigned int) const override { return true; }
    boost::archive::version_type version() const override { return boost::archive::version_type(0); }
    bool is_polymorphic() const override { return true; }
    void destroy(void* address) const override { m_entry.info.destroy(address); }

private:
    const Archive_class_entry& m_entry;
};

class In_pointer : public boost::archive::detail::basic_pointer_iserializer {
public:
    // The entry's in_object may still be null here; it is first needed when a pointer is read.
    explicit In_pointer(const Archive_class_entry& entry) : basic_pointer_iserializer(*entry.type), m_entry(entry) {}
    // The object is built here whole; load_object_ptr only fills it.
    void* heap_allocation() const override { return m_entry.info.create(); }
    const boost::archive::detail::basic_iserializer& get_basic_serializer() const override
    {
        return *m_entry.in_object;
    }
    // x is the object that heap_allocation made. It is noted as created before its members are
    // read, so that the reader destroys it if the load throws, and as loaded afterwards, so that a
    // pointer back to it from its own members can be told from a later one.
    void load_object_ptr(basic_iarchive& ar, void* x, const unsigned int) const override
    {
        // Only Checked_iarchive reads pointers of registered classes.
        auto& checked = static_cast<Checked_iarchive&>(ar);
        noteArchiveObjectCreated(checked, x, &m_entry);
        // Tells Boost that the load_object call below is for the object whose pointer it is
        // reading. Without it Boost would take the call for a separate object and look for another
        // class record and object id in the archive.
        ar.next_object_pointer(x);
        checked.load_object(x, *m_entry.in_object);
        noteArchiveObjectLoaded(checked, x);
    }

private:
    const Archive_class_entry& m_entry;
};

// A record class held by value: Boost's type record (no exported name, as
// for any class that is never written by pointer) and its two serializers.
class Record_type : public boost::serialization::typeid_system::extended_type_info_typeid_0 {
public:
    // The null key keeps the record out of Boost's name table, and key_register is not called, so
    // a class name in an archive cannot lead to a record class.
    explicit Record_type(const std::type_info& type) : extended_type_info_typeid_0(nullptr) { type_register(type); }
    // Records live inside their owner or its vector, so there is nothing to build or destroy
    // through the type record.
    void* construct(unsigned int, ...) const override { return nullptr; }
    void destroy(const void*) const override {}
};

// Declared ahead because the serializers refer to the entry and the entry owns the serializers.
// Their constructors read entry.type and so stand below the full definition.
struct Record_entry;

class Out_record : public boost::archive::detail::basic_oserializer {
public:
    explicit Out_record(const Record_entry& entry);
    void save_object_data(basic_oarchive& ar, const void* x) const override;
    bool class_info() const override { return true; }
    // Untracked: each record is written in full, without an object id. Were it tracked, a record
    // at an address that Boost had already seen for the class would be written as a mere reference
    // to the earlier one. In_record must give the same answer.
    bool tracking(const unsigned int) const override { return false; }
    boost::archive::version_type version() const override { return boost::archive::version_type(0); }
    bool is_polymorphic() const override { return false; }

private:
    const Record_entry& m_entry;
};

class In_record : public boost::archive::detail::basic_iserializer {
public:
    explicit In_record(const Record_entry& entry);
    void load_object_data(basic_iarchive& ar, void* x, const unsigned int) const override;
    bool class_info() const override { return true; }
    bool tracking(const unsigned int) const override { return false; }
    boost::archive::version_type version() const override { return boost::archive::version_type(0); }
    bool is_polymorphic() const override { return false; }
    void destroy(void*) const override {}

private:
    const Record_entry& m_entry;
};

// Owns everything Boost needs for one record class. The serializers keep references to this
// struct, so it must stay at one address; the registry holds it by unique_ptr for that reason.
struct Record_entry {
    Archive_record_info info;
    std::unique_ptr<Record_type> type;
    std::unique_ptr<Out_record> out;
    std::unique_ptr<In_record> in;
};

Out_record::Out_record(const Record_entry& entry) : basic_oserializer(*entry.type), m_entry(entry) {}
In_record::In_record(const Record_entry& entry) : basic_iserializer(*entry.type), m_entry(entry) {}

// Declared here for the two member visitors below; the definition needs Registry.
const Record_entry& recordEntry(const std::type_info& type);

// The writing side of a members function. Each overload hands the value to Boost, whose choice of
// form follows from the static type, so changing the type of a member changes the archive. Every
// overload needs its counterpart in Loading_members.
class Saving_members : public Archive_members {
public:
    explicit Saving_members(boost::archive::binary_oarchive& ar) : m_ar(ar) {}
    bool loading() const override { return false; }
    void member(bool& v) override { m_ar << v; }
    void member(std::int8_t& v) override { m_ar << v; }
    void member(std::uint8_t& v) override { m_ar << v; }
    void member(std::int16_t& v) override { m_ar << v; }
    void member(std::uint16_t& v) override { m_ar << v; }
    void member(std::int32_t& v) override { m_ar << v; }
    void member(std::uint32_t& v) override { m_ar << v; }
    void member(float& v) override { m_ar << v; }
    void member(double& v) override { m_ar << v; }
    void member(ustring& v) override { m_ar << v; }
    void member(Score_pos& v) override { m_ar << v; }
    void member(Score_dur& v) override { m_ar << v; }
    void member(Score_connector::Pos& v) override { m_ar << v; }
    void member(TPoint& v) override { m_ar << v; }
    void member(TRect& v) override { m_ar << v; }
    void member(TBounds& v) override { m_ar << v; }
    void member(Canvas_fontspec& v) override { m_ar << v; }
    void member(std::vector<std::uint32_t>& v) override { m_ar << v; }
    void member(std::vector<std::int32_t>& v) override { m_ar << v; }
    void member(std::vector<float>& v) override { m_ar << v; }
    void member(std::vector<Score_pos>& v) override { m_ar << v; }
    // The record class is looked up by its C++ type; recordEntry throws if it was not registered.
    void record(const std::type_info& type, void* record) override { m_ar.save_object(record, *recordEntry(type).out); }
    // Writes by hand what Boost writes for a vector of a class, since the element type is not
    // known here. An empty vector still takes 12 bytes, 8 for the count 0 and 4 for the item
    // version, and brings no class record with it.
    void records(const std::type_info& type, Archive_record_vector& records) override
    {
        const Record_entry& entry = recordEntry(type);
        const boost::serialization::collection_size_type count(records.size());
        m_ar << count;
        const boost::serialization::item_version_type item_version(0);
        m_ar << item_version;
        for (std::size_t i = 0; i < records.size(); ++i)
            m_ar.save_object(records.at(i), *entry.out);
    }

private:
    boost::archive::binary_oarchive& m_ar;
};

// The reading side of a members function. It must take the values in the order and types in which
// Saving_members wrote them: the archive holds no member names that would show a mismatch.
class Loading_members : public Archive_members {
public:
    explicit Loading_members(Checked_iarchive& ar) : m_ar(ar) {}
    bool loading() const override { return true; }
    void member(bool& v) override { m_ar >> v; }
    void member(std::int8_t& v) override { m_ar >> v; }
    void member(std::uint8_t& v) override { m_ar >> v; }
    void member(std::int16_t& v) override { m_ar >> v; }
    void member(std::uint16_t& v) override { m_ar >> v; }
    void member(std::int32_t& v) override { m_ar >> v; }
    void member(std::uint32_t& v) override { m_ar >> v; }
    void member(float& v) override { m_ar >> v; }
    void member(double& v) override { m_ar >> v; }
    void member(ustring& v) override { m_ar >> v; }
    void member(Score_pos& v) override { m_ar >> v; }
    void member(Score_dur& v) override { m_ar >> v; }
    void member(Score_connector::Pos& v) override { m_ar >> v; }
    void member(TPoint& v) override { m_ar >> v; }
    void member(TRect& v) override { m_ar >> v; }
    void member(TBounds& v) override { m_ar >> v; }
    void member(Canvas_fontspec& v) override { m_ar >> v; }
    // The checked archive refuses a count above the bytes left.
    void member(std::vector<std::uint32_t>& v) override { m_ar >> v; }
    void member(std::vector<std::int32_t>& v) override { m_ar >> v; }
    void member(std::vector<float>& v) override { m_ar >> v; }
    void member(std::vector<Score_pos>& v) override { m_ar >> v; }
    void record(const std::type_info& type, void* record) override { m_ar.load_object(record, *recordEntry(type).in); }
    // Reads the form written by Saving_members::records. The vector is sized first and its
    // default-made elements are then filled in place, so elements it held before are overwritten.
    void records(const std::type_info& type, Archive_record_vector& records) override
    {
        const Record_entry& entry = recordEntry(type);
        // The checked archive refuses a count above the bytes left.
        boost::serialization::collection_size_type count(0);
        m_ar >> count;
        boost::serialization::item_version_type item_version(0);
        // Archives of library version 3 or below carry no item version. For version 3 the test 3 <
        // 3 fails, nothing is read and the 0 set above stands; from version 4 on the 4 bytes are
        // read.
        if (boost::archive::library_version_type(3) < m_ar.get_library_version())
            m_ar >> item_version;
        // Saving writes item version 0, so another value means a record layout that this code
        // cannot read.
        if (item_version != boost::serialization::item_version_type(0))
            throw Archive_check_error(std::string("records of ") + entry.info.name + " of item version " +
                                      std::to_string(static_cast<unsigned>(item_version)));
        records.resize(count);
        for (std::size_t i = 0; i < records.size(); ++i)
            m_ar.load_object(records.at(i), *entry.in);
    }

private:
    Checked_iarchive& m_ar;
};

void Out_object::save_object_data(basic_oarchive& ar, const void* x) const
{
    // The members function serves both directions and so takes a non-const object; the saving
    // overloads just read from it.
    void* object = const_cast<void*>(x);
    // The parent's serializer does the same for its own parent, so the parts come out from the
    // root down. A Score_con_stretchmarks gives the members of Score_connector first, then
    // m_staff_side and m_adjust_y. toParent is needed because the parent's part may lie at another
    // address than the object.
    if (m_entry.parent != nullptr)
        ar.save_object(m_entry.info.toParent(object), *m_entry.parent->out_object);
    // Only binary_oarchive writes pointers of registered classes.
    Saving_members members(static_cast<boost::archive::binary_oarchive&>(ar));
    m_entry.info.members(members, object);
}

// A record has no parent part, so its members are the whole of it.
void Out_record::save_object_data(basic_oarchive& ar, const void* x) const
{
    Saving_members members(static_cast<boost::archive::binary_oarchive&>(ar));
    m_entry.info.members(members, const_cast<void*>(x));
}

// The version argument is unused, as Out_record writes version 0 for every record class.
void In_record::load_object_data(basic_iarchive& ar, void* x, const unsigned int) const
{
    Loading_members members(static_cast<Checked_iarchive&>(ar));
    m_entry.info.members(members, x);
}

// Mirrors Out_object::save_object_data: the parent's part, then the class's own members. The
// object is already built, so this just assigns to it.
void In_object::load_object_data(basic_iarchive& ar, void* x, const unsigned int) const
{
    auto& checked = static_cast<Checked_iarchive&>(ar);
    if (m_entry.parent != nullptr)
        checked.load_object(m_entry.info.toParent(x), *m_entry.parent->in_object);
    Loading_members members(checked);
    m_entry.info.members(members, x);
}

// The registry lives as long as the program: Boost's records point into it.
struct Registry {
    // Held by pointer so that an entry keeps its address when the vector grows: the serializers
    // refer to it and both maps point to it.
    std::vector<std::unique_ptr<Archive_class_entry>> entries;
    std::vector<std::unique_ptr<Runtime_type>> types;
    // Each kind apart: Boost's serializer base has no virtual destructor.
    std::vector<std::unique_ptr<Out_object>> out_objects;
    std::vector<std::unique_ptr<Out_pointer>> out_pointers;
    std::vector<std::unique_ptr<In_object>> in_objects;
    std::vector<std::unique_ptr<In_pointer>> in_pointers;
    // Finds the class when saving, from the dynamic type of the object.
    std::unordered_map<std::type_index, const Archive_class_entry*> by_type;
    // Finds the class when loading, from the address of the type record that Boost found by name.
    std::unordered_map<const void*, const Archive_class_entry*> by_record;
    // The root class of each family, indexed by rootIndex; null until that root is registered.
    const Archive_class_entry* roots[2] = {nullptr, nullptr};
    // Kept apart from by_type, so a class registered for pointers is not thereby usable as a
    // record, nor the other way round.
    std::unordered_map<std::type_index, std::unique_ptr<Record_entry>> records;
};

Registry& registry()
{
    // Allocated and not deleted, so no destructor takes the records away from Boost or from static
    // objects that are destroyed at program exit.
    static Registry* const instance = new Registry;
    return *instance;
}

// Throws for an unknown type. The message has to use type.name(), as an unregistered record has no
// other name.
const Record_entry& recordEntry(const std::type_info& type)
{
    const Registry& r = registry();
    const auto found = r.records.find(std::type_index(type));
    if (found == r.records.end())
        throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class, type.name());
    return *found->second;
}

// The result indexes Registry::roots, which has two places; a new family needs a larger array and
// a branch here.
std::size_t rootIndex(Archive_root root)
{
    return root == Archive_root::object ? 0 : 1;
}

const char* familyName(Archive_root root)
{
    return root == Archive_root::object ? "Score_object" : "Score_connector";
}

// The order of these calls is the archive format for both directions, so moving, adding or
// removing one makes existing archives unreadable. The same goes for the two functions below.
void objectMembers(Archive_members& m, void* p)
{
    auto& o = *static_cast<Score_object*>(p);
    m.member(o.m_score_objnum);
    m.member(o.m_rh_count);
    m.member(o.m_grace_num);
    m.member(o.m_object_level);
    m.member(o.m_object_visible);
}

void connectorMembers(Archive_members& m, void* p)
{
    auto& c = *static_cast<Score_connector*>(p);
    m.member(c.m_part_id);
    m.member(c.m_staff_num);
    m.member(c.m_score_objnum);
    m.member(c.m_conn_above);
    // The record holds a byte, 255 for no staff: a staff from 255 on is
    // written as none and found again by its part and staff number.
    std::uint8_t staff_byte = c.m_staff_idx < 255 ? static_cast<std::uint8_t>(c.m_staff_idx) : 255;
    // Staff 7 goes out as byte 7 and comes back as 7; staff 300 goes out as 255 and comes back as
    // kNoStaff. When loading, this call replaces the value computed above.
    m.member(staff_byte);
    // Assigned back on loading alone: on saving, a live connector on staff 300 would otherwise
    // lose its staff index.
    if (m.loading())
        c.m_staff_idx = staff_byte == 255 ? Score_connector::kNoStaff : staff_byte;
    m.member(c.m_start);
    m.member(c.m_end);
    m.member(c.m_object_level);
    m.member(c.m_object_revealed);
    m.member(c.m_pair_start);
    m.member(c.m_pair_end);
}

// Takes the class itself instead of void*, because registerArchiveClass wraps it in a function
// that casts.
void stretchmarksMembers(Archive_members& m, Score_con_stretchmarks& c)
{
    m.member(c.m_staff_side);
    m.member(c.m_adjust_y);
}

// The base classes' constructors are public but their copies are not, so
// they are registered here rather than through registerArchiveClass.
template <class Root>
Archive_class_info rootInfo(const char* name, Archive_root root, void (*members)(Archive_members&, void*))
{
    // parent and toParent stay null. The null parent is what marks a root class for
    // registerArchiveClassInfo and stops the walk up the parents in the serializers.
    Archive_class_info info;
    info.type = &typeid(Root);
    info.name = name;
    info.root = root;
    info.create = []() -> void* { return new Root(); };
    info.destroy = [](void* object) { delete static_cast<Root*>(object); };
    // A root class is its own root part, so both conversions return the pointer unchanged.
    info.toRoot = [](void* object) { return object; };
    info.fromRoot = [](void* object) { return object; };
    info.members = members;
    return info;
}

}  // namespace

// Checks everything first and then builds the entry, its type record and its four serializers, so
// a class refused by a check leaves the registry as it was.
void registerArchiveClassInfo(const Archive_class_info& info)
{
    if (info.type == nullptr || info.name == nullptr || info.name[0] == '\0' || info.create == nullptr ||
        info.destroy == nullptr || info.members == nullptr)
        throw std::invalid_argument("incomplete archive class");
    Registry& r = registry();
    // Must come before the checks below. A repeated class would otherwise fail on its own name, or
    // as a second root, instead of being ignored.
    if (r.by_type.count(std::type_index(*info.type)) != 0)
        return;
    const Archive_class_entry* parent = nullptr;
    // No parent means a root class, and each family has room for one. With a parent, its entry
    // must exist already, since the new entry keeps a pointer to it.
    if (info.parent != nullptr) {
        const auto found = r.by_type.find(std::type_index(*info.parent));
        if (found == r.by_type.end())
            throw std::invalid_argument(std::string("archive class ") + info.name + " before its parent");
        parent = found->second;
    } else if (r.roots[rootIndex(info.root)] != nullptr) {
        throw std::invalid_argument(std::string("second root archive class ") + info.name);
    }
    // Asks Boost's table for the whole program, so a name exported through Boost's own macros
    // counts as taken too.
    if (boost::serialization::extended_type_info::find(info.name) != nullptr)
        throw std::invalid_argument(std::string("archive class name ") + info.name + " taken");

    auto entry = std::make_unique<Archive_class_entry>();
    // Copied before the type record is made from it: info may be a temporary, as in
    // registerArchiveBaseClasses, while the record keeps a reference.
    entry->info = info;
    entry->parent = parent;
    auto type = std::make_unique<Runtime_type>(entry->info);
    // Set before the serializers are made, because their base constructors read *entry.type.
    entry->type = type.get();
    auto out_object = std::make_unique<Out_object>(*entry);
    auto out_pointer = std::make_unique<Out_pointer>(*entry);
    auto in_object = std::make_unique<In_object>(*entry);
    auto in_pointer = std::make_unique<In_pointer>(*entry);
    // Links each object serializer to its pointer serializer, so that Boost can get from a class
    // it met as a parent part to reading or writing it by pointer.
    out_object->set_bpos(out_pointer.get());
    in_object->set_bpis(in_pointer.get());
    entry->out_object = out_object.get();
    entry->out_pointer = out_pointer.get();
    entry->in_object = in_object.get();
    entry->in_pointer = in_pointer.get();

    // The maps take plain pointers, which stay valid when the unique_ptr is moved into the
    // registry below.
    r.by_type.emplace(std::type_index(*info.type), entry.get());
    r.by_record.emplace(entry->type, entry.get());
    if (parent == nullptr)
        r.roots[rootIndex(info.root)] = entry.get();
    r.types.push_back(std::move(type));
    r.out_objects.push_back(std::move(out_object));
    r.out_pointers.push_back(std::move(out_pointer));
    r.in_objects.push_back(std::move(in_object));
    r.in_pointers.push_back(std::move(in_pointer));
    // The move leaves entry empty, so the maps and the root's place are filled from it first.
    r.entries.push_back(std::move(entry));
}

void registerArchiveRecordInfo(const Archive_record_info& info)
{
    if (info.type == nullptr || info.name == nullptr || info.name[0] == '\0' || info.members == nullptr)
        throw std::invalid_argument("incomplete archive record");
    Registry& r = registry();
    // Compared by type alone. The name serves for messages, so two record classes with the same
    // name do not collide.
    if (r.records.count(std::type_index(*info.type)) != 0)
        return;
    auto entry = std::make_unique<Record_entry>();
    entry->info = info;
    // Made before the two serializers, whose constructors read *entry.type.
    entry->type = std::make_unique<Record_type>(*info.type);
    entry->out = std::make_unique<Out_record>(*entry);
    entry->in = std::make_unique<In_record>(*entry);
    r.records.emplace(std::type_index(*info.type), std::move(entry));
}

// Score_connector has to come before Score_con_stretchmarks, which names it as parent. Calling
// this twice does no harm, as each class is then found and skipped.
void registerArchiveBaseClasses()
{
    registerArchiveClassInfo(rootInfo<Score_object>("Score_object", Archive_root::object, objectMembers));
    registerArchiveClassInfo(rootInfo<Score_connector>("Score_connector", Archive_root::connector, connectorMembers));
    registerArchiveClass<Score_con_stretchmarks, Score_connector, stretchmarksMembers>("Score_con_stretchmarks");
}

// Matches the exact type: a class derived from a registered one gives null unless it is registered
// itself.
const Archive_class_entry* archiveClassOfType(const std::type_info& type)
{
    const Registry& r = registry();
    const auto found = r.by_type.find(std::type_index(type));
    return found != r.by_type.end() ? found->second : nullptr;
}

const Archive_class_entry* archiveClassOfRecord(const boost::serialization::extended_type_info& type)
{
    const Registry& r = registry();
    const auto found = r.by_record.find(&type);
    return found != r.by_record.end() ? found->second : nullptr;
}

// Null as long as the root class of the family has not been registered.
const Archive_class_entry* archiveRootClass(Archive_root root)
{
    return registry().roots[rootIndex(root)];
}

// root_part points to the Score_object or Score_connector part of the object, and dynamic_type
// names its actual class. dynamic_type may be null if root_part is, since the null case returns
// before using it.
void saveArchivePointer(boost::archive::binary_oarchive& ar, const void* root_part, const std::type_info* dynamic_type,
                        Archive_root family)
{
    if (root_part == nullptr) {
        ar.save_null_pointer();
        return;
    }
    // An unregistered derived class is refused rather than written as its base, which would
    // silently drop its own members.
    const Archive_class_entry* entry = archiveClassOfType(*dynamic_type);
    if (entry == nullptr || entry->info.root != family)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class,
                                                "derived class not registered or exported");
    // The serializers work on the class's own pointer, so the root part is converted back first.
    // Boost also tracks the object by this address: saving the same object again writes a
    // reference, not a second copy.
    ar.save_pointer(entry->info.fromRoot(const_cast<void*>(root_part)), entry->out_pointer);
}

// ---- the pointer loads

namespace {

// The pointer bookkeeping of one Checked_iarchive.
class Score_pointer_reader : public Archive_pointer_reader {
public:
    explicit Score_pointer_reader(Checked_iarchive& ar) : m_ar(ar) {}
    // Destroys the objects that load has not handed out, such as those left half read when a load
    // threw.
    ~Score_pointer_reader() override
    {
        for (const Created& created : m_created)
            created.entry->info.destroy(created.object);
    }

    // True just while load runs, as its Scope puts m_root back at the end.
    bool readingPointer() const override { return m_root.has_value(); }
    // For a class id it has seen before, Boost does not call the finder, so pointerClass gets no
    // chance to check the family; this does it instead. A pointer must be under way, because
    // m_root is read without a test.
    void checkKnownClass(const boost::archive::detail::basic_iserializer& bis) override
    {
        const Archive_class_entry* entry = archiveClassOfRecord(bis.get_eti());
        if (entry == nullptr || entry->info.root != *m_root)
            throw Archive_check_error("class id names no class of the pointer's family");
    }

    const boost::archive::detail::basic_pointer_iserializer*
    pointerClass(const boost::serialization::extended_type_info& type);
    Loaded_pointer load(Archive_root root);
    std::shared_ptr<Score_object> loadShared();

    void noteCreated(void* object, const Archive_class_entry* entry)
    {
        m_created.push_back(Created{object, entry, false});
    }
    // Finds the object by address; the entry is still there because load erases it after its
    // members are read.
    void noteLoaded(void* object)
    {
        for (Created& created : m_created)
            if (created.object == object)
                created.loaded = true;
    }

private:
    // object is the class's own pointer as create returned it, not its root part. loaded stays
    // false while the members are being read.
    struct Created {
        void* object;
        const Archive_class_entry* entry;
        bool loaded;
    };

    Checked_iarchive& m_ar;
    // Objects read by pointer that no owner has taken yet.
    std::vector<Created> m_created;
    // Shared objects by the address Boost knows them by.
    std::vector<std::pair<void*, std::shared_ptr<Score_object>>> m_shared;
    // The family of the pointer being read.
    std::optional<Archive_root> m_root;
};

// Makes the reader on the first pointer and keeps it with the archive, so that objects read by one
// call are known to the later ones.
Score_pointer_reader& pointerReader(Checked_iarchive& ar)
{
    if (ar.pointerReader() == nullptr)
        ar.attachPointerReader(std::make_unique<Score_pointer_reader>(ar));
    // Only this file attaches pointer readers to archives that read layout records.
    return static_cast<Score_pointer_reader&>(*ar.pointerReader());
}

// Boost's finder takes no context: the reader reading a pointer on this
// thread.
thread_local Score_pointer_reader* t_reading = nullptr;

// load sets t_reading before it gives this function to Boost, so it is not null here.
const boost::archive::detail::basic_pointer_iserializer*
findPointerClass(const boost::serialization::extended_type_info& type)
{
    return t_reading->pointerClass(type);
}

// Boost calls this for a class that is new to the archive, after finding its type record by name.
// The returned serializer belongs to the named class, which is how a pointer read as
// Score_connector yields a Score_con_stretchmarks.
const boost::archive::detail::basic_pointer_iserializer*
Score_pointer_reader::pointerClass(const boost::serialization::extended_type_info& type)
{
    const Archive_class_entry* entry = archiveClassOfRecord(type);
    // A type record without a key has no name to show in the messages.
    const char* name = type.get_key() != nullptr ? type.get_key() : "?";
    if (entry == nullptr)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class, name);
    if (!m_root || entry->info.root != *m_root)
        throw Archive_check_error(std::string("class ") + name + " where a " +
                                  familyName(m_root.value_or(Archive_root::object)) + " is expected");
    // Boost would number a class it has seen a second time and then index
    // past its class table.
    if (m_ar.knowsClass(*entry->in_object))
        throw Archive_check_error(std::string("class ") + name + " named a second time");
    // Done after the family and repeat checks, so a refused class is not noted.
    m_ar.noteClass(*entry->in_object);
    m_ar.expectClassRecord(entry->in_object);
    return entry->in_pointer;
}

// Reads one pointer and reports it in one of three ways: empty for a null pointer, the root part
// with its entry for a new object that the caller now owns, or Boost's address without an entry
// for an object that was handed out before.
Loaded_pointer Score_pointer_reader::load(Archive_root root)
{
    const Archive_class_entry* base = archiveRootClass(root);
    if (base == nullptr)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class,
                                                familyName(root));
    // Puts the reader and the family back on every way out, exceptions included. Loads nest: if an
    // object holds a connector by pointer, m_root goes from object to connector and must be object
    // again for the rest. reader stands first because outer_root is initialised from it.
    struct Scope {
        Score_pointer_reader& reader;
        Score_pointer_reader* outer_reader = t_reading;
        std::optional<Archive_root> outer_root = reader.m_root;
        ~Scope()
        {
            t_reading = outer_reader;
            reader.m_root = outer_root;
        }
    } scope{*this};
    // Set after scope has saved the outer values; the other way round they would be lost.
    t_reading = this;
    m_root = root;
    void* address = nullptr;
    // Boost gives back the class's own pointer, not adjusted to the root, although the root's
    // serializer is passed in.
    m_ar.load_pointer(address, base->in_pointer, &findPointerClass);
    if (address == nullptr)
        return {};
    // Searched after the load, because nested pointers add to and erase from m_created and would
    // invalidate an earlier iterator.
    const auto created =
        std::find_if(m_created.begin(), m_created.end(), [address](const Created& c) { return c.object == address; });
    if (created == m_created.end())
        return Loaded_pointer{address, nullptr};
    // Found but not finished means that the pointer was met while reading the object's own
    // members, directly or through others, as in A to B and back to A. A is still in m_created
    // then, so the destructor frees it.
    if (!created->loaded)
        throw Archive_check_error("object refers to itself");
    // Copied out first, since the erase ends the iterator.
    const Archive_class_entry* entry = created->entry;
    // From here on the caller owns the object, and the reader's destructor leaves it alone.
    m_created.erase(created);
    // The class id check and pointerClass keep other families out.
    return Loaded_pointer{entry->info.toRoot(address), entry};
}

std::shared_ptr<Score_object> Score_pointer_reader::loadShared()
{
    const Loaded_pointer loaded = load(Archive_root::object);
    if (loaded.object == nullptr)
        return nullptr;
    // Without an entry the object was read before, so the pointer must share the ownership set up
    // then. An object that went to a plain owner through loadArchivePointer is not in m_shared and
    // is refused, as two owners would each delete it.
    if (loaded.entry == nullptr) {
        for (const auto& [address, shared] : m_shared)
            if (address == loaded.object)
                return shared;
        throw Archive_check_error("shared object refers to an object that is not shared");
    }
    std::shared_ptr<Score_object> shared(static_cast<Score_object*>(loaded.object));
    // Stored under the class's own pointer, which is what load returns for a repeated object; the
    // root part could differ from it. The copy kept here also holds the object alive while the
    // reader exists, so its address cannot pass to another object.
    m_shared.emplace_back(loaded.entry->info.fromRoot(loaded.object), shared);
    return shared;
}

}  // namespace

// The caller must take a new object over at once, as the reader has already let go of it.
Loaded_pointer loadArchivePointer(Checked_iarchive& ar, Archive_root root)
{
    return pointerReader(ar).load(root);
}

std::shared_ptr<Score_object> loadSharedArchiveObject(Checked_iarchive& ar)
{
    return pointerReader(ar).loadShared();
}

// A free function so that In_pointer, which is defined before the reader class, can reach the
// archive's reader.
void noteArchiveObjectCreated(Checked_iarchive& ar, void* object, const Archive_class_entry* entry)
{
    pointerReader(ar).noteCreated(object, entry);
}

void noteArchiveObjectLoaded(Checked_iarchive& ar, void* object)
{
    pointerReader(ar).noteLoaded(object);
}
