/*
 * Copies out either an installed test list or the IPv4 entries that getifaddrs reports. One lock
 * covers both the change of the test pointer and the copy, and it is released before the system is
 * asked.
 */
#include "platform/os/netifaces.h"

#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>

namespace os {

namespace {
std::mutex gLock;
const std::vector<NetInterface>* gTestList = nullptr;

uint32_t AddressOf(const sockaddr* a) {
    if (!a || a->sa_family != AF_INET) return 0;
    return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr;
}
} // namespace

bool GetNetInterfaces(std::vector<NetInterface>& out) {
    out.clear();
    {
        std::lock_guard<std::mutex> lock(gLock);
        if (gTestList) {
            out = *gTestList;
            return true;
        }
    }
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs gives one entry per address, so an interface with two IPv4 addresses yields
        // two results under one name.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        NetInterface n;
        n.name = i->ifa_name ? i->ifa_name : "";
        n.address = AddressOf(i->ifa_addr);
        n.netmask = AddressOf(i->ifa_netmask);
        n.up = (i->ifa_flags & IFF_UP) != 0;
        n.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        n.pointToPoint = (i->ifa_flags & IFF_POINTOPOINT) != 0;
        n.canBroadcast = (i->ifa_flags & IFF_BROADCAST) != 0;
        n.canMulticast = (i->ifa_flags & IFF_MULTICAST) != 0;
        // The broadcast address and the far end of a link share a union in ifaddrs, so one read
        // serves both.
        if (n.canBroadcast || n.pointToPoint) n.broadcast = AddressOf(i->ifa_ifu.ifu_broadaddr);
        out.push_back(n);
    }
    ::freeifaddrs(list);
    return true;
}

void SetTestNetInterfaces(const std::vector<NetInterface>* list) {
    std::lock_guard<std::mutex> lock(gLock);
    gTestList = list;
}

} // namespace os
