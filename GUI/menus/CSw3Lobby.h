#pragma once
// The multiplayer lobby screen: four player rows with ready lamps, the information panel
// and the chat. While it is up it drives the session: it starts the server or connects
// to one, gives up on a server that does not answer and starts the match.

#include "GUI/Sw3Dialog.h"

#include <cstdint>
#include <string>

class CSw3Lobby : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Multiplayer/lobby.xml";

    static CSw3Lobby& Instance();
    const char* GetClassName() const override { return "CSw3Lobby"; }
    bool Create() override;

    // The server browser's way in, before it opens the lobby.
    void EnterAsClient(const std::u16string& playerName, const std::u16string& password,
                       const std::string& serverAddress, const uint32_t checksums[4], bool onlineCheck,
                       int playerCount, std::u16string serverName, std::u16string modeText);
};
