#pragma once
// Zyn::SqliteEngine: the SQL engine class of the platform, over SQLite. A
// database file is untrusted: one that is not a database, or fails the
// quick integrity check, does not open and stays as it was; its schema may
// not call functions outside the engine's own.

#include "cloud/base/object.h"
#include "cloud/plugins/sql_engine.h"

namespace Zyn {

class SqliteEngine final : public Object, public ISqlEngine {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    ISqlConnection* open(const IUrl& location) override;
};

Object* newSqliteEngine();

}  // namespace Zyn
