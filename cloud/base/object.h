#pragma once
// The object base of every framework class: run-time class information,
// observer plumbing, equality, hashing, persistence and scripting hooks,
// reached through its four standard interfaces.

#include "cloud/base/unknown.h"

namespace Zyn {

class Message;
class MetaClass;
class ITypeInfo;
class Object;
class Storage;
class String;
class Variant;

inline constexpr Iid kIidObjectIdentity = iidFromText("{96314A11-726A-4D00-82A9-E710C7DFF928}");
inline constexpr Iid kIidSubject = iidFromText("{DEFB56D5-495E-4F17-9D52-FAD48B2FC871}");
inline constexpr Iid kIidObserver = iidFromText("{FBB66AB6-CDF0-4E39-8E8E-0CB99F062C46}");
inline constexpr Iid kIidScriptObject = iidFromText("{2E726012-522C-4108-9862-0CD571795249}");

// The framework's private key: getObject answers only for its address, so an
// interface of a script stub or another module is never taken for ours.
struct ObjectKey {
    char unused = 0;
};
extern const ObjectKey kObjectKey;

class IObjectIdentity : public IUnknown {
public:
    virtual Object* getObject(const void* key) = 0;

protected:
    ~IObjectIdentity() = default;
};

class IObserver;

class ISubject : public IUnknown {
public:
    virtual void addObserver(IObserver* observer) = 0;
    virtual void removeObserver(IObserver* observer) = 0;
    virtual void signal(Message* message) = 0;
    // Takes over one reference of the message.
    virtual void deferSignal(Message* message) = 0;

protected:
    ~ISubject() = default;
};

class IObserver : public IUnknown {
public:
    virtual void notify(ISubject* subject, Message* message) = 0;

protected:
    ~IObserver() = default;
};

// Receives the property names getPropertyNames hands over.
class IPropertyNameReceiver {
public:
    virtual void addName(const char* name) = 0;

protected:
    ~IPropertyNameReceiver() = default;
};

class IScriptObject : public IUnknown {
public:
    virtual ITypeInfo* getTypeInfo() = 0;
    virtual bool getProperty(Variant& value, const char* name) = 0;
    virtual bool setProperty(const char* name, const Variant& value) = 0;
    virtual bool getPropertyNames(IPropertyNameReceiver& receiver) = 0;
    virtual bool invokeMethod(Variant& result, Message& message) = 0;

protected:
    ~IScriptObject() = default;
};

class Object : public Unknown, public IObjectIdentity, public ISubject, public IObserver, public IScriptObject {
public:
    Object() = default;

    // Own interfaces first, then IObjectIdentity (not retained), ISubject,
    // IObserver, IScriptObject and IUnknown (the ISubject pointer).
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    virtual const MetaClass& getMetaClass() const;
    bool isClass(const MetaClass& metaClass) const;
    bool canCast(const MetaClass& metaClass) const;
    // A new object of the same class copying this one, count 1; null when memory runs out.
    virtual Object* clone() const;
    void deferChanged();
    virtual bool equals(const Object& other) const;
    // 0 for the same object, 1 when the other's address is lower, else -1.
    virtual int compare(const Object& other) const;
    virtual bool load(Storage& storage);
    // Keeps its place in the table; no class overrides it.
    virtual bool reserved();
    virtual bool save(Storage& storage) const;
    virtual bool toString(String& text, std::int32_t flags) const;
    virtual std::uint32_t getHashCode(std::uint32_t size) const;

    // IObjectIdentity
    Object* getObject(const void* key) override;
    // ISubject: forwards to the process-wide signal handler.
    void addObserver(IObserver* observer) override;
    void removeObserver(IObserver* observer) override;
    void signal(Message* message) override;
    void deferSignal(Message* message) override;
    // IObserver
    void notify(ISubject* subject, Message* message) override;
    // IScriptObject
    ITypeInfo* getTypeInfo() override;
    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    bool getPropertyNames(IPropertyNameReceiver& receiver) override;
    bool invokeMethod(Variant& result, Message& message) override;

    IUnknown* asUnknown() { return static_cast<ISubject*>(this); }
    ISubject* asSubject() { return this; }
    IObserver* asObserver() { return this; }

    static const MetaClass& metaClass();
    // The record the registration list fills and registers.
    static MetaClass& metaClassRecord();
};

// The factory of the class "Object": a new plain object, null when memory runs out.
Object* newPlainObject();

// The framework object behind any interface pointer, or null for a foreign
// implementation. Does not retain.
Object* objectFrom(IUnknown* unknown);

// The comparator that sorting of object collections uses.
int compareObjects(const Object* first, const Object* second);

}  // namespace Zyn
