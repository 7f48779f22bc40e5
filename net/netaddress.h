#pragma once
// An IPv4 address with a port. The four bytes are kept in network order (the first
// byte is the first dotted number), the port too; GetPort/SetPort speak host order.
// Class: 1 for 0-127.x.x.x, 2 for 128-191, 3 for 192-223, 4 for 224-239, else 0.

#include <cstdint>
#include <string>

struct sockaddr_in;

class NetAddress {
public:
    NetAddress() = default;
    explicit NetAddress(const char* text) { Parse(text); }
    explicit NetAddress(const sockaddr_in& address);
    // A 32-bit address in network order; port 0.
    explicit NetAddress(uint32_t networkAddress);
    NetAddress(const NetAddress& other) = default;
    NetAddress& operator=(const NetAddress& other);

    // "a.b.c.d[:port]" or "name[:port]"; a name the resolver does not know clears the
    // address, the port and the valid flag.
    void Parse(const char* text);

    // "%i.%i.%i.%i" / "%i.%i.%i.%i:%i" in a buffer of 64 bytes per form that the next
    // call of the same form overwrites.
    const char* ToText() const;
    const char* ToTextWithPort() const;
    std::string Text() const;
    std::string TextWithPort() const;
    void ToSocketAddress(sockaddr_in& out) const;

    int GetPort() const;
    void SetPort(int port);
    void SetBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    const uint8_t* GetBytes() const { return mBytes; }
    uint32_t GetNetworkAddress() const;
    bool SameHost(const NetAddress& other) const;
    bool IsAny() const;
    bool IsValid() const { return mValid; }
    int GetClass() const { return mClass; }
    // True with the resolver's name for the address; false with the dotted form.
    bool ReverseLookup(std::string& out) const;

private:
    void UpdateClass();

    uint8_t mBytes[4] = {0, 0, 0, 0};
    uint16_t mPortNet = 0;
    bool mValid = true;
    int mClass = 0;
};
