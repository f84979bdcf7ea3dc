#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Zyn;

TEST(CloudIid, ReadsTheRegistryFormInGuidByteOrder)
{
    constexpr Iid iid = iidFromText("{96314A11-726A-4D00-82A9-E710C7DFF928}");
    const unsigned char bytes[16] = {0x11, 0x4A, 0x31, 0x96, 0x6A, 0x72, 0x00, 0x4D,
                                     0x82, 0xA9, 0xE7, 0x10, 0xC7, 0xDF, 0xF9, 0x28};
    std::uint64_t words[2];
    std::memcpy(words, bytes, sizeof(words));
    EXPECT_EQ(iid.low, words[0]);
    EXPECT_EQ(iid.high, words[1]);
    EXPECT_NE(kIidSubject, kIidObserver);
    EXPECT_EQ(kIidUnknown, iidFromText("{00000000-0000-0000-c000-000000000046}"));
}

TEST(CloudObject, QueryInterfaceAnswersTheStandardInterfacesAndCountsAllButTheIdentityCast)
{
    struct Case {
        const char* name;
        Iid iid;
        int countChange;
    };
    const Case cases[] = {
        {"IObjectIdentity", kIidObjectIdentity, 0}, {"ISubject", kIidSubject, 1}, {"IObserver", kIidObserver, 1},
        {"IScriptObject", kIidScriptObject, 1},     {"IUnknown", kIidUnknown, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = new Object;
        void* answer = nullptr;
        EXPECT_EQ(object->queryInterface(c.iid, &answer), kResultOk);
        EXPECT_NE(answer, nullptr);
        EXPECT_EQ(object->referenceCount(), 1 + c.countChange);
        if (c.countChange == 1)
            static_cast<IUnknown*>(answer)->release();
        EXPECT_EQ(object->release(), 0u);
    }
}

TEST(CloudObject, UnknownInterfaceIsTheSubjectAndAnUnknownIidAnswersNull)
{
    Object* object = new Object;
    void* unknown = nullptr;
    void* subject = nullptr;
    ASSERT_EQ(object->queryInterface(kIidUnknown, &unknown), kResultOk);
    ASSERT_EQ(object->queryInterface(kIidSubject, &subject), kResultOk);
    EXPECT_EQ(static_cast<IUnknown*>(unknown), static_cast<IUnknown*>(static_cast<ISubject*>(object)));
    EXPECT_EQ(static_cast<ISubject*>(subject), static_cast<ISubject*>(object));

    void* other = &unknown;
    EXPECT_EQ(object->queryInterface(iidFromText("{01234567-89AB-CDEF-0123-456789ABCDEF}"), &other),
              static_cast<Result>(0x80004002u));
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(object->referenceCount(), 3);
    object->release();
    object->release();
    EXPECT_EQ(object->release(), 0u);
}

// An implementation of another module: it answers IObjectIdentity with an
// identity that only knows its own key.
class ForeignIdentity final : public Unknown, public IObjectIdentity {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid == kIidObjectIdentity) {
            *object = static_cast<IObjectIdentity*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    Object* getObject(const void*) override { return nullptr; }
};

TEST(CloudObject, IdentityCastAnswersOnlyForTheFrameworkKey)
{
    Object object;
    const ObjectKey otherKey;
    EXPECT_EQ(object.getObject(&kObjectKey), &object);
    EXPECT_EQ(object.getObject(&otherKey), nullptr);
    EXPECT_EQ(object.getObject(nullptr), nullptr);
    EXPECT_EQ(objectFrom(object.asObserver()), &object);
    EXPECT_EQ(objectFrom(nullptr), nullptr);

    auto* foreign = new ForeignIdentity;
    EXPECT_EQ(objectFrom(static_cast<IObjectIdentity*>(foreign)), nullptr);
    foreign->release();
}

// Retains and releases itself once in its destructor, as destructors that
// hand the object to helpers do.
class SelfReleasingObject final : public Object {
public:
    explicit SelfReleasingObject(std::vector<std::int32_t>& countsSeen) : m_countsSeen(countsSeen) {}
    ~SelfReleasingObject() override
    {
        m_countsSeen.push_back(referenceCount());
        retain();
        release();
        m_countsSeen.push_back(referenceCount());
    }

private:
    std::vector<std::int32_t>& m_countsSeen;
};

TEST(CloudObject, RetainAndReleaseInTheDestructorFreeTheObjectOnce)
{
    std::vector<std::int32_t> countsSeen;
    auto* object = new SelfReleasingObject(countsSeen);
    EXPECT_EQ(object->retain(), 2u);
    EXPECT_EQ(object->release(), 1u);
    EXPECT_EQ(object->release(), 0u);
    // One destruction, which saw the guard value before and after its own pair.
    EXPECT_EQ(countsSeen, (std::vector<std::int32_t>{0x7FFF, 0x7FFF}));
}

TEST(CloudObject, HashesByAddressAndOrdersByAddress)
{
    Object first;
    Object second;
    EXPECT_EQ(first.getHashCode(0), 0u);
    EXPECT_LT(first.getHashCode(7), 7u);
    const auto address = reinterpret_cast<std::uintptr_t>(&first);
    EXPECT_EQ(first.getHashCode(512), static_cast<std::uint32_t>((address >> 6) & 0x1FFFFFF) % 512);

    Object* lower = &first < &second ? &first : &second;
    Object* higher = lower == &first ? &second : &first;
    EXPECT_EQ(higher->compare(*lower), 1);
    EXPECT_EQ(lower->compare(*higher), -1);
    EXPECT_EQ(first.compare(first), 0);
    EXPECT_EQ(compareObjects(lower, higher), -1);
    EXPECT_EQ(compareObjects(higher, lower), 1);
    EXPECT_TRUE(first.equals(first));
    EXPECT_FALSE(first.equals(second));
}

class NameList final : public IPropertyNameReceiver {
public:
    void addName(const char* name) override { names.emplace_back(name); }
    std::vector<std::string> names;
};

const ScriptMember kCountProperty[] = {{"count", nullptr, nullptr}, {"first", nullptr, "Object"}, {}};
const ScriptMember kSizeProperty[] = {{"size", nullptr, nullptr}, {}};

Object* newPlainForTest()
{
    return newPlainObject();
}

MetaClass gParentClass(&Object::metaClass(), &newPlainForTest, "TestContainer", nullptr);
MetaClass gChildClass(&gParentClass, nullptr, "TestList", nullptr);
MetaClass gBareClass(&Object::metaClass(), &newPlainForTest, "TestBare", nullptr);

template <const MetaClass& kMetaClass>
class ClassedObject final : public Object {
public:
    const MetaClass& getMetaClass() const override { return kMetaClass; }
};

TEST(CloudObject, PropertyNamesWalkTheClassChainAndAnswerFalseWithoutTables)
{
    gParentClass.propertyTable = kCountProperty;
    gChildClass.propertyTable = kSizeProperty;

    NameList none;
    ClassedObject<gBareClass> bare;
    EXPECT_FALSE(bare.getPropertyNames(none));
    EXPECT_TRUE(none.names.empty());
    Object plain;
    EXPECT_FALSE(plain.getPropertyNames(none));

    NameList names;
    ClassedObject<gChildClass> child;
    EXPECT_TRUE(child.getPropertyNames(names));
    EXPECT_EQ(names.names, (std::vector<std::string>{"size", "count", "first"}));
}

TEST(CloudObject, CastsAlongTheParentChain)
{
    ClassedObject<gChildClass> child;
    EXPECT_TRUE(child.isClass(gChildClass));
    EXPECT_FALSE(child.isClass(gParentClass));
    EXPECT_TRUE(child.canCast(gParentClass));
    EXPECT_TRUE(child.canCast(Object::metaClass()));
    EXPECT_FALSE(child.canCast(gBareClass));
    EXPECT_EQ(child.getTypeInfo(), &gChildClass);

    Object* copy = child.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isClass(Object::metaClass()));
    copy->release();
}

TEST(CloudObject, DeferredSignalWithoutObserversReleasesTheMessage)
{
    Object object;
    auto* message = new Message("changed");
    message->retain();
    object.deferSignal(message);
    EXPECT_EQ(message->referenceCount(), 1);
    EXPECT_TRUE(message->matches("changed"));
    EXPECT_FALSE(message->matches("Changed"));
    message->release();
}

TEST(CloudString, EndsWithComparesTheTailInEitherCase)
{
    const String text("Score.XML");
    struct Case {
        const char* tail;
        bool exactCase;
        bool expected;
    };
    const Case cases[] = {
        {".XML", true, true},   {".xml", true, false},     {".xml", false, true},
        {"Score", true, false}, {"Score.XML", true, true}, {"LongerScore.XML", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(text.endsWith(String(c.tail), c.exactCase), c.expected);
    }
    // A tail that occurs earlier too: the search runs from the end.
    EXPECT_TRUE(String("abab").endsWith(String("ab"), true));
}

TEST(CloudString, LineEndTextsAreSharedPerFormat)
{
    EXPECT_EQ(getLineEndText(kLineEndCrLf).view(), u"\r\n");
    EXPECT_EQ(getLineEndText(kLineEndCr).view(), u"\r");
    EXPECT_EQ(getLineEndText(kLineEndLf).view(), u"\n");
    EXPECT_EQ(getLineEndText(kLineEndNone).view(), u"\n");
    EXPECT_EQ(getLineEndText(42).view(), u"\n");
    EXPECT_EQ(getLineEndText(kLineEndCrLf).text(), getLineEndText(kLineEndCrLf).text());
}

}  // namespace
