#include "GUI/menus/CSw3Lobby.h"

CSw3Lobby& CSw3Lobby::Instance() {
    static CSw3Lobby* lobby = new CSw3Lobby();
    return *lobby;
}

void CSw3Lobby::EnterAsClient(const std::u16string&, const std::u16string&, const std::string&,
                              const uint32_t[4], bool, int, std::u16string, std::u16string) {}

bool CSw3Lobby::Create() {
    return Load(kLayout);
}
