/*
 * Starts and stops the network layer on made-up lists of network interfaces and reads the outcome
 * from console variables. NetInit looks for a device, and writes its address, netmask, broadcast
 * address and abilities to the net_ variables. NetDestroy has to come between two starts, and the
 * fixture calls it after each test as well. The tests share the variables, the console and the
 * count of socket layer starts with the rest of the process, so they compare with a value taken
 * before or with the registered default.
 */
#include "net/netinit.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <vector>

#include "platform/os/netifaces.h"
#include "platform/os/sockets.h"
#include "re_dodeziz/variable.h"
#include "support/net/nettestutil.h"

namespace {

os::NetInterface Interface(const char* name, const char* address, bool up, bool loopback, bool ppp = false,
                           const char* broadcast = nullptr) {
    os::NetInterface i;
    i.name = name;
    i.address = inet_addr(address);
    i.netmask = inet_addr(loopback ? "255.0.0.0" : "255.255.254.0");
    i.broadcast = broadcast ? inet_addr(broadcast) : 0;
    i.up = up;
    i.loopback = loopback;
    i.pointToPoint = ppp;
    // On a point-to-point link the broadcast field holds the far end, so having a value there does
    // not mean that the device can broadcast.
    i.canBroadcast = broadcast != nullptr && !ppp;
    i.canMulticast = !loopback;
    return i;
}

std::string Var(const char* name) {
    // The result of Find is used without a test for null, so this is for names that are known to
    // be registered.
    return GetVariableManager()->Find(name)->GetString().GetText();
}

class NetInitTest : public ::testing::Test {
protected:
    void TearDown() override {
        NetDestroy();
        os::SetTestNetInterfaces(nullptr);
    }
    bool InitWith(const std::vector<os::NetInterface>& list) {
        // Callers pass temporary lists while the system layer gets a pointer, so the list is
        // copied into the fixture, where it lives until TearDown has unset it.
        mList = list;
        os::SetTestNetInterfaces(&mList);
        return NetInit();
    }
    std::vector<os::NetInterface> mList;
};

TEST_F(NetInitTest, ChoosesTheDeviceByUpPointToPointAndLoopback) {
    const auto lo = Interface("lo", "127.0.0.1", true, true);
    const auto eth = Interface("eth0", "192.168.4.20", true, false, false, "192.168.5.255");
    const auto ethDown = Interface("eth0", "192.168.4.20", false, false, false, "192.168.5.255");
    const auto ppp = Interface("ppp0", "10.64.0.2", true, false, true, "10.64.0.1");
    struct Case {
        std::vector<os::NetInterface> list;
        const char* ip;
    } cases[] = {
        {{lo}, "127.0.0.1"},
        {{lo, eth}, "192.168.4.20"},
        {{lo, ppp, eth}, "10.64.0.2"},
        {{ethDown, lo}, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        // A start needs a stopped network, so each round ends the one before it. On the first
        // round nothing is running and the call has no effect.
        NetDestroy();
        ASSERT_TRUE(InitWith(c.list));
        EXPECT_EQ(c.ip, Var("net_localip"));
    }
    // The point-to-point link's far end stands in the broadcast variable, as the
    // system reports it.
    NetDestroy();
    ASSERT_TRUE(InitWith({lo, ppp, eth}));
    EXPECT_EQ("10.64.0.1", Var("net_devicebcastaddr"));
    EXPECT_TRUE(GetVariableManager()->Find("net_deviceppp")->GetBool());
    EXPECT_FALSE(GetVariableManager()->Find("net_devicebcastsupp")->GetBool());

    NetDestroy();
    ASSERT_TRUE(InitWith({lo, eth}));
    EXPECT_EQ("255.255.254.0", Var("net_devicenetmask"));
    EXPECT_EQ("192.168.5.255", Var("net_devicebcastaddr"));
    EXPECT_FALSE(GetVariableManager()->Find("net_deviceppp")->GetBool());
    EXPECT_TRUE(GetVariableManager()->Find("net_devicebcastsupp")->GetBool());
    EXPECT_TRUE(GetVariableManager()->Find("net_devicemcastsupp")->GetBool());

    // A device without a broadcast address: everyone.
    NetDestroy();
    ASSERT_TRUE(InitWith({lo}));
    EXPECT_EQ("255.255.255.255", Var("net_devicebcastaddr"));
}

TEST_F(NetInitTest, NoDeviceUpFailsWithTheDeviceText) {
    // The second list shows that loopback, too, must be up to serve as the last resort; being
    // present is not enough.
    for (const auto& list : {std::vector<os::NetInterface>{},
                             std::vector<os::NetInterface>{Interface("eth0", "10.0.0.2", false, false),
                                                           Interface("lo", "127.0.0.1", false, true)}}) {
        NetDestroy();
        EXPECT_FALSE(InitWith(list));
        EXPECT_EQ("?Net::DeviceManager: no suitable network device found", nettest::LastLine());
        ASSERT_NE(nullptr, Net::DeviceManager::GetInstance());
        // Detected means that the search has run, not that it found something. The manager exists
        // after a failed start too, and the NetDestroy in the next round or in TearDown ends it.
        EXPECT_TRUE(Net::DeviceManager::GetInstance()->IsDetected());
    }
}

TEST_F(NetInitTest, StartAndDestroyPrintAndBalanceTheSocketLayer) {
    // The count belongs to the process, so the test looks at the difference: one more after the
    // start and back to the old number after the end.
    const int before = os::GetWSAStartupCount();
    ASSERT_TRUE(InitWith({Interface("lo", "127.0.0.1", true, true)}));
    EXPECT_EQ(before + 1, os::GetWSAStartupCount());
    EXPECT_FALSE(Var("net_localhostname").empty());
    NetDestroy();
    EXPECT_EQ("Destroy Network...", nettest::LastLine());
    EXPECT_EQ(before, os::GetWSAStartupCount());
    EXPECT_EQ(nullptr, Net::DeviceManager::GetInstance());
    // The marker replaces the line that the first NetDestroy printed; without it a second,
    // identical line could not be noticed.
    GetConsole()->Print("marker");
    NetDestroy(); // not started: prints nothing
    EXPECT_EQ("marker", nettest::LastLine());
}

TEST_F(NetInitTest, VariablesAreRegisteredWithTheirDefaultsAndFlags) {
    struct Case {
        const char* name;
        const char16_t* value;
        bool readOnly;
    } cases[] = {
        {"net_protocolversion", u"2", true},
        {"net_generictimeout", u"20", false},
        {"net_relaxedtimeout", u"90", false},
        {"net_localip", u"127.0.0.1", true},
        {"net_localhostname", u"localhost", true},
        {"net_devicenetmask", u"255.255.255.0", true},
        {"net_devicebcastaddr", u"255.255.255.255", true},
        {"net_devicebcastsupp", u"1", true},
        {"net_devicemcastsupp", u"1", true},
        {"net_deviceppp", u"0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BLVariable* v = GetVariableManager()->Find(c.name);
        ASSERT_NE(nullptr, v);
        // The default is compared, not the current value, since a successful start in another test
        // overwrites variables such as net_localip.
        EXPECT_EQ(std::u16string(c.value), std::u16string(v->GetDefault().GetText()));
        EXPECT_EQ(c.readOnly, v->IsReadOnly());
        EXPECT_FALSE(v->IsPersistent());
    }
}

} // namespace
