// The registry's class search: the classes of one category whose name,
// vendor or sub-category the search description accepts.

#include "cloud/base/meta_class.h"
#include "cloud/base/object_list.h"
#include "cloud/io/url.h"
#include "cloud/plugins/plugin_manager.h"

#include <new>

namespace Zyn {

namespace {

// The class's "Class:Vendor" text when it has one, else its module's vendor.
String vendorOf(const ClassDescription& description)
{
    Variant value;
    if (description.getClassAttribute(value, "Class:Vendor")) {
        String text;
        value.toString(text);
        return text;
    }
    return description.getModuleVersion().getVendor();
}

bool matches(const ISearchDescription& search, const ClassDescription& description)
{
    String name;
    description.getLocalizedName(name);
    return search.matchesName(name) || search.matchesName(vendorOf(description)) ||
           search.matchesName(description.getSubCategory());
}

class ClassSearcher final : public Object, public ISearcher {
public:
    ClassSearcher(const PlugInManager& registry, ISearchDescription& description)
        : m_registry(registry), m_description(description)
    {
        m_description.retain();
    }
    ~ClassSearcher() override { m_description.release(); }
    ClassSearcher(const ClassSearcher&) = delete;
    ClassSearcher& operator=(const ClassSearcher&) = delete;

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidSearcher) {
            retain();
            *object = static_cast<ISearcher*>(this);
            return kResultOk;
        }
        return Object::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override
    {
        static MetaClass record(&Object::metaClass(), nullptr, "ClassSearcher", nullptr);
        return record;
    }

    // The progress is not asked: a category is walked at once.
    Result find(ObjectList& results, IProgressNotify*) override
    {
        const String category = m_description.getStartPoint().getPath();
        for (ClassCategory* entry : m_registry.categories()) {
            if (entry->name().compare(category) != 0)
                continue;
            for (std::int32_t i = 0; i < entry->countClasses(); ++i) {
                ClassDescription* description = entry->at(i);
                if (description == nullptr || !matches(m_description, *description))
                    continue;
                if (auto* url = new (std::nothrow) Url) {
                    description->toUrl(*url);
                    results.add(url);
                }
            }
            break;
        }
        return kResultOk;
    }

private:
    const PlugInManager& m_registry;
    ISearchDescription& m_description;
};

}  // namespace

ISearcher* PlugInManager::createClassSearcher(ISearchDescription* description)
{
    if (description == nullptr)
        return nullptr;
    auto* searcher = new (std::nothrow) ClassSearcher(*this, *description);
    return searcher;
}

Result PlugInManager::registerStubClass(const Iid& iid, const char* name, StubCreateFunction create)
{
    return StubRegistry::instance().registerStubClass(iid, name, create);
}

Result PlugInManager::unregisterStubClass(const Iid& iid)
{
    return StubRegistry::instance().unregisterStubClass(iid);
}

Result PlugInManager::createStub(const Iid& iid, IUnknown* scriptObject, void** object)
{
    return StubRegistry::instance().createStub(iid, scriptObject, object);
}

bool PlugInManager::getScanRoot(IUrl& url)
{
    const IUrl* root = scanRoot();
    if (root == nullptr)
        return false;
    url.assign(*root);
    return true;
}

}  // namespace Zyn
