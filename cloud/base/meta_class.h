#pragma once
// Meta-classes: one static record per framework class with its name, parent,
// factory, script tables, class identifier, category and constants.
// Meta-classes are not counted: retain and release answer 1.

#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class MetaClass;
class Object;
class IScriptObject;

inline constexpr Iid kIidTypeInfo = iidFromText("{7988774A-59C5-47B0-B839-949C78383AE6}");
inline constexpr Iid kIidMetaClass = iidFromText("{AA0AD2D0-65DA-4D7E-B063-6D298FB3DA4B}");

using ClassId = Iid;
using ObjectFactory = Object* (*)();

// A script method or property: {name, argument description, result class};
// a table ends with an entry whose name is null.
struct ScriptMember {
    const char* name = nullptr;
    const char* arguments = nullptr;
    const char* resultClass = nullptr;
};

enum class ConstantKind : std::int32_t { integer = 0, text = 1 };

struct ClassConstant {
    ConstantKind kind = ConstantKind::integer;
    const char* name = nullptr;
    std::int32_t integer = 0;
    const char* text = nullptr;
};

inline constexpr int kMaxClassConstants = 8;

// A member the persistent store keeps: {name, type code, referenced class};
// a table ends with an entry whose name is null.
struct PersistentMemberRecord {
    const char* name = nullptr;
    std::int32_t typeCode = 0;
    const MetaClass* referenced = nullptr;
};

// getClassFlags bits added to the stored flags.
inline constexpr std::uint32_t kClassAbstract = 1u << 0;
inline constexpr std::uint32_t kClassScriptable = 1u << 1;

class ITypeInfo : public IUnknown {
public:
    virtual const ITypeInfo* getParentType() const = 0;
    virtual std::uint32_t getClassFlags() const = 0;
    virtual const char* getClassName() const = 0;
    virtual const ClassId& getClassID() const = 0;
    virtual const ScriptMember* getMethodTable() const = 0;
    virtual const ScriptMember* getPropertyTable() const = 0;
    virtual void* getModuleReference() const = 0;
    // The new object's IScriptObject, or null for an abstract class or a failed factory.
    virtual IScriptObject* createInstance() const = 0;

protected:
    ~ITypeInfo() = default;
};

class IMetaClass : public ITypeInfo {
protected:
    ~IMetaClass() = default;
};

class MetaClass : public IMetaClass {
public:
    constexpr MetaClass() = default;
    constexpr MetaClass(const MetaClass* parentClass, ObjectFactory objectFactory, const char* name,
                        const char* persistent)
        : parent(parentClass), factory(objectFactory), className(name), persistentName(persistent)
    {}
    MetaClass(const MetaClass&) = delete;
    MetaClass& operator=(const MetaClass&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    const MetaClass* getParentType() const override { return parent; }
    std::uint32_t getClassFlags() const override;
    // The persistent name when set, else the class name.
    const char* getClassName() const override;
    const ClassId& getClassID() const override { return classId; }
    const ScriptMember* getMethodTable() const override { return methodTable; }
    const ScriptMember* getPropertyTable() const override { return propertyTable; }
    void* getModuleReference() const override;
    IScriptObject* createInstance() const override;

    // The factory's object, or null for an abstract class.
    Object* createObject() const;

    const MetaClass* parent = nullptr;
    ObjectFactory factory = nullptr;
    const char* className = nullptr;
    const char* persistentName = nullptr;
    const ScriptMember* methodTable = nullptr;
    const ScriptMember* propertyTable = nullptr;
    // A group name, optionally ":" and a sub-category.
    const char* category = nullptr;
    const char* description = nullptr;
    ClassId classId{};
    std::uint32_t flags = 0;
    ClassConstant constants[kMaxClassConstants]{};
    std::int32_t constantCount = 0;
    // The persistent store's members; null when the class has none.
    const PersistentMemberRecord* memberTable = nullptr;
};

// Fills the first five fields, zeroes the rest and, unless doNotRegister,
// adds the record to the kernel's class list. Loading thread only.
MetaClass& registerClass(MetaClass& record, const MetaClass* parent, const char* className, ObjectFactory factory,
                         const char* persistentName, bool doNotRegister);

// The ancestor is the meta-class itself or on its parent chain.
bool inheritsFrom(const MetaClass* metaClass, const MetaClass* ancestor);

// The class-name hash (also the interning tables'): characters as signed
// bytes, 32-bit wrap-around.
std::uint32_t hashClassName(const char* text);

}  // namespace Zyn
