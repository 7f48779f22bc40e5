#pragma once
// A player order ("MoveTo", "Extinguish", ...). There is one command object per name
// for the whole run, registered with the command manager and shared by every unit;
// objects only keep the names of the commands assigned to them. The fields are what
// the command bar, the cursor, the click handling and the dispatch read; a command
// class sets them in its constructor and overrides the protected operations.
//
// The public operations take raw scene objects, make the common tests and hand the
// unit and target on, wrapped as script handles made for the one call, to the command's
// own operation. A unit that is missing or no longer in the scene is refused (false, or
// nothing done); the target handle is empty when there is no target.
//
// The declaration sits with the objects, which hold and offer their commands; the
// operations are defined with the command classes (Game/commands/ECommand.cpp), as they
// wrap units in the script's handles.

#include "re_dodeziz/string.h"

class Actor;
class Bitmap;
class EActorRef;
class EGenericObject;
class GameObject;
class VisVector_cl;

class ECommand {
public:
    explicit ECommand(const char* name);
    // For commands that scripts make at run time: the name is also the text, and no
    // icon base name is kept.
    ECommand(const BLString& name, int unused);
    ECommand(const ECommand&) = delete;
    ECommand& operator=(const ECommand&) = delete;

    // The protocol, in its fixed order.
    // Switches on, takes the next id, registers, and resolves the images by name.
    virtual void Init();
    // Gives the images back and leaves the registry (when registered).
    virtual ~ECommand();

protected:
    // The command's own decision on this unit and target (as script handles).
    virtual bool AcceptsTarget(GameObject& unit, EActorRef& target, int part);

public:
    // What everybody calls: the common tests, then AcceptsTarget.
    virtual bool CheckTarget(EGenericObject* unit, Actor* target, int part);
    // Asked instead of CheckTarget when only the cursor's look is decided.
    virtual bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part);
    // The rules the fields declare (type mask, blocked and helicopter-only objects, self
    // target, hose sources, the object's properties); true without a target.
    bool PassesTargetRules(EGenericObject* unit, Actor* target) const;

protected:
    virtual void OnExecute(GameObject& unit, EActorRef& target, int part);

public:
    // Carries the order out; callers have tested the target first.
    virtual void Execute(EGenericObject* unit, Actor* target, int part);

protected:
    virtual void OnExecuteAtPoint(GameObject& unit, float x, float y, float z);

public:
    virtual void ExecuteAtPoint(EGenericObject* unit, const VisVector_cl& position);
    // After the dispatch, once per unit that took the order (also on a client).
    virtual void OnExecuted(EGenericObject* unit, Actor* target, int part);

protected:
    virtual bool IsGroupVisible(GameObject& unit);

public:
    // Whether the button is shown for this unit.
    virtual bool CheckGroupVisibility(EGenericObject* unit);

protected:
    virtual bool IsAvailable(GameObject& unit);

public:
    // Whether the button is enabled for this unit.
    virtual bool IsAvailableFor(EGenericObject* unit);
    // Negative: a button command; 0 or more: an implicit order, highest level armed. A
    // command class gives its own; for the others the level goes by the name: -1 for the
    // equipment orders, "GoHomeButton", "LightOn", "LightOff" and "Redirect", 1 for
    // "MoveTo", "FlyTo", "DroneFlyTo", "EnterCar" and "CatchPerson", 3 for "EnterHouse"
    // and "UncatchPerson", 4 for "DriveAwayPerson", 2 for the rest.
    virtual int GetDefaultOrderLevel() const;
    // Never treated as applying to the object under the cursor ("LightOn", "LightOff" and
    // "Redirect" unless their class says otherwise).
    virtual bool IsButtonOnly() const;
    // A command waiting for a pick in the world drops what it placed for the unit (its
    // marker object); nothing for the others.
    virtual void CancelPick(EGenericObject* /*unit*/) {}

    // The four button images from "base:/gui/Icons/Commands/btn_action-<name>...dds";
    // a missing file is reported and replaced by the missing-image file.
    void SetIcon(const BLWString& name);
    // The same from "<folder><name>.dds" and its "_disabled", "_over", "_down" forms.
    void SetIcon(const BLWString& folder, const BLWString& name);
    // The cursor "base:/gui/Icons/Cursor/cur_<name>.dds", else "<name>.dds", else the
    // missing cursor.
    void SetCursor(const BLWString& name);

    const BLString& GetName() const { return mName; }
    int GetId() const { return mId; }
    bool IsRegistered() const { return mRegistered; }

    // Button images, in this order.
    enum IconSlot { kIconDisabled, kIconNormal, kIconOver, kIconDown, kIconCount };

    // Running number: 1 for the first command of the run, one more for each further
    // one; tells two commands of one name apart.
    int mId = 0;
    bool mRegistered = false;
    BLWString mIconFiles[kIconCount];
    BLWString mCursorFile; // empty: no cursor change
    int mMarkerSymbol = -1;
    BLString mText; // text key shown while the command is under the cursor
    bool mShowText = true;
    int mTargetTypes = -1; // actor type bits; bit 1: an order on the ground
    bool mAltClickPreferred = false;
    int mGroup = 0; // 100: equipment; 17: treated specially by the dispatch
    bool mGroupDefault = false;
    int mTargetFlags = 0; // bit 31: the target is the unit itself
    int mTargetFlags2 = 0;
    bool mShowMarkers = true;
    bool mStaysArmed = false;
    int mEquipmentSource = 0;
    int mPriority = 0;
    bool mPickOnOwnUnit = false;
    Bitmap* mIconTextures[kIconCount] = {};
    BLString mName;
    BLWString mIconName;
    bool mCheckTargetEnabled = true;
    bool mExecuteEnabled = true;
    bool mExecuteAtPointEnabled = true;
    bool mGroupVisibilityEnabled = true;

private:
    void LoadIcons();
    void ReleaseIcon(int slot);
};

// How commands load and give back their button images: the interface's bitmap
// manager, which the application installs (game code never includes the interface).
// Without a loader no image is loaded and the slots stay empty.
struct ECommandImageLoader {
    Bitmap* (*load)(const BLWString& fileName) = nullptr;
    void (*release)(Bitmap* image) = nullptr;
};
void SetCommandImageLoader(const ECommandImageLoader& loader);
const ECommandImageLoader& GetCommandImageLoader();
