/*
 * Exercises the Winsock-style socket layer over real loopback sockets, and the worker that runs
 * queued IoWork objects. Socket calls report failure by returning SOCKET_ERROR, and the reason is
 * then read with WSAGetLastError before another call can replace it. The start-up count, the
 * loopback guard and its refusal counter are state shared by the process, so the tests compare
 * against a value read beforehand and switch the guard off again.
 */
#include "platform/os/sockets.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

#include "platform/os/ioworker.h"

namespace {

TEST(SocketsTest, StartUpCountsOnlyVersionTwoTwo) {
    const int before = os::GetWSAStartupCount();
    os::WSAData data;
    EXPECT_EQ(os::WSAVERNOTSUPPORTED, os::WSAStartup(os::MakeWord(1, 1), &data));
    EXPECT_EQ(before, os::GetWSAStartupCount());
    ASSERT_EQ(0, os::WSAStartup(os::MakeWord(2, 2), &data));
    EXPECT_EQ(os::MakeWord(2, 2), data.version);
    EXPECT_EQ(before + 1, os::GetWSAStartupCount());
    EXPECT_EQ(0, os::WSACleanup());
    EXPECT_EQ(before, os::GetWSAStartupCount());
    // An extra cleanup is tried only if nobody held a start-up before this test; otherwise it
    // would give back somebody else's.
    if (before == 0) {
        EXPECT_EQ(os::SOCKET_ERROR, os::WSACleanup());
        EXPECT_EQ(os::WSANOTINITIALISED, os::WSAGetLastError());
    }
}

TEST(SocketsTest, SystemErrorsReadAsWinsockNumbers) {
    struct Case {
        int error, winsock;
    } cases[] = {{EWOULDBLOCK, 10035},
                 {EAGAIN, 10035},
                 {EINPROGRESS, 10035},
                 {EMSGSIZE, 10040},
                 {EADDRINUSE, 10048},
                 {ETIMEDOUT, 10060},
                 {ECONNREFUSED, 10061},
                 {ECONNRESET, 10054},
                 {EPIPE, 10054},
                 {ENOTSOCK, 10038},
                 {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.winsock, os::TranslateErrno(c.error)) << c.error;
}

TEST(SocketsTest, DatagramsLongerThanTheBufferAreTooLong) {
    const os::SOCKET a = os::socket(AF_INET, SOCK_DGRAM, 0);
    const os::SOCKET b = os::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0, so the system picks a free one; getsockname writes it into at, which
    // sendto then uses as the destination.
    ASSERT_EQ(0, os::bind(a, reinterpret_cast<sockaddr*>(&at), sizeof(at)));
    ASSERT_TRUE(os::getsockname(a, &at));
    ASSERT_EQ(5, os::sendto(b, "hello", 5, &at));
    char small[3];
    sockaddr_in from{};
    int ready = 0;
    ASSERT_EQ(1, os::SelectOne(a, true, false, false, 2000000, ready));
    EXPECT_EQ(1, ready);
    // Five bytes meet a buffer of three: the call fails, yet the start of the datagram is in the
    // buffer. The rest is dropped, not kept for the next read.
    EXPECT_EQ(os::SOCKET_ERROR, os::recvfrom(a, small, sizeof(small), &from));
    EXPECT_EQ(os::WSAEMSGSIZE, os::WSAGetLastError());
    EXPECT_EQ('h', small[0]);
    // Nothing left: a non-blocking read would block.
    ASSERT_EQ(0, os::SetNonBlocking(a, true));
    EXPECT_EQ(os::SOCKET_ERROR, os::recvfrom(a, small, sizeof(small), &from));
    EXPECT_EQ(os::WSAEWOULDBLOCK, os::WSAGetLastError());
    os::closesocket(a);
    os::closesocket(b);
}

TEST(SocketsTest, TheLoopbackGuardRefusesOtherDestinations) {
    os::SetLoopbackOnly(true);
    os::LockSocketTestHooks();
    const int before = os::GetSocketTestHooks().guardRefusals;
    os::UnlockSocketTestHooks();
    const os::SOCKET s = os::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = inet_addr("192.0.2.1");
    EXPECT_EQ(os::SOCKET_ERROR, os::sendto(s, "x", 1, &to));
    EXPECT_EQ(os::WSAENETUNREACH, os::WSAGetLastError());
    const os::SOCKET t = os::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(os::SOCKET_ERROR, os::connect(t, &to));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Loopback still passes under the guard and is not counted, so only the sendto and the connect
    // above make up the before + 2.
    EXPECT_EQ(1, os::sendto(s, "x", 1, &to));
    os::SetLoopbackOnly(false);
    os::LockSocketTestHooks();
    EXPECT_EQ(before + 2, os::GetSocketTestHooks().guardRefusals);
    os::UnlockSocketTestHooks();
    os::closesocket(s);
    os::closesocket(t);
}

// Appends its number to a vector owned by the test. The append takes no lock, so the test may read
// the vector only after Stop.
struct Step final : os::IoWork {
    Step(std::vector<int>& o, int v) : order(o), value(v) {}
    void RunWork() override { order.push_back(value); }
    std::vector<int>& order;
    int value;
};

TEST(IoWorkerTest, WorkRunsInQueueOrderAndQueuedWorkRunsBeforeTheStop) {
    os::IoWorker worker;
    std::vector<int> order;
    std::vector<Step> steps;
    // The worker is handed pointers into this vector, so it must not grow once posting begins.
    steps.reserve(100);
    for (int i = 0; i < 100; ++i) steps.emplace_back(order, i);
    // Work is refused while the worker is not running.
    EXPECT_FALSE(worker.Post(&steps[0]));
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());
    for (Step& s : steps) ASSERT_TRUE(worker.Post(&s));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    ASSERT_EQ(100u, order.size());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(i, order[size_t(i)]);
    // It can run again.
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Post(&steps[0]));
    worker.Stop();
    EXPECT_EQ(101u, order.size());
}

} // namespace
