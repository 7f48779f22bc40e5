#pragma once
// The machine's network interfaces as the system lists them, with a list that tests
// put in its place.

#include <cstdint>
#include <string>
#include <vector>

namespace os {

struct NetInterface {
    std::string name;
    // IPv4 addresses in network byte order.
    uint32_t address = 0;
    uint32_t netmask = 0;
    // The broadcast address, or the far end of a point-to-point link; 0 when none.
    uint32_t broadcast = 0;
    bool up = false;
    bool loopback = false;
    bool pointToPoint = false;
    bool canBroadcast = false;
    bool canMulticast = false;
};

// The IPv4 interfaces in the system's order; false when the system cannot list them.
bool GetNetInterfaces(std::vector<NetInterface>& out);
// Tests: answer this list instead of the system's (null: the system again). The list
// must outlive its use.
void SetTestNetInterfaces(const std::vector<NetInterface>* list);

} // namespace os
