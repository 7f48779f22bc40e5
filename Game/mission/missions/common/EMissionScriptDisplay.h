#pragma once
// What the campaign missions' scripts ask of the music, the sounds, the effects and the
// in-game interface beyond the mission display: the soundtrack and its level, samples and
// screams in the world, particle effects at a point, the command bar's highlighted
// button, the achievement pop-up, and the unit info bar and the navigator closing. The
// stand-in plays music, sounds, screams and effects through the game's own players and
// does nothing for the panels; the interface installs one that also drives the panels.
// Tests install a recorder.

#include "platform/engine/vmath.h"

#include <cstdint>

class EPerson;

class EMissionScriptDisplay {
public:
    virtual ~EMissionScriptDisplay() = default;

    // A soundtrack of the music player's table started at a level, and the level changed.
    virtual void PlaySoundtrack(const char* name, float level);
    virtual void SetMusicLevel(float level);
    // A sample at a point of the world, and a person's scream for its gender and voice.
    virtual void PlaySample3d(const char16_t* file, const VisVector_cl& at);
    virtual void PlayScream(EPerson* person, const char* reason);
    // A particle effect made at a point; it ends by itself.
    virtual void StartEffect(const char* name, const VisVector_cl& at);
    // A particle effect that lasts until the script ends it by the handle answered (-1:
    // none made); ending an effect that is gone already does nothing.
    virtual int32_t StartHeldEffect(const char* name, const VisVector_cl& at);
    virtual void FinishEffect(int32_t handle);
    // The music's level as last set.
    virtual float GetMusicLevel();

    // The command bar's button of that order highlighted; null removes any highlight.
    virtual void HighlightCommand(const char* /*command*/) {}
    // The achievement pop-up brings the achievement (0-45); whether one shows now.
    virtual void ShowAchievement(int /*number*/) {}
    virtual bool IsAchievementShowing() { return false; }
    // The unit info bar and the navigator slide closed (the end of a cutscene).
    virtual void CloseUnitBarsAnimated() {}
    // The unit help window opens on the page of the prototype of that file.
    virtual void ShowUnitHelp(const char16_t* /*prototype*/) {}
    // The objectives window, when it is open, turns to its list of objectives (from the
    // chat); and the extra missions' progress window opens at the stage (0 to 2) unless it
    // is open already. Its continue button tells the mission (OnGildraProgressClosed).
    virtual void ShowObjectivesView() {}
    virtual void ShowEditionProgress(int /*stage*/) {}

    // Sounds that loop at a point until stopped by the handle answered (-1: none), and
    // samples heard alike everywhere.
    virtual int32_t PlayLoopingSample3d(const char16_t* file, const VisVector_cl& at);
    virtual void StopSample(int32_t handle);
    virtual void PlaySample2d(const char16_t* file);
    // The radar's map picture replaced, and the navigator's speed buttons brought in line
    // with the game speed.
    virtual void SetRadarPicture(const char16_t* /*file*/) {}
    virtual void UpdateSpeedButtons() {}
    // The pack's derrick window shows the survey at that percent (0-100), and the 2013
    // pack's progress window opens at that stage (0-3); its Continue reaches the mission's
    // OnProgress2013Closed.
    virtual void SetDerrickPercent(int /*percent*/) {}
    virtual void ShowProgress2013(int /*stage*/) {}
    // The 2014 pack's progress window opens at that stage; its Continue reaches the
    // mission's OnProgress2014Closed.
    virtual void ShowProgress2014(int /*stage*/) {}
    // The historic look: the film effect over the picture, and every panel and result
    // screen in its old style; false takes them back.
    virtual void SetHistoricLook(bool /*historic*/) {}
    // The film effect's picture between the letterbox bars, or over the whole screen.
    virtual void FitFilmEffect(bool /*betweenLetterbox*/) {}
};

// Never null.
EMissionScriptDisplay* GetMissionScriptDisplay();
// Null goes back to the stand-in.
void SetMissionScriptDisplay(EMissionScriptDisplay* display);
