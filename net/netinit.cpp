/*
 * Starts the socket layer, publishes the host name and the chosen interface in console variables,
 * and undoes the start-up again. NetInit creates the single device manager and returns the result
 * of its Detect, which fills the device variables. The state is file-wide: one flag for an
 * attempted start, another for a socket layer that really came up. NetDestroy resets both, so
 * NetInit can run again.
 */
#include "net/netinit.h"

#include "net/netaddress.h"
#include "platform/os/netifaces.h"
#include "platform/os/sockets.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <vector>

namespace {

// The protocol version is registered for the console only; nothing reads it. The two
// time-outs are the session's.
BLVariable net_protocolversion("net_protocolversion", 2, BLVariable::kReadOnly);
BLVariable net_generictimeout("net_generictimeout", 20);
BLVariable net_relaxedtimeout("net_relaxedtimeout", 90);
// These defaults stand until Detect finds an interface, and remain if it finds none.
BLVariable net_localip("net_localip", "127.0.0.1", BLVariable::kReadOnly);
BLVariable net_localhostname("net_localhostname", "localhost", BLVariable::kReadOnly);
BLVariable net_devicenetmask("net_devicenetmask", "255.255.255.0", BLVariable::kReadOnly);
BLVariable net_devicebcastaddr("net_devicebcastaddr", "255.255.255.255", BLVariable::kReadOnly);
BLVariable net_devicebcastsupp("net_devicebcastsupp", true, BLVariable::kReadOnly);
BLVariable net_devicemcastsupp("net_devicemcastsupp", true, BLVariable::kReadOnly);
BLVariable net_deviceppp("net_deviceppp", false, BLVariable::kReadOnly);

bool gStarted = false;
bool gStartedUp = false;
Net::DeviceManager* gDeviceManager = nullptr;

std::string Dotted(uint32_t networkAddress) {
    // Text returns a string of its own, so the result does not depend on the shared buffer behind
    // ToText.
    return NetAddress(networkAddress).Text();
}

} // namespace

double GetGenericNetTimeout() {
    return net_generictimeout.GetFloat();
}

double GetRelaxedNetTimeout() {
    return net_relaxedtimeout.GetFloat();
}

bool IsNetStarted() {
    return gStarted;
}

bool NetInit() {
    ConPrintAndLog("Init Network...");
    // Set before anything can fail, so NetDestroy does its work even after a failed start.
    // IsNetStarted therefore tells that a start was attempted, not that it succeeded.
    gStarted = true;
    os::WSAData data;
    // A repeated NetInit skips the socket start-up but still refreshes the host name and detects
    // the device again.
    if (!gStartedUp) {
        if (os::WSAStartup(os::MakeWord(2, 2), &data) != 0 || data.version != os::MakeWord(2, 2)) {
            ConPrintAndLog("?Failed to initialize Winsock");
            return false;
        }
        gStartedUp = true;
    }
    char host[256] = {};
    if (os::gethostname(host, sizeof(host)) == 0) net_localhostname = host;
    if (!gDeviceManager) gDeviceManager = new Net::DeviceManager();
    return gDeviceManager->Detect();
}

void NetDestroy() {
    if (!gStarted) return;
    ConPrintAndLog("Destroy Network...");
    delete gDeviceManager;
    gDeviceManager = nullptr;
    if (gStartedUp) os::WSACleanup();
    gStartedUp = false;
    gStarted = false;
}

namespace Net {

DeviceManager* DeviceManager::GetInstance() {
    // Null until NetInit has got past the socket start-up, and null again after NetDestroy.
    return gDeviceManager;
}

bool DeviceManager::Detect() {
    mDetected = true;
    std::vector<os::NetInterface> list;
    // Points into list, which must stay unchanged until the variables below are filled.
    const os::NetInterface* chosen = nullptr;
    if (os::GetNetInterfaces(list)) {
        // Each pass runs only while nothing is chosen, so the order of passes outranks the order
        // in the list: with lo, eth0 and ppp0 all up, the point-to-point ppp0 wins, and without it
        // eth0.
        for (const auto& i : list)
            if (!chosen && i.up && i.pointToPoint && !i.loopback) chosen = &i;
        for (const auto& i : list)
            if (!chosen && i.up && !i.loopback) chosen = &i;
        for (const auto& i : list)
            if (!chosen && i.up && i.loopback) chosen = &i;
    }
    if (!chosen) {
        ConPrintAndLog("?Net::DeviceManager: no suitable network device found");
        return false;
    }
    net_localip = Dotted(chosen->address).c_str();
    net_devicenetmask = Dotted(chosen->netmask).c_str();
    // An interface without a broadcast address announces to everyone.
    net_devicebcastaddr = chosen->broadcast ? Dotted(chosen->broadcast).c_str() : "255.255.255.255";
    net_devicebcastsupp = chosen->canBroadcast;
    net_devicemcastsupp = chosen->canMulticast;
    net_deviceppp = chosen->pointToPoint;
    return true;
}

} // namespace Net
