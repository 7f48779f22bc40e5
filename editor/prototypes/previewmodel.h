#pragma once
// The engine entities that show one prototype in a preview: one for the prototype's own
// model and one per child part (child models, a vehicle's wheels, doors and
// superstructures, an open house's ceiling, walls and doors). They exist only for the
// preview, are created hidden and are shown only while a preview is rendered.

#include "platform/engine/vmath.h"
#include "re_dodeziz/maptree.h"

#include <vector>

class EPrototype;
class EPrototypeChild;
class VisBaseEntity_cl;

class EPreviewEntity {
public:
    // Display modes: the model file shown.
    enum { kNormal = 1, kHalfBurned = 2, kFullBurned = 4 };

    EPreviewEntity() = default;
    EPreviewEntity(const EPreviewEntity&) = delete;
    EPreviewEntity& operator=(const EPreviewEntity&) = delete;
    // Removes the engine entity from the engine.
    virtual ~EPreviewEntity();

    virtual VisVector_cl GetPosition() const = 0;
    virtual VisMatrix3x3_cl GetRotation() const = 0;
    // (Re)creates the engine entity from the source prototype; nothing when it is shown.
    virtual void Recreate() = 0;
    // Places and shows the entity.
    virtual void ShowAt(const VisVector_cl& base) = 0;
    virtual void Hide();

    // Creates the engine entity that shows the prototype (hidden, hit by traces).
    void SetPrototype(EPrototype* prototype);
    // Switches the model file: normal, half-burned or full-burned.
    void SetDisplayMode(int mode);
    // No visible effect; the parts editors call it when the selected part changes.
    void SetHighlight(bool on, int flag) { (void)on, (void)flag; }

    EPrototype* GetShownPrototype() const { return mShownPrototype; }
    VisBaseEntity_cl* GetEngineEntity() const { return mEngineEntity; }
    int GetDisplayMode() const { return mDisplayMode; }

    uint8_t mEnabled = 1;

protected:
    // Moves and rotates nothing: shows or hides by the enabled byte (a particle effect is
    // advanced and restarted when it has finished only by the model entity).
    void ApplyVisibility();
    void CreateEngineEntity(const char* modelName);
    void RemoveEngineEntity();

    EPrototype* mShownPrototype = nullptr;
    VisBaseEntity_cl* mEngineEntity = nullptr;
    int mDisplayMode = kNormal;
};

// The entity of the prototype's own model, never moved off its base nor rotated.
class EPreviewModelEntity : public EPreviewEntity {
public:
    explicit EPreviewModelEntity(EPrototype* prototype);
    VisVector_cl GetPosition() const override { return mPosition; }
    VisMatrix3x3_cl GetRotation() const override { return mRotation; }
    void Recreate() override { SetPrototype(mSourcePrototype); }
    void ShowAt(const VisVector_cl& base) override;

private:
    EPrototype* mSourcePrototype;
    VisVector_cl mPosition{0, 0, 0};
    VisMatrix3x3_cl mRotation;
};

// The entity of one child record, placed by the record's offset and rotation.
class EPreviewChildEntity : public EPreviewEntity {
public:
    EPreviewChildEntity(EPrototypeChild* child, EPrototype* owner);
    VisVector_cl GetPosition() const override;
    VisMatrix3x3_cl GetRotation() const override;
    void Recreate() override;
    void ShowAt(const VisVector_cl& base) override;
    EPrototypeChild* GetChildRecord() const { return mChild; }
    EPrototype* GetOwnerPrototype() const { return mOwner; }

private:
    EPrototypeChild* mChild;
    EPrototype* mOwner;
};

class EPreviewModel {
public:
    EPreviewModel() = default;
    EPreviewModel(const EPreviewModel&) = delete;
    EPreviewModel& operator=(const EPreviewModel&) = delete;
    ~EPreviewModel() { Destroy(); }

    // Shows the prototype (null clears); with children its child models too. The same
    // prototype again brings the entities in step with its current parts.
    void SetPrototype(EPrototype* prototype, bool withChildren);
    void Clear();
    void Destroy();
    // Applies to the model entity only; persons and vehicles keep their model.
    void SetDisplayMode(int mode);
    EPreviewEntity* FindChildEntity(const EPrototypeChild* child) const;
    void SetChildPickable(const EPrototypeChild* child, bool on);
    void SetChildHighlight(const EPrototypeChild* child, bool on) { (void)child, (void)on; }
    // The model-space boxes of the model and every child merged (offsets not applied).
    VisBoundingBox_cl GetBoundingBox() const;
    // Shows every entity at the base position; an open house's ceiling stays out while
    // the editor hides ceilings.
    void SetPosition(const VisVector_cl& base);
    void Hide();
    void CollectEngineEntities(std::vector<VisBaseEntity_cl*>& out) const;
    std::vector<EPreviewEntity*> GatherEntities() const;
    VisVector_cl GetGatheredEntityOffset(const std::vector<EPreviewEntity*>& entities,
                                         const EPreviewEntity* entity) const {
        (void)entities, (void)entity;
        return VisVector_cl(0, 0, 0);
    }

    EPrototype* GetPrototype() const { return mPrototype; }
    EPreviewModelEntity* GetModelEntity() const { return mModelEntity; }
    int GetDisplayMode() const { return mDisplayMode; }
    int GetChildEntityCount() const { return mChildEntities.GetCount(); }

private:
    void WantChild(EPrototypeChild* child, std::vector<EPrototypeChild*>& wanted);

    EPrototype* mPrototype = nullptr;
    EPreviewModelEntity* mModelEntity = nullptr;
    BLMapTree<const EPrototypeChild*, EPreviewEntity*> mChildEntities;
    int mDisplayMode = EPreviewEntity::kNormal;
};
