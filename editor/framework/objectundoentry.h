#pragma once
// The undo step of one whole scene object: placed, moved, turned or deleted. Undo and redo
// are the same toggle: a move or turn swaps the stored transform with the object's
// current one; a place or delete takes the object out of the scene or puts the very same
// object back with its identifier, so that references by identifier stay valid. While
// the object is out of the scene the entry owns it and deletes it with itself.

#include "Game/scene/undo.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <map>
#include <vector>

class EGenericObject;

class EObjectUndoEntry : public EUndoEntry {
public:
    enum Kind : int32_t { kPlace = 0, kMove = 1, kRotate = 2, kDelete = 3 };
    // What every entry counts against the history's budget.
    static constexpr int kSize = 1456;

    // Copies the object's transform, height offset, light and child states and current
    // animation. Built before the object changes (move, turn, delete) or right after a
    // new one was placed.
    EObjectUndoEntry(EGenericObject* object, int32_t kind);
    ~EObjectUndoEntry() override;
    EObjectUndoEntry(const EObjectUndoEntry&) = delete;
    EObjectUndoEntry& operator=(const EObjectUndoEntry&) = delete;

    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return kSize; }

    int32_t GetKind() const { return mKind; }
    EGenericObject* GetObject() const { return mObject; }
    bool OwnsObject() const { return mOwnsObject; }

private:
    void Toggle();
    void UpdateDescription();

    int32_t mKind;
    EGenericObject* mObject;
    bool mOwnsObject = false;
    VisVector_cl mPosition;
    VisMatrix3x3_cl mRotation;
    float mHeightOffset = 0.0f;
    std::vector<uint8_t> mLightStates;
    std::map<int32_t, uint8_t> mChildStates;
    BLString mAnimationName;
};
