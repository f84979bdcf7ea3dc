// The module the plug-in benchmark copies up to 400 times: one class whose class
// ID comes from the file's own path, so that every copy offers its own.
#include "cloud/plugins/class_factory.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// Describes one class but never creates it: createInstance sets the object to null and reports the
// class as not found.
class Factory final : public Zyn::Unknown, public Zyn::IClassFactory {
public:
    explicit Factory(const Zyn::UID& classID) : m_classID(classID) {}
    Zyn::Result queryInterface(const Zyn::Iid& iid, void** object) override
    {
        if (iid == Zyn::kIidClassFactory || iid == Zyn::kIidUnknown) {
            // The caller receives a reference of its own, so the count goes up before the pointer
            // is handed out. The cast picks the IClassFactory base for both IDs, since a void
            // pointer keeps no type.
            retain();
            *object = static_cast<Zyn::IClassFactory*>(this);
            return Zyn::kResultOk;
        }
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    Zyn::Result createInstance(const Zyn::UID&, const Zyn::Iid&, void** object) override
    {
        *object = nullptr;
        return Zyn::kResultClassNotFound;
    }
    void getVersion(Zyn::VersionInfo& version) override { version.name = Zyn::String("Bench"); }
    std::int32_t getNumClasses() override { return 1; }
    bool getClassDescription(Zyn::ClassInfo& info, std::int32_t index) override
    {
        if (index != 0)
            return false;
        info.classID = m_classID;
        info.category = Zyn::String("Bench");
        info.name = Zyn::String("Copy");
        return true;
    }
    bool getClassAttributes(Zyn::IAttributeList&, const Zyn::UID&, const Zyn::String&) override { return false; }

private:
    Zyn::UID m_classID;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Zyn::IClassFactory* ZynGetClassFactory()
{
    Dl_info self{};
    // Finds the path of the loaded file that holds this function, which differs from copy to copy.
    dladdr(reinterpret_cast<void*>(&ZynGetClassFactory), &self);
    // 32-bit FNV-1a over the path's bytes; unsigned arithmetic wraps as the hash needs. Only data1
    // varies between copies, so two paths with the same hash would share a class ID.
    std::uint32_t hash = 2166136261u;
    for (const char* at = self.dli_fname != nullptr ? self.dli_fname : ""; *at != '\0'; ++at)
        hash = (hash ^ static_cast<unsigned char>(*at)) * 16777619u;
    Zyn::UID classID;
    classID.data1 = hash;
    classID.data2 = 0xBE7C;
    return new Factory(classID);
}
