#pragma once
// Zyn::ServerProduct: the service's description of one product or extension,
// ten opaque texts that are copied, saved and restored as they are. One
// thread at a time per object.

#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

class ServerProduct final : public Object {
public:
    // In stored order.
    enum class Field {
        productType,
        identifier,
        featureSet,
        version,
        title,
        extensionType,
        policy,
        manifest,
        shortDescription,
        description
    };
    static constexpr int kFieldCount = 10;
    static const char* attributeName(Field field);

    ServerProduct() = default;
    ServerProduct(const ServerProduct& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // A copy of all ten texts.
    Object* clone() const override;
    // Each text from the attribute of its name (missing: empty); always true.
    bool load(Storage& storage) override;
    // The ten texts, empty ones too; always true.
    bool save(Storage& storage) const override;

    const String& field(Field which) const { return m_fields[static_cast<int>(which)]; }
    void setField(Field which, const String& value) { m_fields[static_cast<int>(which)] = value; }

private:
    String m_fields[kFieldCount];
};

Object* newServerProduct();

}  // namespace Zyn
