#pragma once
// Orders that take a second click: the order given to the unit disables every other
// command of it but the pick (the unit's restore list remembers them), the player points
// at the place, and the pick's step leaves the mode first. Clicking the unit itself
// leaves the mode and orders nothing. These commands decide on the raw objects: the
// generic target rules of the base class are not applied to them.
//
// The barrier tape and the roadblock show a preview at the unit while the pointer moves:
// a private object (in no map of the scene, never saved or sent) turned towards the
// pointer, green while free and red where it would touch an obstacle, which refuses the
// click.

#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

class EObject;

class ECommandPickPreview : public ECommand {
public:
    ~ECommandPickPreview() override;
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) override {
        return CheckTarget(unit, target, part);
    }
    bool IsAvailableFor(EGenericObject* unit) override;
    void OnExecuted(EGenericObject* unit, Actor* target, int part) override;
    void CancelPick(EGenericObject* unit) override;

    EObject* GetPreview() const { return mPreview; }
    void DeletePreview();

    EObject* mPreview = nullptr;
    bool mPreviewBlocked = false;

protected:
    ECommandPickPreview(const char* name, const char* modeCommand, int32_t equipment);
    // The preview's prototype for the free or the blocked state.
    virtual const char16_t* PreviewPrototype(bool blocked) const = 0;
    // The unit's rotation while it holds the preview turned to rotation.
    virtual VisMatrix3x3_cl UnitRotation(const VisMatrix3x3_cl& rotation) const = 0;

    // In the mode, a person, alone in the selection, with the right equipment.
    bool Armed(EGenericObject* unit) const;
    void CreatePreview(EGenericObject* unit, bool blocked);
    void PlacePreview(EGenericObject* unit);

    const char* mModeCommand;
    int32_t mEquipment;
};

// Lays the barrier tape across the pointed direction; the person steps aside and halts
// traffic there until the tape is picked up again.
class ECommandPickHaltPosition : public ECommandPickPreview {
public:
    ECommandPickHaltPosition();
    void Execute(EGenericObject* unit, Actor* target, int part) override;

protected:
    const char16_t* PreviewPrototype(bool blocked) const override;
    VisMatrix3x3_cl UnitRotation(const VisMatrix3x3_cl& rotation) const override;
};

class ECommandPickUseRoadblockPosition : public ECommandPickPreview {
public:
    ECommandPickUseRoadblockPosition();
    void Execute(EGenericObject* unit, Actor* target, int part) override;

protected:
    const char16_t* PreviewPrototype(bool blocked) const override;
    VisMatrix3x3_cl UnitRotation(const VisMatrix3x3_cl& rotation) const override;
};

// The handler unleashes the led dog and sends it to the pointed place; a script starts
// the pick by disabling "SendDog".
class ECommandPickSendDogPosition : public ECommand {
public:
    ECommandPickSendDogPosition();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};

// The rows of the matrix times the vector, w 1.
VisVector_cl CommandRotateVector(const VisVector_cl& v, const VisMatrix3x3_cl& m);
