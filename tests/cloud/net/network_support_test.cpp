#include "cloud/net/network_support.h"

#include <gtest/gtest.h>

namespace network_support_test {

using namespace Zyn;

TEST(NetworkSupport, OneObjectAnswersItsInterfaceAndTheRoot)
{
    INetworkSupport& first = NetworkSupport::instance();
    INetworkSupport& second = NetworkSupport::instance();
    EXPECT_EQ(&first, &second);

    void* answer = nullptr;
    ASSERT_EQ(first.queryInterface(kIidNetworkSupport, &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<void*>(&first));
    first.release();
    ASSERT_EQ(first.queryInterface(kIidUnknown, &answer), kResultOk);
    EXPECT_NE(answer, nullptr);
    static_cast<IUnknown*>(answer)->release();
    answer = &first;
    EXPECT_EQ(first.queryInterface(iidFromText("{00000000-0000-0000-0000-000000000001}"), &answer), kResultNoInterface);
    EXPECT_EQ(answer, nullptr);
}

}  // namespace network_support_test
