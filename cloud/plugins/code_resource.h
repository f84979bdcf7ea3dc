#pragma once
// Zyn::ICodeResource: the loaded code of a module, through which the class
// registry creates the instances of the module's classes.

#include "cloud/base/unknown.h"

namespace Zyn {

class IAttributeList;
class IClassFactory;
class IUrl;

inline constexpr Iid kIidCodeResource = iidFromText("{ABEE9E32-7E50-4BC4-8420-4D044107E7CC}");

class ICodeResource : public IUnknown {
public:
    // "Native", "Core" or "Script".
    virtual const char* getType() = 0;
    // Not retained for the caller; null when the module supplied none.
    virtual IClassFactory* getClassFactory() = 0;
    // An attribute list describing the module, or null; not retained.
    virtual IAttributeList* getMetaInfo() = 0;
    // The module's location; false when it has none.
    virtual bool getPath(IUrl& url) = 0;

protected:
    ~ICodeResource() = default;
};

}  // namespace Zyn
