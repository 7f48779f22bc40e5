/*
 * Checks an address made of four bytes, a port and a class, built from text, from a socket address
 * or by assignment. Text that is not four dotted byte values goes to the resolver, which the
 * fixture replaces with a table holding one name. A text that cannot be resolved leaves an address
 * that is invalid, all zero and without a port, so validity has to be asked for separately from
 * IsAny.
 */
#include "net/netaddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>

#include "platform/os/resolver.h"

namespace {

// Every name lookup in these tests goes to a fixed table, never to a name server.
class NetAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // inet_addr gives the address in network byte order, and that is how the table holds it.
        mTable = {{"host.test", inet_addr("10.9.8.7")}};
        os::SetTestResolver(&mTable);
    }
    // The resolver was given the address of a member of this fixture, so it is unset before the
    // member goes away.
    void TearDown() override { os::SetTestResolver(nullptr); }
    std::map<std::string, uint32_t> mTable;
};

TEST_F(NetAddressTest, ParsesDottedAddressesWithPortsAndClasses) {
    struct Case {
        const char* text;
        uint8_t bytes[4];
        int port;
        int addressClass;
    } cases[] = {
        {"10.1.2.3:8080", {10, 1, 2, 3}, 8080, 1}, {"192.168.0.1", {192, 168, 0, 1}, 0, 3},
        {"224.0.0.1", {224, 0, 0, 1}, 0, 4},       {"240.0.0.1", {240, 0, 0, 1}, 0, 0},
        {"128.0.0.1", {128, 0, 0, 1}, 0, 2},       {"127.255.255.255", {127, 255, 255, 255}, 0, 1},
        {"host.test:99", {10, 9, 8, 7}, 99, 1},
    };
    for (const Case& c : cases) {
        NetAddress a(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(a.IsValid());
        // GetBytes follows the dotted order whatever the machine's byte order, so a plain memory
        // comparison works.
        EXPECT_EQ(0, std::memcmp(a.GetBytes(), c.bytes, 4));
        EXPECT_EQ(c.port, a.GetPort());
        EXPECT_EQ(c.addressClass, a.GetClass());
    }
}

TEST_F(NetAddressTest, UnknownNamesAndBadNumbersClearTheAddress) {
    // 300 is no byte, so the text goes to the resolver, which does not know it.
    for (const char* text : {"300.1.1.1:80", "nowhere.test:5", "1.2.3", "1.2.3.4.5", ""}) {
        NetAddress a(text);
        SCOPED_TRACE(text);
        EXPECT_FALSE(a.IsValid());
        EXPECT_TRUE(a.IsAny());
        EXPECT_EQ(0, a.GetPort());
    }
}

TEST_F(NetAddressTest, DefaultIsAnyValidClassZero) {
    NetAddress a;
    // The default address is all zero like a failed one, and only IsValid tells them apart.
    EXPECT_TRUE(a.IsValid());
    EXPECT_TRUE(a.IsAny());
    EXPECT_EQ(0, a.GetPort());
    EXPECT_EQ(0, a.GetClass());
    EXPECT_STREQ("0.0.0.0", a.ToText());
}

TEST_F(NetAddressTest, TextFormsAndSocketAddress) {
    NetAddress a("10.1.2.3:8080");
    EXPECT_STREQ("10.1.2.3", a.ToText());
    EXPECT_STREQ("10.1.2.3:8080", a.ToTextWithPort());
    sockaddr_in s;
    a.ToSocketAddress(s);
    // The port is stored in network byte order: 8080 is 0x1F90, so the byte 0x1F comes first in
    // memory.
    EXPECT_EQ(htons(8080), s.sin_port);
    EXPECT_EQ(inet_addr("10.1.2.3"), s.sin_addr.s_addr);
    NetAddress back(s);
    EXPECT_STREQ("10.1.2.3:8080", back.ToTextWithPort());
    // The socket address carries no class, so this one is worked out again from the first byte.
    EXPECT_EQ(1, back.GetClass());
}

TEST_F(NetAddressTest, SameHostIgnoresPortsAndAssignmentRecomputesClass) {
    NetAddress a("10.1.2.3:1"), b("10.1.2.3:2"), c("10.1.2.4:1");
    EXPECT_TRUE(a.SameHost(b));
    EXPECT_FALSE(a.SameHost(c));
    // The target starts out invalid, so the assignment has to bring validity, class and port with
    // it, not just the four bytes.
    NetAddress d("nowhere.test");
    ASSERT_FALSE(d.IsValid());
    d = NetAddress("192.168.1.1:7");
    EXPECT_TRUE(d.IsValid());
    EXPECT_EQ(3, d.GetClass());
    EXPECT_EQ(7, d.GetPort());
}

TEST_F(NetAddressTest, ReverseLookupAnswersTheNameOrTheDottedForm) {
    std::string name;
    EXPECT_TRUE(NetAddress("10.9.8.7").ReverseLookup(name));
    EXPECT_EQ("host.test", name);
    // An unknown address answers false but still fills the text with the dotted form, replacing
    // the name left from the call above, so the caller has something to print either way.
    EXPECT_FALSE(NetAddress("10.9.8.6").ReverseLookup(name));
    EXPECT_EQ("10.9.8.6", name);
}

} // namespace
