#pragma once
// Network start-up and shut-down: the socket layer's reference, the machine's host
// name and the network device the services announce themselves on (the device
// variables net_localip, net_devicenetmask, net_devicebcastaddr and the three flags).

bool NetInit();
void NetDestroy();
bool IsNetStarted();
// The seconds a multiplayer peer may stay silent before it is given up
// (net_generictimeout), and while a match's map loads (net_relaxedtimeout), when a
// machine may be busy for long without a word.
double GetGenericNetTimeout();
double GetRelaxedNetTimeout();

namespace Net {

class DeviceManager {
public:
    static DeviceManager* GetInstance();
    // Picks the first interface that is up, point-to-point and not loopback; else the
    // first up and not loopback; else the first up loopback one. False (with the
    // console text) when none qualifies.
    bool Detect();
    bool IsDetected() const { return mDetected; }

private:
    friend bool ::NetInit();
    friend void ::NetDestroy();
    DeviceManager() = default;
    bool mDetected = false;
};

} // namespace Net
