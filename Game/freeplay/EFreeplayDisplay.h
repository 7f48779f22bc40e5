#pragma once
// What the freeplay mission asks of the in-game interface and of the music and sound
// players: the tips scroller, the event list, the navigator's points, the noon notice,
// the vehicle list's remaining counts, the soundtrack and the looping weather sounds.
// The interface and the audio install their own; until then a display that does nothing
// answers every call.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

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
    // The remaining count read from a save: the item's stock becomes it, and the vehicles
    // of that prototype out on the map (or ordered and on their way) count as its units in
    // service again; false when there is no such item.
    virtual bool RestoreRemainingCount(const BLWString& /*prototype*/, int /*count*/) { return false; }
    // Music: pause, and a soundtrack of the music player's table started at a level.
    virtual void PauseMusic() {}
    virtual void PlaySoundtrack(const char* /*name*/, float /*level*/) {}
    // A looping sound paused or resumed by its handle.
    virtual void PauseSound(int handle);
    virtual void ResumeSound(int handle);
    // A looping weather sound loaded from the file with the creation flags and started at
    // the volume (hundredths of a decibel); its handle, -1 when nothing plays (no sound,
    // no such file). Released (and stopped) by its handle. These play through the sound
    // manager themselves.
    virtual int StartLoopingSound(const BLWString& file, int flags, int volume);
    virtual void ReleaseSound(int handle);
    // A looping sound's volume (hundredths of a decibel).
    virtual void SetSoundVolume(int handle, int volume);
    // The static campaign's side window: asked for a state after some seconds (a request
    // like the last one is dropped by the window), and collapsed with a state.
    virtual void RequestSideWindowState(int /*state*/, float /*seconds*/) {}
    virtual void CollapseSideWindow(int /*state*/) {}

    // Incidents: a minimap marker at the position; the event list's entry (display name
    // identifier, position, object identifier or -1, sequence number) and its result.
    virtual void AddMinimapMarker(const VisVector_cl& /*position*/) {}
    virtual void AddEventListEntry(const BLWString& /*nameId*/, const VisVector_cl& /*position*/,
                                   int32_t /*objectId*/, int32_t /*number*/) {}
    virtual void SetEventListResult(int32_t /*number*/, bool /*success*/, int32_t /*reward*/) {}
    // A ticker line: the text of textId with the number and the text of nameId filled in
    // (in that order where the text has both; a text with only "%s" takes the name).
    virtual void ShowTickerText(const char16_t* /*textId*/, int32_t /*number*/, const BLWString& /*nameId*/) {
    }
    // A field of the navigator blinks: 0 the points, 1 the campaign's money.
    virtual void BlinkNavigatorField(int /*field*/, float /*seconds*/) {}
    // A sample on this machine only (played through the game's sound player).
    virtual void PlayLocalSample(const char16_t* file);
    // The achievement window brings the newly unlocked achievement (0-45).
    virtual void ShowAchievement(int /*number*/) {}
    // The end of a freeplay game: the failed screen for a lost challenge, else the
    // finished screen, each with the reason and detail text identifiers.
    virtual void OpenFreeplayFailedScreen(const BLWString& /*reason*/, const BLWString& /*detail*/) {}
    virtual void OpenFreeplayFinishedScreen(const BLWString& /*reason*/, const BLWString& /*detail*/) {}

    // --- The training guide (observer 42): the HUD panels it opens, brings forward, locks
    // and asks, and its hint window. Without an interface nothing opens and every question
    // answers "not yet", so the guide waits.
    enum GuidePanel { kGuideEventList, kGuideRadar, kGuideOrderMenu, kGuideVehicleBrowser, kGuideCrewPanel };
    // The hint window: the text of textId, centred on the screen and lowered by lowered
    // pixels; paused marks a hint the guide paused the game for (its close resumes it).
    virtual void ShowGuideHint(const BLWString& /*textId*/, float /*lowered*/, bool /*paused*/) {}
    virtual void CloseGuideHint() {}
    virtual bool IsGuideHintOpen() { return false; }
    virtual bool IsSupervisorWindowOpen() { return false; }
    virtual void OpenSupervisorWindow() {}
    virtual void OpenGuidePanel(GuidePanel /*panel*/) {}
    virtual void BringGuidePanelToFront(GuidePanel /*panel*/) {}
    virtual bool IsGuidePanelOpen(GuidePanel /*panel*/) { return false; }
    // The order menu is busy while it animates or an order is under way.
    virtual bool IsOrderMenuBusy() { return false; }
    virtual void CloseOrderMenu() {}
    // Whether an open vehicle browser has the unit (its current entry's name, case
    // ignored) selected, and the lock of the browsers' selection.
    virtual bool IsUnitSelected(const char* /*unit*/) { return false; }
    virtual void LockVehicleSelection(bool /*locked*/) {}
    // The vehicle browser and the crew panel made ready for the crew lesson, and the crew
    // panel's filled slots (of 6).
    virtual void PrepareCrewLesson() {}
    virtual int CountFilledCrewSlots() { return 0; }
    // The UI manager's restricted pointer mode (only blinking buttons take the pointer).
    virtual bool IsPointerRestricted() { return false; }
    // The order menu, the vehicle browser and the crew panel go back to the player.
    virtual void ReleaseGuidePanels() {}
};

// Never null.
EFreeplayDisplay* GetFreeplayDisplay();
// Null goes back to the display that does nothing.
void SetFreeplayDisplay(EFreeplayDisplay* display);
