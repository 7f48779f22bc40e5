#include "net/netsocket.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "net/messagebuffer.h"
#include "net/netaddress.h"
#include "platform/os/sockets.h"
#include "support/net/nettestutil.h"

namespace {

NetAddress LoopbackAt(int port) {
    NetAddress a("127.0.0.1");
    a.SetPort(port);
    return a;
}

TEST(NetSocketTest, UnknownKindIsRefusedWithItsNumber) {
    NetSocket s;
    EXPECT_FALSE(s.Create(3));
    EXPECT_EQ("NetSocket::Create socket with type 3 returned INVALID_SOCKET", nettest::LastLine());
    EXPECT_EQ(-1, s.GetHandle());
    EXPECT_TRUE(s.Create(NetSocket::kUdp));
    EXPECT_EQ(NetSocket::kUdp, s.GetKind());
}

TEST(NetSocketTest, BindingAPortInUseNamesTheWinsockError) {
    NetSocket a, b;
    ASSERT_TRUE(a.Create(NetSocket::kTcp));
    ASSERT_TRUE(a.Bind(LoopbackAt(0)));
    ASSERT_TRUE(a.Listen());
    ASSERT_TRUE(b.Create(NetSocket::kTcp));
    EXPECT_FALSE(b.Bind(LoopbackAt(a.GetLocalPort())));
    EXPECT_EQ("NetSocket::Bind - bind returned INVALID_SOCKET errorcode: 10048", nettest::LastLine());
}

TEST(NetSocketTest, WaitingConnectReportsRefusalAndTimeOut) {
    NetSocket s;
    ASSERT_TRUE(s.Create(NetSocket::kTcp));
    ASSERT_TRUE(s.SetBlocking(false));
    EXPECT_FALSE(s.Connect(LoopbackAt(nettest::ClosedPort()), true, 2));
    EXPECT_EQ("!NetSocket::Connect(): socket error set, error = 10061", nettest::LastLine());

    nettest::RawListener listener;
    NetSocket t;
    ASSERT_TRUE(t.Create(NetSocket::kTcp));
    ASSERT_TRUE(t.SetBlocking(false));
    os::LockSocketTestHooks();
    os::GetSocketTestHooks().nextSelectAnswer = 0;
    os::UnlockSocketTestHooks();
    EXPECT_FALSE(t.Connect(LoopbackAt(listener.Port()), true, 2));
    EXPECT_EQ("!NetSocket::Connect(): time out", nettest::LastLine());

    // Without the wait the connect counts as done at once.
    NetSocket u;
    ASSERT_TRUE(u.Create(NetSocket::kTcp));
    ASSERT_TRUE(u.SetBlocking(false));
    GetConsole()->Print("marker");
    EXPECT_TRUE(u.Connect(LoopbackAt(listener.Port()), false, 0));
    EXPECT_EQ("marker", nettest::LastLine());
    nettest::RawPeer accepted = listener.Accept();
    EXPECT_GE(accepted.Fd(), 0);
}

TEST(NetSocketTest, StreamSendReceiveAcceptAndPoll) {
    NetSocket server;
    ASSERT_TRUE(server.Create(NetSocket::kTcp));
    ASSERT_TRUE(server.SetReuseAddress(true));
    ASSERT_TRUE(server.Bind(LoopbackAt(0)));
    ASSERT_TRUE(server.Listen());
    EXPECT_EQ(0, server.Poll(0));

    NetSocket client;
    ASSERT_TRUE(client.Create(NetSocket::kTcp));
    ASSERT_TRUE(client.Connect(LoopbackAt(server.GetLocalPort()), true, 2));
    EXPECT_EQ(NetSocket::kReadable, server.Poll(1000000) & NetSocket::kReadable);
    NetSocket peer;
    NetAddress from;
    ASSERT_TRUE(server.Accept(peer, from));
    EXPECT_STREQ("127.0.0.1", from.ToText());
    EXPECT_EQ(NetSocket::kTcp, peer.GetKind());
    EXPECT_EQ(NetSocket::kWritable, client.Poll(0));

    NetMessageBuffer out;
    out.AppendString("hello");
    ASSERT_TRUE(client.Send(out));
    ASSERT_TRUE(nettest::WaitUntil([&] { return (peer.Poll(0) & NetSocket::kReadable) != 0; }));
    NetMessageBuffer in(64);
    ASSERT_TRUE(peer.Receive(in));
    std::string text;
    EXPECT_TRUE(in.ReadString(text, 16));
    EXPECT_EQ("hello", text);

    // A would-block send is a success with nothing sent.
    ASSERT_TRUE(client.SetBlocking(false));
    std::vector<uint8_t> big(1 << 20, 0x55);
    size_t sent = 1;
    bool wouldBlock = false;
    for (int i = 0; i < 256 && !wouldBlock; ++i)
        ASSERT_TRUE(client.Send(big.data(), big.size(), sent, wouldBlock));
    EXPECT_TRUE(wouldBlock);
    EXPECT_EQ(0u, sent);
    EXPECT_TRUE(client.Send(big.data(), big.size(), sent));
    EXPECT_EQ(0u, sent);

    // The peer closes: a receive answers 0 bytes.
    client.Close();
    NetMessageBuffer rest(1 << 16);
    ASSERT_TRUE(nettest::WaitUntil([&] {
        peer.SetBlocking(false);
        return peer.Receive(rest) && rest.GetLength() == 0;
    }));
}

TEST(NetSocketTest, DatagramsAndTheirSilentFailures) {
    NetSocket a, b;
    ASSERT_TRUE(a.Create(NetSocket::kUdp));
    ASSERT_TRUE(a.Bind(LoopbackAt(0)));
    ASSERT_TRUE(a.SetBlocking(false));
    ASSERT_TRUE(b.Create(NetSocket::kUdp));
    ASSERT_TRUE(b.Bind(LoopbackAt(0)));

    NetAddress from;
    char data[8];
    GetConsole()->Print("marker");
    EXPECT_EQ(-1, a.ReceiveFrom(from, data, sizeof(data))); // would block
    ASSERT_TRUE(b.SendTo(LoopbackAt(a.GetLocalPort()), "0123456789", 10));
    ASSERT_TRUE(nettest::WaitUntil([&] { return (a.Poll(0) & NetSocket::kReadable) != 0; }));
    EXPECT_EQ(-1, a.ReceiveFrom(from, data, sizeof(data))); // longer than the buffer
    ASSERT_TRUE(b.SendTo(LoopbackAt(a.GetLocalPort()), "abc", 3));
    ASSERT_TRUE(nettest::WaitUntil([&] { return (a.Poll(0) & NetSocket::kReadable) != 0; }));
    EXPECT_EQ(3, a.ReceiveFrom(from, data, sizeof(data)));
    EXPECT_EQ(b.GetLocalPort(), from.GetPort());
    EXPECT_EQ("marker", nettest::LastLine());

    NetMessageBuffer m;
    EXPECT_FALSE(a.ReceiveFrom(from, m));
}

TEST(NetSocketTest, SendToFailureNamesErrorAndAddress) {
    NetSocket a;
    ASSERT_TRUE(a.Create(NetSocket::kUdp));
    // The loopback guard refuses the destination before anything leaves the machine.
    os::SetLoopbackOnly(true);
    const bool sent = a.SendTo(NetAddress("10.20.30.40:9"), "x", 1);
    os::SetLoopbackOnly(false);
    EXPECT_FALSE(sent);
    EXPECT_EQ("NetSocket::SendTo(): socket error 0x00002743 sending to 10.20.30.40:9", nettest::LastLine());
}

} // namespace
