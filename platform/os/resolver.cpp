/*
 * Answers name and address lookups from the test table while one is installed, otherwise from the
 * system. The table is searched under the lock, but the system is asked after its release, so a
 * slow name server does not hold up other threads.
 */
#include "platform/os/resolver.h"

#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace os {

namespace {
std::mutex gResolverLock;
const std::map<std::string, uint32_t>* gTable = nullptr;
} // namespace

bool ResolveHostName(const char* name, uint32_t& address) {
    if (!name || !*name) return false;
    {
        std::lock_guard<std::mutex> lock(gResolverLock);
        if (gTable) {
            auto it = gTable->find(name);
            if (it == gTable->end()) return false;
            address = it->second;
            return true;
        }
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return false;
    bool found = false;
    for (addrinfo* i = result; i; i = i->ai_next) {
        if (i->ai_family != AF_INET || !i->ai_addr) continue;
        address = reinterpret_cast<const sockaddr_in*>(i->ai_addr)->sin_addr.s_addr;
        found = true;
        break;
    }
    ::freeaddrinfo(result);
    return found;
}

bool ResolveAddressName(uint32_t address, std::string& name) {
    {
        std::lock_guard<std::mutex> lock(gResolverLock);
        if (gTable) {
            // The map is walked in key order, so when two names share an address the
            // alphabetically first one wins.
            for (const auto& [key, value] : *gTable) {
                if (value == address) {
                    name = key;
                    return true;
                }
            }
            return false;
        }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail instead of coming back as dotted digits.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof(a), host, sizeof(host), nullptr, 0,
                      NI_NAMEREQD) != 0)
        return false;
    name = host;
    return true;
}

void SetTestResolver(const std::map<std::string, uint32_t>* table) {
    std::lock_guard<std::mutex> lock(gResolverLock);
    gTable = table;
}

} // namespace os
