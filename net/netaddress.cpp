/*
 * Turns text, socket structures and raw 32-bit values into an IPv4 address with a port, and back
 * again. Parse tries the dotted form first and asks the resolver only when that fails. The class
 * is stored, not worked out on request, so code that changes the bytes has to call UpdateClass
 * afterwards. Bytes and port stay in network order, which lets them be copied to and from socket
 * structures unconverted.
 */
#include "net/netaddress.h"

#include "platform/os/resolver.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <string>

namespace {

// Four decimal numbers 0-255 separated by dots, nothing else.
bool ReadDotted(const std::string& text, uint8_t out[4]) {
    // A failure part-way leaves the parts already read in out: "1.2.x" has written 1 and 2. Parse
    // then overwrites or clears all four bytes.
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return false;
            ++at;
        }
        int value = 0, digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at] - '0');
            // The limit of three digits keeps value from overflowing. It refuses "0001", while
            // "010" passes and reads as decimal 10.
            if (++digits > 3) return false;
            ++at;
        }
        if (digits == 0 || value > 255) return false;
        out[part] = uint8_t(value);
    }
    return at == text.size();
}

} // namespace

NetAddress::NetAddress(const sockaddr_in& address) {
    std::memcpy(mBytes, &address.sin_addr.s_addr, 4);
    mPortNet = address.sin_port;
    UpdateClass();
}

NetAddress::NetAddress(uint32_t networkAddress) {
    std::memcpy(mBytes, &networkAddress, 4);
    UpdateClass();
}

NetAddress& NetAddress::operator=(const NetAddress& other) {
    if (this == &other || (std::memcmp(mBytes, other.mBytes, 4) == 0 && mPortNet == other.mPortNet))
        return *this;
    std::memcpy(mBytes, other.mBytes, 4);
    mPortNet = other.mPortNet;
    mValid = true;
    UpdateClass();
    return *this;
}

void NetAddress::Parse(const char* text) {
    *this = NetAddress();
    mValid = true;
    // A failed parse returns before UpdateClass, so this 0 is the class it leaves behind.
    mClass = 0;
    std::memset(mBytes, 0, 4);
    mPortNet = 0;
    std::string rest = text ? text : "";
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        // Digits after the colon; a port beyond 16 bits keeps its low bits.
        unsigned long port = 0;
        // Masking to 24 bits at each step bounds the number without touching its low 16 bits, so
        // 65616 ends as port 80.
        for (size_t i = colon + 1; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i)
            port = (port * 10 + unsigned(rest[i] - '0')) & 0xFFFFFF;
        mPortNet = htons(uint16_t(port));
        rest.resize(colon);
    }
    if (!ReadDotted(rest, mBytes)) {
        uint32_t resolved = 0;
        if (!os::ResolveHostName(rest.c_str(), resolved)) {
            std::memset(mBytes, 0, 4);
            mPortNet = 0;
            mValid = false;
            return;
        }
        std::memcpy(mBytes, &resolved, 4);
    }
    UpdateClass();
    mValid = true;
}

void NetAddress::UpdateClass() {
    const int first = mBytes[0];
    if (first <= 127)
        mClass = 1;
    else if (first <= 191)
        mClass = 2;
    else if (first <= 223)
        mClass = 3;
    else if (first <= 239)
        mClass = 4;
    else
        mClass = 0;
}

const char* NetAddress::ToText() const {
    // Each thread has its own buffer, so threads do not overwrite each other's text. Text() copies
    // it into a string the caller can keep.
    static thread_local char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%i.%i.%i.%i", mBytes[0], mBytes[1], mBytes[2], mBytes[3]);
    return buffer;
}

const char* NetAddress::ToTextWithPort() const {
    static thread_local char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%i.%i.%i.%i:%i", mBytes[0], mBytes[1], mBytes[2], mBytes[3],
                  GetPort());
    return buffer;
}

std::string NetAddress::Text() const {
    return ToText();
}
std::string NetAddress::TextWithPort() const {
    return ToTextWithPort();
}

void NetAddress::ToSocketAddress(sockaddr_in& out) const {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = mPortNet;
    std::memcpy(&out.sin_addr.s_addr, mBytes, 4);
}

int NetAddress::GetPort() const {
    return ntohs(mPortNet);
}
void NetAddress::SetPort(int port) {
    // Only the low 16 bits survive the cast: 70000 becomes 4464.
    mPortNet = htons(uint16_t(port));
}

void NetAddress::SetBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    mBytes[0] = a;
    mBytes[1] = b;
    mBytes[2] = c;
    mBytes[3] = d;
    UpdateClass();
}

uint32_t NetAddress::GetNetworkAddress() const {
    uint32_t a;
    std::memcpy(&a, mBytes, 4);
    return a;
}

bool NetAddress::SameHost(const NetAddress& other) const {
    return std::memcmp(mBytes, other.mBytes, 4) == 0;
}

bool NetAddress::IsAny() const {
    // Also true after a failed Parse, which zeroes the bytes; IsValid tells the two apart.
    return GetNetworkAddress() == 0;
}

bool NetAddress::ReverseLookup(std::string& out) const {
    if (os::ResolveAddressName(GetNetworkAddress(), out) && !out.empty()) return true;
    // A local buffer leaves a pointer obtained earlier from ToText undisturbed.
    char text[32];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", mBytes[0], mBytes[1], mBytes[2], mBytes[3]);
    out = text;
    return false;
}
