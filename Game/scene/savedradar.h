#pragma once
// The in-game radar as the scene's save body sees it: while the game's interface has a
// radar, its saved state (open flag and bookmarks) travels in every save game. The
// interface installs its radar when it builds its panels and removes it with them.

class EArchive;

class ESavedRadar {
public:
    virtual ~ESavedRadar() = default;
    virtual bool SaveOpenState(EArchive& archive) = 0;
    virtual bool LoadOpenState(EArchive& archive) = 0;
};

// Null: there is no radar, and the save body carries no radar state.
void SetSavedRadar(ESavedRadar* radar);
ESavedRadar* GetSavedRadar();
