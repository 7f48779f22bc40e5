// Session (game) types and the predicates every part of the game classifies them with.
//
// A session type is a plain int: 0 is a single-player game (or none), 1-12 are the
// multiplayer roles below. The predicates are header-only so that libraries below the
// application (scene, actors, network) can use them without linking the application.
#pragma once

namespace session {

// The known meanings of the session types.
enum Type : int {
    SinglePlayer = 0,     // single player, or no game at all
    ServerLoading = 1,    // server in a match, loading the map
    Server2 = 2,          // server (no further meaning known)
    Host = 3,             // host during the match
    ClientLoading = 4,    // client in a match, loading the map
    Client5 = 5,          // client (no further meaning known)
    Client = 6,           // client during the match
    ServerLobby = 7,      // server in the lobby
    ClientLobby = 8,      // client in the lobby
    HostLoaded = 9,       // host, reads as ServerLoading while the sync list is rebuilt
    ClientLoaded = 10,    // client, reads as ClientLoading while the sync list is rebuilt
    ReportingClient = 11, // client that reports its orders to the host
    Host12 = 12,          // hosting server (no further meaning known)
};

} // namespace session

// 1-12: any multiplayer role.
constexpr bool IsMultiplayerType(int type) {
    return type >= 1 && type <= 12;
}
// This side runs the server.
constexpr bool IsServerType(int type) {
    return type == 1 || type == 2 || type == 3 || type == 7 || type == 9 || type == 12;
}
// This side is a multiplayer client.
constexpr bool IsClientType(int type) {
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 10 || type == 11;
}
// This side broadcasts events to its clients.
constexpr bool IsHostingType(int type) {
    return type == 3 || type == 7 || type == 9 || type == 12;
}
// These run the client form of the per-frame update. 11 is left out on purpose: the
// order-reporting client runs the server form.
constexpr bool IsPassiveGameType(int type) {
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 10 || type > 12;
}
constexpr bool IsClientSideType(int type) {
    return IsPassiveGameType(type);
}
// A match is being played (not loading, not in the lobby).
constexpr bool IsMatchType(int type) {
    return type == 3 || type == 6 || type == 9 || type == 10 || type == 11 || type == 12;
}
// A client during a match.
constexpr bool IsGameClientType(int type) {
    return type == 6 || type == 10 || type == 11;
}
constexpr bool IsMatchClientType(int type) {
    return IsGameClientType(type);
}
// Server lobby (7) or client lobby (8).
constexpr bool IsLobbyType(int type) {
    return type == 7 || type == 8;
}
// A match whose map is being loaded.
constexpr bool IsMatchLoadingType(int type) {
    return type == 1 || type == 4;
}
// A client that reports its orders to the host.
constexpr bool IsOrderClientType(int type) {
    return type == 6 || type == 11;
}
constexpr bool IsReportingClientType(int type) {
    return IsOrderClientType(type);
}
// The simulation and the route finder run.
constexpr bool IsPlayingType(int type) {
    return type == 0 || type == 3 || type == 6 || type == 9 || type == 10 || type == 11 || type == 12;
}
