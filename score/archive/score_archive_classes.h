#pragma once
// The score object and connector classes that layout archives can hold.
// Boxes, pages and systems archive their objects and connectors as
// polymorphic pointers: each object is written under the name its class was
// registered with, then its base part, then its own members; reading looks
// the name up and builds the class again. A name that is not registered
// fails the archive with an error.
//
// The records such a class holds by value (alone or in vectors) are
// registered too, with registerArchiveRecord, so that higher targets need
// no Boost header for them either.
//
// Nothing registers itself. At start-up, before the first layout archive is
// written or read:
//   1. registerArchiveBaseClasses() (Score_object, Score_connector and
//      Score_con_stretchmarks);
//   2. each higher target's own registration function, which calls
//      registerArchiveRecord for its records and registerArchiveClass once
//      per class, a parent class before the classes derived from it.
// Registration runs on one thread before archives are used; afterwards
// archives may run on any thread (the registry is only read).

#include "graphics/canvas_fontspec.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

// A vector of records of one registered record class, type-erased.
class Archive_record_vector {
public:
    virtual ~Archive_record_vector() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t count) = 0;
    virtual void* at(std::size_t index) = 0;
};

// One class's own members, written or read in one order: a class's member
// function calls the overload of each member in archive order, and the same
// function serves both directions.
class Archive_members {
public:
    virtual ~Archive_members() = default;
    virtual bool loading() const = 0;

    virtual void member(bool& value) = 0;
    virtual void member(std::int8_t& value) = 0;
    virtual void member(std::uint8_t& value) = 0;
    virtual void member(std::int16_t& value) = 0;
    virtual void member(std::uint16_t& value) = 0;
    virtual void member(std::int32_t& value) = 0;
    virtual void member(std::uint32_t& value) = 0;
    virtual void member(float& value) = 0;
    virtual void member(double& value) = 0;
    virtual void member(ustring& value) = 0;
    virtual void member(Score_pos& value) = 0;
    virtual void member(Score_dur& value) = 0;
    virtual void member(Score_connector::Pos& value) = 0;
    virtual void member(TPoint& value) = 0;
    virtual void member(TRect& value) = 0;
    virtual void member(TBounds& value) = 0;
    virtual void member(Canvas_fontspec& value) = 0;
    // Boost's vector of a primitive: the count (8 bytes), then the values.
    virtual void member(std::vector<std::uint32_t>& values) = 0;
    virtual void member(std::vector<std::int32_t>& values) = 0;
    virtual void member(std::vector<float>& values) = 0;
    // Boost's vector of a class: the count (8 bytes), the item version (4
    // bytes, 0), then the positions.
    virtual void member(std::vector<Score_pos>& values) = 0;
    // A record of a class registered with registerArchiveRecord, held by
    // value; Boost names its class record (tracking, version 0) before the
    // first one in an archive.
    virtual void record(const std::type_info& type, void* record) = 0;
    // A vector of such records in Boost's collection form: the element
    // count (8 bytes), the item version (4 bytes, 0), then the records. On
    // reading, the count is checked against the bytes left before the vector
    // is sized.
    virtual void records(const std::type_info& type, Archive_record_vector& records) = 0;

    template <class T>
    void member(std::vector<T>& values)
    {
        static_assert(std::is_class_v<T>, "vectors of registered records only");
        struct Adapter final : Archive_record_vector {
            explicit Adapter(std::vector<T>& v) : values(v) {}
            std::size_t size() const override { return values.size(); }
            void resize(std::size_t count) override { values.resize(count); }
            void* at(std::size_t index) override { return &values[index]; }
            std::vector<T>& values;
        } adapter(values);
        records(typeid(T), adapter);
    }
};

// A connector anchor's staff index: archives written when the index was one
// byte hold it as that byte, and still do for 0..254, so that they read the
// same. 255 or more is the byte 0xFF, then the index as two bytes. io reads
// or writes one std::uint8_t or std::uint16_t.
template <class Io>
void archiveAnchorStaffIndex(Io&& io, bool loading, std::uint16_t& index)
{
    constexpr std::uint8_t kWideIndex = 0xFF;
    std::uint8_t narrow = loading || index >= kWideIndex ? kWideIndex : static_cast<std::uint8_t>(index);
    io(narrow);
    if (narrow != kWideIndex)
        index = narrow;
    else
        io(index);
}

// A record class of a higher target that archived classes hold by value.
struct Archive_record_info {
    const std::type_info* type = nullptr;
    // For messages; must outlive the program's archives.
    const char* name = nullptr;
    void (*members)(Archive_members& members, void* record) = nullptr;
};

// Registers a record class; a second registration of the same class is
// ignored. Raises std::invalid_argument for an incomplete info.
void registerArchiveRecordInfo(const Archive_record_info& info);

// Registers T, written and read by Members; call before the first archive
// that holds one, like registerArchiveClass.
template <class T, void (*Members)(Archive_members&, T&)>
void registerArchiveRecord(const char* name)
{
    static_assert(std::is_default_constructible_v<T>);
    Archive_record_info info;
    info.type = &typeid(T);
    info.name = name;
    info.members = [](Archive_members& members, void* record) { Members(members, *static_cast<T*>(record)); };
    registerArchiveRecordInfo(info);
}

// A registered record as a member of the class being written or read.
template <class T>
void archiveRecord(Archive_members& members, T& record)
{
    members.record(typeid(T), &record);
}

// The two class families that archives hold by pointer.
enum class Archive_root { object, connector };

// A registered class, type-erased; registerArchiveClass fills it.
struct Archive_class_info {
    const std::type_info* type = nullptr;
    // The archived class name; must outlive the program's archives.
    const char* name = nullptr;
    // The class whose members come first; null for a root class.
    const std::type_info* parent = nullptr;
    Archive_root root = Archive_root::object;
    // A new default object, as a pointer to the class itself.
    void* (*create)() = nullptr;
    void (*destroy)(void* object) = nullptr;
    // Between the class's own pointer and its parent's or root's part.
    void* (*toParent)(void* object) = nullptr;
    void* (*toRoot)(void* object) = nullptr;
    void* (*fromRoot)(void* root) = nullptr;
    // The class's own members, not its parent's.
    void (*members)(Archive_members& members, void* object) = nullptr;
};

// Registers a class; a second registration of the same class is ignored.
// Raises std::invalid_argument for a parent that is not registered yet, a
// root class given twice, or a name that another class has.
void registerArchiveClassInfo(const Archive_class_info& info);

// Registers Score_object (members: score objnum, rhythmic count, grace
// number, level, visible) and Score_connector (part id, staff number, score
// objnum, above, staff index, start, end, level, revealed, pair start, pair
// end) under their class names, and Score_con_stretchmarks (staff side,
// adjustment) after its base.
void registerArchiveBaseClasses();

// Registers T, derived from Parent (Score_object, Score_connector or a
// class registered before), under name, with Members writing and reading
// T's own members. T must be default-constructible.
template <class T, class Parent, void (*Members)(Archive_members&, T&)>
void registerArchiveClass(const char* name)
{
    static_assert(std::is_base_of_v<Parent, T> && !std::is_same_v<Parent, T>);
    constexpr bool is_object = std::is_base_of_v<Score_object, T>;
    static_assert(is_object || std::is_base_of_v<Score_connector, T>);
    using Root = std::conditional_t<is_object, Score_object, Score_connector>;
    Archive_class_info info;
    info.type = &typeid(T);
    info.name = name;
    info.parent = &typeid(Parent);
    info.root = is_object ? Archive_root::object : Archive_root::connector;
    info.create = []() -> void* { return new T(); };
    info.destroy = [](void* object) { delete static_cast<T*>(object); };
    info.toParent = [](void* object) -> void* { return static_cast<Parent*>(static_cast<T*>(object)); };
    info.toRoot = [](void* object) -> void* { return static_cast<Root*>(static_cast<T*>(object)); };
    info.fromRoot = [](void* root) -> void* { return static_cast<T*>(static_cast<Root*>(root)); };
    info.members = [](Archive_members& members, void* object) { Members(members, *static_cast<T*>(object)); };
    registerArchiveClassInfo(info);
}
