#pragma once
// Host names to IPv4 addresses and back, through the system's resolver or a table
// that tests put in its place (unknown names then fail at once, so no test waits on a
// name server).

#include <cstdint>
#include <map>
#include <string>

namespace os {

// The first IPv4 address of the name, in network byte order; false when none.
bool ResolveHostName(const char* name, uint32_t& address);
// The name of the address (network byte order); false when none is known.
bool ResolveAddressName(uint32_t address, std::string& name);

// Tests: names (compared exactly) and their addresses in network byte order; null
// puts the system's resolver back. The table must outlive its use.
void SetTestResolver(const std::map<std::string, uint32_t>* table);

} // namespace os
