/*
 * Builds and shows the engine entities that stand for a prototype: one for its own model or effect
 * and one for each wanted child record. SetPrototype brings this set in line with the prototype,
 * SetPosition places and shows it, and Hide makes it invisible again without destroying anything.
 * Entities are created invisible, so nothing appears until SetPosition is called. The wrappers own
 * their engine entities, and the model owns the wrappers, which live until Clear or until their
 * record leaves the prototype.
 */
#include "editor/prototypes/previewmodel.h"

#include "Game/effects/Emitter.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypeentity.h"
#include "Game/prototypes/prototypetypes.h"
#include "editor/framework/editor.h"
#include "platform/engine/ventity.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
// The editor's view option "Hide &Ceilings".
constexpr uint32_t kHideCeilingsFlag = 0x1;

// Without an editor, ceilings are shown.
bool HidesCeilings() {
    return g_pEditor && (g_pEditor->GetViewFlags() & kHideCeilingsFlag) != 0;
}

ParticleEffect* EffectOf(const VisBaseEntity_cl* entity) {
    return Emitter_cl::GetEffectOf(entity);
}

// An entity another owner already took out of the engine (a map change removes every
// entity) must not be removed twice.
bool Alive(const VisBaseEntity_cl* entity) {
    // The engine is asked about the pointer before the entity is read, because the entity may
    // already be gone.
    return entity && Vision::Game.IsEntityAlive(entity) && !entity->IsRemoved();
}
} // namespace

// ---------------------------------------------------------------------------------------
// One entity

EPreviewEntity::~EPreviewEntity() {
    RemoveEngineEntity();
}

void EPreviewEntity::RemoveEngineEntity() {
    if (Alive(mEngineEntity)) Vision::Game.RemoveEntity(mEngineEntity);
    // The pointer is cleared even when the engine had already removed the entity, so a second call
    // does nothing.
    mEngineEntity = nullptr;
}

// Needs mShownPrototype to be set and the old entity to be removed, since the pointer is simply
// overwritten. It may end up null, which the other methods check for.
void EPreviewEntity::CreateEngineEntity(const char* modelName) {
    const VisVector_cl origin(0, 0, 0);
    if (mShownPrototype->mIsParticle) {
        // The emitter always plays the prototype's own effect, whatever the mode.
        const BLString effect = mShownPrototype->mModelName.ToNarrow();
        // For an effect named fire.xml the parameter text becomes EmitterFile="fire.xml", quotes
        // included.
        std::string params = "EmitterFile=\"";
        params += effect.GetText();
        params += "\"";
        mEngineEntity = Vision::Game.CreateEntity("Emitter_cl", origin, nullptr, params.c_str());
        if (ParticleEffect* fx = EffectOf(mEngineEntity)) {
            fx->SetLayerMode(0);
            fx->SetVisible(false);
        }
        return;
    }
    char file[1024];
    // A name longer than 1023 characters is cut to fit the buffer.
    std::snprintf(file, sizeof file, "%s", modelName);
    mEngineEntity = CreatePrototypeEntity(*mShownPrototype, "SwPhysXEntity", origin, file);
    if (mEngineEntity) {
        // A mask of 0 keeps the entity unseen until ApplyVisibility sets it to 1. The trace
        // accuracy of 7 is the value SetChildPickable uses for "on", so a new entity starts
        // pickable.
        mEngineEntity->SetVisibleBitmask(0);
        mEngineEntity->SetTraceAccuracy(7);
    }
}

void EPreviewEntity::SetPrototype(EPrototype* prototype) {
    if (mEngineEntity) {
        // The same prototype keeps its entity. If there is no entity, creation is tried again even
        // for the same prototype.
        if (prototype == mShownPrototype) return;
        RemoveEngineEntity();
        mDisplayMode = kNormal;
    }
    mShownPrototype = prototype;
    // A child record whose prototype is not resolved shows nothing.
    if (!prototype) return;
    CreateEngineEntity(prototype->mModelName.ToNarrow().GetText());
}

void EPreviewEntity::SetDisplayMode(int mode) {
    if (mode == mDisplayMode || !mShownPrototype) return;
    // The mode is recorded before the model names are checked, so a mode without a model still
    // counts as set, and asking for it again returns at once. Going back to normal then rebuilds
    // the entity.
    mDisplayMode = mode;
    const EPrototype& p = *mShownPrototype;
    // Without a burned model the entity keeps the one it shows.
    if (mode == kHalfBurned && p.mHalfBurnedModelName.GetLength() == 0) return;
    if (mode == kFullBurned && p.mFullBurnedModelName.GetLength() == 0) return;
    BLString model;
    if (mode == kNormal)
        model = p.mModelName.ToNarrow();
    else if (mode == kHalfBurned)
        model = p.mHalfBurnedModelName.ToNarrow();
    else if (mode == kFullBurned)
        model = p.mFullBurnedModelName.ToNarrow();
    RemoveEngineEntity();
    CreateEngineEntity(model.GetText());
}

// An effect is switched on or off by mEnabled, but a mesh is only ever switched on here. A
// disabled mesh keeps its mask, which is 0 after creation or Hide.
void EPreviewEntity::ApplyVisibility() {
    if (!mEngineEntity || !mShownPrototype) return;
    if (mShownPrototype->mIsParticle) {
        if (ParticleEffect* fx = EffectOf(mEngineEntity)) fx->SetVisible(mEnabled != 0);
    } else if (mEnabled) {
        mEngineEntity->SetVisibleBitmask(1);
    }
}

void EPreviewEntity::Hide() {
    if (!mEngineEntity) return;
    if (mShownPrototype && mShownPrototype->mIsParticle) {
        if (ParticleEffect* fx = EffectOf(mEngineEntity)) fx->SetVisible(false);
    } else {
        mEngineEntity->SetVisibleBitmask(0);
    }
}

EPreviewModelEntity::EPreviewModelEntity(EPrototype* prototype) : mSourcePrototype(prototype) {
    SetPrototype(prototype);
}

void EPreviewModelEntity::ShowAt(const VisVector_cl& base) {
    if (!mEngineEntity) return;
    mEngineEntity->SetPosition(base);
    if (mShownPrototype && mShownPrototype->mIsParticle) {
        if (ParticleEffect* fx = EffectOf(mEngineEntity)) {
            fx->SetPosition(base);
            fx->Update();
            // An effect that has run out starts again, so a short one keeps playing for as long as
            // it is shown.
            if (fx->IsFinished()) fx->Restart();
        }
    }
    ApplyVisibility();
}

EPreviewChildEntity::EPreviewChildEntity(EPrototypeChild* child, EPrototype* owner)
    : mChild(child), mOwner(owner) {
    // The record's prototype may be null; the wrapper then exists without an engine entity, and
    // ShowAt and Hide do nothing.
    SetPrototype(child->mPrototype);
}

VisVector_cl EPreviewChildEntity::GetPosition() const {
    return mChild->mPosition;
}

VisMatrix3x3_cl EPreviewChildEntity::GetRotation() const {
    return mChild->mRotation;
}

// Costs little when the record still names the same prototype; otherwise the entity is replaced.
void EPreviewChildEntity::Recreate() {
    SetPrototype(mChild->mPrototype);
}

void EPreviewChildEntity::ShowAt(const VisVector_cl& base) {
    if (!mEngineEntity) return;
    // The model entity is never turned, so neither offset nor rotation is combined with one.
    const VisVector_cl& p = mChild->mPosition;
    // With a base of (50000, 30000, 0) and a record position of (100, -50, 20) the part stands at
    // (50100, 29950, 20). Position and rotation are read from the record at every call, so edits
    // to it show at the next one.
    mEngineEntity->SetPosition(VisVector_cl(base.x + p.x, base.y + p.y, base.z + p.z));
    mEngineEntity->SetRotationMatrix(mChild->mRotation);
    ApplyVisibility();
}

// ---------------------------------------------------------------------------------------
// The model

void EPreviewModel::Clear() {
    delete mModelEntity;
    mModelEntity = nullptr;
    for (auto* n = mChildEntities.First(); n; n = mChildEntities.Next(n)) delete n->GetValue();
    mChildEntities.Clear();
    // With the prototype forgotten, SetPrototype rebuilds everything even when it is given the
    // same one again.
    mPrototype = nullptr;
    mDisplayMode = EPreviewEntity::kNormal;
}

void EPreviewModel::Destroy() {
    // Clear must come first: the tree holds plain pointers, and replacing it would not delete the
    // entities.
    Clear();
    mChildEntities = BLMapTree<const EPrototypeChild*, EPreviewEntity*>();
}

void EPreviewModel::WantChild(EPrototypeChild* child, std::vector<EPrototypeChild*>& wanted) {
    if (!child) return;
    // The record is noted even when its entity already exists, because the sweep in SetPrototype
    // deletes whatever is not in this list.
    wanted.push_back(child);
    if (auto* n = mChildEntities.Find(child))
        n->GetValue()->Recreate();
    else
        mChildEntities.Insert(child, new EPreviewChildEntity(child, mPrototype));
}

// Can be called repeatedly: with an unchanged prototype the model entity stays, and the child
// entities are matched against the current records. Null just empties the model.
void EPreviewModel::SetPrototype(EPrototype* prototype, bool withChildren) {
    if (prototype != mPrototype) {
        Clear();
        mPrototype = prototype;
    }
    if (!mPrototype) return;
    if (!mModelEntity) mModelEntity = new EPreviewModelEntity(mPrototype);

    std::vector<EPrototypeChild*> wanted;
    if (withChildren)
        for (const auto& c : mPrototype->mChildren) WantChild(c.get(), wanted);
    // Vehicle and open house parts are added whatever withChildren says; that flag covers only
    // mChildren.
    if (mPrototype->GetClassCode() == EPrototype::kVehicle) {
        if (auto* v = dynamic_cast<EPrototypeVehicle*>(mPrototype)) {
            for (const auto& c : v->mWheels) WantChild(c.get(), wanted);
            for (const auto& c : v->mDoors) WantChild(c.get(), wanted);
            for (const auto& c : v->mSuperstructures) WantChild(c.get(), wanted);
        }
    } else if (mPrototype->GetClassCode() == EPrototype::kOpenHouse) {
        if (auto* h = dynamic_cast<EPrototypeHouse*>(mPrototype)) {
            WantChild(h->mCeiling.get(), wanted);
            for (const auto& c : h->mWalls) WantChild(c.get(), wanted);
            for (const auto& c : h->mDoors) WantChild(c.get(), wanted);
        }
    }

    // Entities of records the prototype no longer has go.
    mChildEntities.Walk([&](auto* n) {
        // The key is only compared as a pointer, never read, since the record behind it may
        // already be deleted.
        if (std::find(wanted.begin(), wanted.end(), n->GetKey()) == wanted.end()) {
            delete n->GetValue();
            mChildEntities.RemoveNode(n);
        }
        return true;
    });
}

void EPreviewModel::SetDisplayMode(int mode) {
    if (mode == mDisplayMode || !mModelEntity) return;
    const int cls = mPrototype->GetClassCode();
    // Persons and vehicles stay in normal mode. For other classes only the model entity changes,
    // not the children.
    if (cls == EPrototype::kPerson || cls == EPrototype::kVehicle) return;
    mDisplayMode = mode;
    mModelEntity->SetDisplayMode(mode);
}

EPreviewEntity* EPreviewModel::FindChildEntity(const EPrototypeChild* child) const {
    auto* n = mChildEntities.Find(child);
    return n ? n->GetValue() : nullptr;
}

void EPreviewModel::SetChildPickable(const EPrototypeChild* child, bool on) {
    EPreviewEntity* e = FindChildEntity(child);
    if (!e) return;
    // This flag also governs visibility: a child switched off is not made visible by the next
    // ShowAt, though one already visible stays so until Hide.
    e->mEnabled = on ? 1 : 0;
    if (VisBaseEntity_cl* engine = e->GetEngineEntity()) engine->SetTraceAccuracy(on ? 7 : 0);
}

VisBoundingBox_cl EPreviewModel::GetBoundingBox() const {
    const VisVector_cl zero(0, 0, 0);
    VisBoundingBox_cl box(zero, zero);
    // Without a model entity the box is a single point, for which the cache falls back to its
    // fixed camera distance.
    if (!mModelEntity) return box;
    const bool particle = mPrototype && mPrototype->mIsParticle;
    const VisBoundingBox_cl particleBox(VisVector_cl(-100, -100, -100), VisVector_cl(100, 100, 100));
    if (particle) box = particleBox;
    VisPhysics_cl::GetEntityBoundingBox(mModelEntity->GetEngineEntity(), box);
    // An effect's own box never shrinks the cube it is seen in.
    if (particle) box.Inflate(particleBox);
    for (auto* n = mChildEntities.First(); n; n = mChildEntities.Next(n)) {
        VisBoundingBox_cl child(zero, zero);
        VisPhysics_cl::GetEntityBoundingBox(n->GetValue()->GetEngineEntity(), child);
        box.Inflate(child.m_vMin);
        box.Inflate(child.m_vMax);
    }
    return box;
}

void EPreviewModel::SetPosition(const VisVector_cl& base) {
    if (mModelEntity) mModelEntity->ShowAt(base);
    const EPrototypeChild* ceiling = nullptr;
    if (mPrototype && mPrototype->GetClassCode() == EPrototype::kOpenHouse && HidesCeilings())
        if (auto* h = dynamic_cast<EPrototypeHouse*>(mPrototype)) ceiling = h->mCeiling.get();
    // A hidden ceiling is neither moved nor shown, but it is not switched off here either; that
    // takes an earlier Hide.
    for (auto* n = mChildEntities.First(); n; n = mChildEntities.Next(n))
        if (!ceiling || n->GetKey() != ceiling) n->GetValue()->ShowAt(base);
}

void EPreviewModel::Hide() {
    if (mModelEntity) mModelEntity->Hide();
    for (auto* n = mChildEntities.First(); n; n = mChildEntities.Next(n)) n->GetValue()->Hide();
}

void EPreviewModel::CollectEngineEntities(std::vector<VisBaseEntity_cl*>& out) const {
    // The list is emptied first, so a caller can reuse one vector for many models. Entities are
    // listed whether visible or not, a skipped ceiling included.
    out.clear();
    if (mModelEntity && mModelEntity->GetEngineEntity()) out.push_back(mModelEntity->GetEngineEntity());
    for (auto* n = mChildEntities.First(); n; n = mChildEntities.Next(n))
        if (VisBaseEntity_cl* e = n->GetValue()->GetEngineEntity()) out.push_back(e);
}

// The model keeps ownership of the returned wrappers; the pointers go stale once Clear or
// SetPrototype deletes them.
std::vector<EPreviewEntity*> EPreviewModel::GatherEntities() const {
    std::vector<EPreviewEntity*> out;
    if (mModelEntity) out.push_back(mModelEntity);
    for (auto* n = mChildEntities.First(); n; n = mChildEntities.Next(n)) out.push_back(n->GetValue());
    return out;
}
