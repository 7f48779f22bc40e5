#pragma once
// A command that a script makes at run time: a plain command of the script's name,
// registered like the built-in ones (a built-in of the same name is replaced until
// this one goes). The wrapper owns the command; it accepts no target and does nothing,
// and the script sets its images, cursor, text and settings through the wrapper.
// Wrappers belong to scripts, which end with the game, before shut-down deletes the
// command manager and with it every command it still holds.

#include "re_dodeziz/string.h"

class ECommand;

class ScriptedCommand {
public:
    ScriptedCommand(int unused, const char* name);
    virtual ~ScriptedCommand();
    ScriptedCommand(const ScriptedCommand&) = delete;
    ScriptedCommand& operator=(const ScriptedCommand&) = delete;

    // Null only when the command could not be made. The setters assume it exists.
    ECommand* GetCommand() const { return mCommand; }

    void SetIcon(const char* name);
    void SetCursor(const char* name);
    void SetText(const char* text);
    void SetShowText(bool on);
    void SetTargetTypes(int types);
    void SetAltClickPreferred(bool on);
    void SetGroup(int group);
    void SetGroupDefault(bool on);
    void SetTargetFlags(int flags);
    void AddTargetFlags(int flags);
    void RemoveTargetFlags(int flags);
    int GetTargetFlags() const;
    void SetTargetFlags2(int flags);
    void AddTargetFlags2(int flags);
    void RemoveTargetFlags2(int flags);
    int GetTargetFlags2() const;
    void SetShowMarkers(bool on);
    void SetStaysArmed(bool on);
    void SetEquipmentSource(int flag);
    void SetPriority(int priority);
    void SetPickOnOwnUnit(bool on);

private:
    ECommand* mCommand = nullptr;
};
