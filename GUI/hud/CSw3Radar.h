#pragma once
// The radar's pings. For now the pings shown are kept (the radar draws them once it
// exists); a ping the local player makes goes through the session as its type says.

#include <vector>

class CSw3Radar {
public:
    struct Ping {
        float x, y;
        int player;
    };
    // The ping step for (x, y, player; -1 the local player): a client asks its host, a
    // host tells its clients; either way the ping shows here.
    static void AddPing(float x, float y, int player);
    // Shows a ping (nothing more).
    static void ShowPing(float x, float y, int player);
    static const std::vector<Ping>& GetShownPings();
    static void ClearPings();
};
