#pragma once
// What the freeplay mission asks of the in-game interface and of the music and sound
// players: the tips scroller, the event list, the navigator's points, the noon notice,
// the vehicle list's remaining counts, the soundtrack and the looping weather sounds.
// The interface and the audio install their own; until then a display that does nothing
// answers every call.

#include "re_dodeziz/string.h"

class EFreeplayDisplay {
public:
    virtual ~EFreeplayDisplay() = default;

    // The tips scroller's text ("FREEPLAY_TIPS", "MULTIPLAY_TIPS", "CAMPAIGN_TIPS").
    virtual void SetTips(const char16_t* /*textId*/) {}
    // The HUD's event list: emptied (only when it is open) and refreshed.
    virtual void ClearEventList() {}
    virtual void RefreshEventList() {}
    // An incident entered at the head of the event list (text id, place, the object it
    // happens to or -1, its key), and every entry of a key marked solved or failed.
    virtual void AddEvent(const BLWString& /*textId*/, float /*x*/, float /*y*/, float /*z*/, int /*actorId*/,
                          int /*key*/) {}
    virtual void SetEventState(int /*key*/, bool /*solved*/, int /*value*/) {}
    // The navigator's points text.
    virtual void SetPointsText(const char* /*text*/) {}
    virtual void ShowNoonNotice() {}
    // The remaining count of the vehicle-list item of that prototype in the vehicle
    // browsers, read and written; false when there is no such item.
    virtual bool GetRemainingCount(const BLWString& /*prototype*/, int& /*count*/) { return false; }
    virtual bool SetRemainingCount(const BLWString& /*prototype*/, int /*count*/) { return false; }
    // Music: pause, and a soundtrack of the music player's table started at a level.
    virtual void PauseMusic() {}
    virtual void PlaySoundtrack(const char* /*name*/, float /*level*/) {}
    // A looping sound paused or resumed by its handle.
    virtual void PauseSound(int /*handle*/) {}
    virtual void ResumeSound(int /*handle*/) {}
};

// Never null.
EFreeplayDisplay* GetFreeplayDisplay();
// Null goes back to the display that does nothing.
void SetFreeplayDisplay(EFreeplayDisplay* display);
