/*
 * Fills object templates from prototype files, writes them back and keeps one hidden engine entity
 * per template as its loaded model. Load picks the binary or the text document, hands its root to
 * the matching reader and, outside editor mode, goes on to the persistent model, which is made at
 * once or left waiting while a deferral is active. For persons, making that model also rebuilds
 * the animation records, and settings already held in mAnimations win over the defaults. The
 * editor mode query, the scene queries and the deferral counter are shared by all prototypes, so
 * they should be set up before the first load.
 */
#include "Game/prototypes/prototype.h"

#include "Game/particles/ParticleManager.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypeentity.h"
#include "Game/prototypes/prototypexml.h"
#include "Game/prototypes/terraintype.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/state/AppView.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// 2: prototypes are read and written as binary documents (text files still read as a
// fallback); any other value: text XML documents.
BLVariable q4_loadbinary("q4_loadbinary", 2);

namespace {
bool (*g_editorModeQuery)() = nullptr;
// Both pointers are null until SetPrototypeSceneQueries installs them, so the two lookups below
// test them before each call.
EPrototypeSceneQueries g_sceneQueries;

const char* const kEmptyModel = "mod:Models/Objects/Misc/empty.MODEL";
const char* const kDefaultAnimSet = "mod:Models/Persons/adult_anim.anim";

// Model names go to the engine as narrow text of at most 1023 bytes.
BLString PrototypeEngineName(const BLWString& name) {
    BLString narrow = name.ToNarrow();
    if (narrow.GetLength() > 1023) narrow = narrow.Left(1023);
    return narrow;
}
} // namespace

bool IsPrototypeEditorMode() {
    if (g_editorModeQuery) return g_editorModeQuery();
    EAppView* app = EAppView::Current();
    // Without a running application the answer is false, so loads then behave as in the game and
    // make models.
    return app && app->IsEditorMode();
}

void SetPrototypeEditorModeQuery(bool (*query)()) {
    g_editorModeQuery = query;
}

namespace {
// A counter rather than a flag: with two nested deferrals it goes 1, 2, 1, 0, and models are made
// at load again only when the outermost one ends. It is a plain int without locking.
int g_modelDeferrals = 0;
} // namespace

EPrototypeModelDeferral::EPrototypeModelDeferral() {
    ++g_modelDeferrals;
}

EPrototypeModelDeferral::~EPrototypeModelDeferral() {
    --g_modelDeferrals;
}

bool EPrototypeModelDeferral::IsActive() {
    return g_modelDeferrals > 0;
}

void SetPrototypeSceneQueries(const EPrototypeSceneQueries& queries) {
    g_sceneQueries = queries;
}

const EAnimationInfo* FindSceneAnimationEntry(const char* name) {
    return g_sceneQueries.findAnimation ? g_sceneQueries.findAnimation(name) : nullptr;
}

bool SceneHasMaterial(const char* name) {
    return g_sceneQueries.hasMaterial ? g_sceneQueries.hasMaterial(name) : true;
}

// ---------------------------------------------------------------------------------------
// Construction

EPrototype::EPrototype(int classCode, const BLWString& folder, const BLWString& path, bool load)
    : mClassCode(classCode), mFolderName(folder), mFilePath(path),
      mPhysics(std::make_unique<EPhysicsObjectDesc>()) {
    // The defaults come first, so whatever the reader does not set keeps its default value.
    SetDefaults();
    // During this constructor the object is still a plain EPrototype, so the virtual readers that
    // Load calls are the ones of this class, even when a derived class is being built.
    if (load) Load(path);
}

EPrototype::EPrototype(int classCode, const BLWString& folder, const BLWString& name, const BLWString& path,
                       New)
    : mClassCode(classCode), mFolderName(folder), mName(name), mFilePath(path),
      mPhysics(std::make_unique<EPhysicsObjectDesc>()) {
    SetDefaults();
}

EPrototype::EPrototype(const EPrototype& other)
    : mClassCode(other.mClassCode), mPhysics(std::make_unique<EPhysicsObjectDesc>()) {
    // CopyFrom writes into *mPhysics, so the description has to be made in the initializer list
    // first. As in any constructor, the virtual call runs this class's version.
    CopyFrom(other);
}

// The entity's user data points back to this prototype, so the entity must not outlive it. A
// prototype that still holds an entity has to be destroyed while the engine can take the removal.
EPrototype::~EPrototype() {
    RemovePersistentEntity();
}

void EPrototype::SetDefaults() {
    // Depends on mClassCode, which the constructors set before they call this: 9 for a person, 1
    // for a vehicle, 0 for all other classes.
    mTerrainClass = mClassCode == kPerson ? 9 : mClassCode == kVehicle ? 1 : 0;
    ETerrainType* barricade = GetTerrainTypes()->Find("Barricade");
    // One lookup serves all three burn states, which start out sharing the same terrain type
    // pointer.
    for (auto& t : mTerrainTypes) t = barricade;
    mPhysics->Reset();
}

void EPrototype::RemovePersistentEntity() {
    if (!mPersistentEntity) return;
    // The engine may already have removed the entity, so it is asked before the pointer is used.
    // Clearing the pointer afterwards makes a second call do nothing.
    if (Vision::Game.IsEntityAlive(mPersistentEntity)) Vision::Game.RemoveEntity(mPersistentEntity);
    mPersistentEntity = nullptr;
}

void EPrototype::CopyFrom(const EPrototype& other) {
    // Needed for more than speed: the clear calls below would otherwise destroy the very records
    // that are to be copied.
    if (&other == this) return;
    mClassCode = other.mClassCode;
    mFolderName = other.mFolderName;
    mName = other.mName;
    mFilePath = other.mFilePath;
    mIsParticle = other.mIsParticle;
    mModelName = other.mModelName;
    mHalfBurnedModelName = other.mHalfBurnedModelName;
    mFullBurnedModelName = other.mFullBurnedModelName;
    mExplosionEmitter = other.mExplosionEmitter;
    mPlacement = other.mPlacement;
    mChildren.clear();
    for (const auto& child : other.mChildren) {
        // The children array holds plain records only: the members of the base record.
        mChildren.push_back(std::make_unique<EPrototypeChild>(static_cast<const EPrototypeChild&>(*child)));
    }
    mFireChildren.clear();
    for (const auto& fire : other.mFireChildren) {
        // Each holder owns its description, so the copy gets one of its own; sharing the pointer
        // would free it twice. An empty holder stays an empty holder.
        mFireChildren.push_back(std::make_unique<EPrototypeFireChild>(
            fire->GetDescription() ? new EFireChild(*fire->GetDescription()) : nullptr));
    }
    mAnimations.clear();
    for (const auto& [name, info] : other.mAnimations)
        mAnimations[name] = std::make_unique<EAnimationInfo>(*info);
    mDefaultAnimation = other.mDefaultAnimation;
    mPhysics->CopyFrom(*other.mPhysics);
    mCommands = other.mCommands;
    mLights.clear();
    for (const auto& light : other.mLights) mLights.push_back(std::make_unique<ELightDefinition>(*light));
    mCastShadow = other.mCastShadow;
    mReceiveShadow = other.mReceiveShadow;
    mFakeShadow = other.mFakeShadow;
    mLit = other.mLit;
    mAmbient = other.mAmbient;
    mPureAmbient = other.mPureAmbient;
    mReflection = other.mReflection;
    mAlphaReflection = other.mAlphaReflection;
    mCollision = other.mCollision;
    mDirtSpot = other.mDirtSpot;
    mSpecExp = other.mSpecExp;
    mSpecMul = other.mSpecMul;
    mUseCustomThreshold = other.mUseCustomThreshold;
    mCustomThreshold = other.mCustomThreshold;
    mDirtSpotTexture = other.mDirtSpotTexture;
    mSpecialShader = other.mSpecialShader;
    mFlags = other.mFlags;
    mShadowCull = other.mShadowCull;
    mContainmentVolume.reset(other.mContainmentVolume ? new EOrientedBox(*other.mContainmentVolume)
                                                      : nullptr);
    // Copied along with the lights, so that the next light added to the copy does not take an
    // identifier that a copied light already has.
    mNextLightId = other.mNextLightId;
    mEditingNotes = other.mEditingNotes;
    mTerrainClass = other.mTerrainClass;
    for (int i = 0; i < 3; ++i) {
        mTerrainTypes[i] = other.mTerrainTypes[i]
                               ? GetTerrainTypes()->Find(other.mTerrainTypes[i]->GetName().GetText())
                               : nullptr;
    }
    mAnimationsLoaded = other.mAnimationsLoaded;
    // The old entity must go before the new one is made: CreatePersistentModel returns early while
    // an entity is held, and the copy would keep showing its former model.
    RemovePersistentEntity();
    // A copy of a prototype whose model waits waits as well.
    mModelDeferred = other.mModelDeferred;
    // Comes after the model name, class code and animation records are copied, since all three are
    // used here: a person's LoadAnimations finds the copied records and keeps their settings.
    if (other.mPersistentEntity) CreatePersistentModel();
}

// ---------------------------------------------------------------------------------------
// Files

BLWString EPrototype::GetBinaryPath(const BLWString& path) {
    BLWString out = path;
    int dot = out.Find(u'.');
    // Counts from the first dot in the whole path, so folder names must not contain one.
    // "mod:Objects/chair.xml" becomes "mod:Objects/chair.q4p"; a path without a dot just gets
    // "q4p" added at its end.
    if (dot >= 0) out.Delete(dot + 1, 3);
    out += u"q4p";
    return out;
}

BLWString EPrototype::GetSmutPath(const BLWString& path) {
    BLWString out = path;
    int dot = out.Find(u'.');
    // The dot goes as well, since the new ending brings its own: "chair.xml" becomes "chair.smu".
    if (dot >= 0) out.Delete(dot, 4);
    out += u".smu";
    return out;
}

namespace {
bool ReadWholeFile(const BLWString& path, std::vector<unsigned char>& bytes) {
    BLFile* file = BLFileSystem::Open(path, BLFM_READ);
    if (!file) return false;
    bool ok = file->ReadAll(bytes);
    // Closed before the result is returned, so a failed read does not leave the file open.
    BLFileSystem::Close(&file);
    return ok;
}
} // namespace

// Reads into the prototype as it stands: the defaults are set by the constructors, not here, and
// mFilePath is not changed to the given path.
bool EPrototype::Load(const BLWString& path) {
    const bool editor = IsPrototypeEditorMode();
    std::vector<unsigned char> bytes;
    if (q4_loadbinary.GetInt() == 2) {
        // Binary documents start with their magic; anything else (our text media are named
        // ".q4p" too) goes straight to the text reader.
        if (ReadWholeFile(GetBinaryPath(path), bytes) && bytes.size() >= 4 &&
            std::memcmp(bytes.data(), "Q4BX", 4) == 0) {
            BLBinXmlDocument doc(GetBinaryPath(path));
            // The prototype is touched only after the whole document has parsed, so a broken
            // binary file falls through to the text reader with no half-read values left behind.
            if (doc.Parse(bytes.data(), bytes.size()) && doc.RootElement()) {
                PrototypeFromBinaryXML(doc.RootElement());
                mLoadedFromFile = true;
                if (!editor) MakeOrDeferPersistentModel();
                return true;
            }
        }
    }
    // The buffer may still hold the bytes of the q4p file. From here on the path is used exactly
    // as given, without a change of ending.
    bytes.clear();
    if (!ReadWholeFile(path, bytes)) return false;
    BLXmlDocument doc(path.GetText());
    if (!doc.Parse(bytes.data(), bytes.size()) || !doc.RootElement()) return false;
    ReadXML(doc.RootElement());
    mLoadedFromFile = true;
    if (!editor) MakeOrDeferPersistentModel();
    return true;
}

namespace {

// A modification edits a stock prototype into its own folder, which does not exist until
// its first prototype of that group: the folders of the file are made first.
void MakePrototypeFolders(const BLWString& fileName) {
    const int colon = fileName.Find(u':');
    // Starts two past the colon, so a slash right after it is not taken for a folder:
    // "C:/data/x.xml" starts at index 3. For "mod:Prototypes/Objects/x.xml" the loop makes
    // "mod:Prototypes" and then "mod:Prototypes/Objects", parents before children; the file name
    // itself is never made a folder.
    for (int i = colon + 2; i < fileName.GetLength(); ++i)
        if (fileName[i] == u'/' || fileName[i] == u'\\') BLFileSystem::CreateDirectory(fileName.Left(i));
}

} // namespace

bool EPrototype::Save() {
    // In binary mode the file written is the q4p one beside mFilePath, the same name Load tries
    // first, so a saved prototype is found again.
    if (q4_loadbinary.GetInt() == 2) return SaveBinary();
    MakePrototypeFolders(mFilePath);
    BLXmlDocument doc(mFilePath.GetText());
    auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement("Prototype")));
    WriteXML(root);
    return doc.SaveFile();
}

bool EPrototype::SaveBinary() {
    // Uses the same converted path as the document below, so that the folders made are the ones
    // the file goes into.
    MakePrototypeFolders(GetBinaryPath(mFilePath));
    BLBinXmlDocument doc(GetBinaryPath(mFilePath));
    BLBinXmlElement* root = doc.AddChild("Prototype");
    WriteBinaryXML(root);
    return doc.SaveFile();
}

// ---------------------------------------------------------------------------------------
// Model and animations

void EPrototype::MakeOrDeferPersistentModel() {
    // A prototype that already has an entity is never marked as waiting. It takes the other
    // branch, where CreatePersistentModel clears the mark and returns, so the code here keeps the
    // mark and an entity from existing together.
    if (EPrototypeModelDeferral::IsActive() && !mPersistentEntity)
        mModelDeferred = true;
    else
        CreatePersistentModel();
}

void EPrototype::EnsurePersistentModel() {
    // The mark is the only condition. A prototype that has no entity for another reason, such as
    // one loaded in editor mode, is left without one.
    if (mModelDeferred) CreatePersistentModel();
}

void EPrototype::DeferPersistentModel() {
    // Particle prototypes hold no entity, so they are left alone here and are not marked as
    // waiting.
    if (!mPersistentEntity) return;
    RemovePersistentEntity();
    mModelDeferred = true;
}

void EPrototype::CreatePersistentModel() {
    // Cleared before any of the returns below, so a model that cannot be made is not tried again
    // by each later EnsurePersistentModel.
    mModelDeferred = false;
    if (mPersistentEntity) return;
    // A particle prototype's model name is the name of an effect. Loading the effect is all it
    // needs, and mPersistentEntity stays null.
    if (mIsParticle) {
        ParticleManager::Instance().LoadParticleEffect(mModelName.ToNarrow().GetText());
        return;
    }
    BLString model = PrototypeEngineName(mModelName);
    VisBaseEntity_cl* entity = CreateEngineEntity(0, VisVector_cl(0, 0, 0), model.GetText(), nullptr);
    // Three failures are handled alike: no entity, an entity without a mesh, and a mesh the engine
    // marks as missing. The failed entity is removed and the empty model takes its place, so that
    // users of the prototype still find an entity.
    if (!entity || !entity->GetMesh() || entity->GetMesh()->IsMissing()) {
        ConPrintAndLog("!Model not found: %S", mModelName.GetText());
        if (entity) Vision::Game.RemoveEntity(entity);
        entity = CreateEngineEntity(0, VisVector_cl(0, 0, 0), kEmptyModel, nullptr);
    }
    if (!entity) return;
    entity->SetVisibleBitmask(0);
    // The template stands at the origin unseen: no pick or line of sight may hit it.
    entity->SetTraceAccuracy(0);
    entity->SetPreThinkFunctionStatus(false);
    entity->SetThinkFunctionStatus(false);
    // Lets code that holds only the entity get back to its prototype.
    entity->SetUserData(this);
    mPersistentEntity = entity;
    // Forced, because CopyFrom or an earlier load may have left mAnimationsLoaded set, while the
    // set and sequence indices must belong to this model.
    if (mClassCode == kPerson) LoadAnimations(entity, true);
}

// Rebuilds mAnimations from the sequences the model really has: old records are marked invalid,
// each sequence gets a fresh record that takes over the old settings of its name, and records
// still marked at the end are dropped. Without a mesh the old records stay as they are.
void EPrototype::LoadAnimations(VisBaseEntity_cl* entity, bool force) {
    // A person's records need the default set the persistent model adds to the model.
    EnsurePersistentModel();
    // Tested after the call above, which may itself have loaded a person's records; an unforced
    // call then ends here instead of building them twice.
    if (!force && mAnimationsLoaded) return;
    VisBaseEntity_cl* temporary = nullptr;
    if (!entity) {
        BLString model = PrototypeEngineName(mModelName);
        // The sequences can only be reached through a mesh, so without an entity a short-lived one
        // is made and removed again before the method returns.
        temporary = CreateEngineEntity(2, VisVector_cl(0, 0, 0), model.GetText(), nullptr);
        entity = temporary;
    }
    VisModel_cl* model = entity ? entity->GetMesh() : nullptr;
    if (model) {
        bool defaultSetAttached = false;
        if (mClassCode == kPerson) {
            VisAnimSequenceSet_cl* set = Vision::SequenceSets.LoadAnimSequenceSet(kDefaultAnimSet);
            if (set && set->IsSkeletal()) {
                const VisSkeleton_cl* mine = model->GetSkeleton();
                const VisSkeleton_cl* theirs = set->GetSkeleton();
                // The default set is added only if its skeleton fits the model's. Otherwise the
                // person keeps just the model's own sequences and the scene's table is not asked
                // for defaults.
                if (mine && theirs && mine->IsCompatible(*theirs)) {
                    // Has to happen before the loop over the sequence sets, so that the added
                    // sequences get records too.
                    model->AddSequenceSet(set);
                    defaultSetAttached = true;
                } else {
                    ConPrintAndLog("?Cannot add default animation set to %S: incompatible bone structure?",
                                   mName.GetText());
                }
            }
        }
        for (auto& [name, info] : mAnimations) info->mValid = false;
        const bool animateAlways = mClassCode == kPerson || mClassCode == kVehicle;
        for (int s = 0; s < model->GetSequenceSetCount(); ++s) {
            VisAnimSequenceSet_cl* set = model->GetSequenceSet(s);
            for (int q = 0; set && q < set->GetSequenceCount(); ++q) {
                VisAnimSequence_cl* sequence = set->GetSequence(q);
                auto record = std::make_unique<EAnimationInfo>();
                record->mName = sequence->GetName();
                record->mSetIndex = s;
                record->mSequenceIndex = q;
                record->mKind = sequence->GetType();
                record->mTakesDefaults = false;
                record->mValid = true;
                record->mMode = EAnimationInfo::kLooped;
                // Settings are laid down in three layers, the later one winning: these fixed
                // values, then the scene's table entry, then the record already held. With a table
                // speed of 1.2 and a held speed of 1.5 the result is 1.5.
                record->mSpeed = 1.0f;
                record->mAnimateAlways = animateAlways;
                record->mForceUnique = animateAlways;
                if (defaultSetAttached) {
                    if (const EAnimationInfo* entry = FindSceneAnimationEntry(record->mName.GetText())) {
                        record->mMode = entry->mMode;
                        record->mSpeed = entry->mSpeed;
                        record->mAnimateAlways = entry->mAnimateAlways;
                        record->mForceUnique = entry->mForceUnique;
                        // Stays true even if a held record overrides the values below;
                        // IsAnimationModified relies on it to know that there is a table entry to
                        // compare with.
                        record->mTakesDefaults = true;
                    }
                }
                // Also covers a name that occurs in two sets: the second pass finds the record
                // made by the first, so one record remains, with the indices of the later set and
                // the settings of the earlier one.
                auto old = mAnimations.find(record->mName);
                if (old != mAnimations.end()) {
                    record->mMode = old->second->mMode;
                    record->mSpeed = old->second->mSpeed;
                    record->mAnimateAlways = old->second->mAnimateAlways;
                    record->mForceUnique = old->second->mForceUnique;
                    mAnimations.erase(old);
                }
                BLString key = record->mName;
                mAnimations[key] = std::move(record);
            }
        }
        for (auto it = mAnimations.begin(); it != mAnimations.end();) {
            if (!it->second->mValid) {
                // Printed before the erase, which destroys the record and its name.
                ConPrintAndLog("!Animation %s is no longer valid", it->second->mName.GetText());
                // Erasing invalidates the iterator, so the loop goes on from the one erase returns
                // and advances by itself only when a record is kept.
                it = mAnimations.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (temporary) Vision::Game.RemoveEntity(temporary);
    // Set even when no mesh was found, so unforced calls do not make a temporary entity each time.
    mAnimationsLoaded = true;
}

EAnimationInfo* EPrototype::FindAnimation(const char* name) const {
    // A null name is looked up as an empty one. The pointer returned belongs to the map and dies
    // when LoadAnimations replaces the record or CopyFrom clears the map.
    auto it = mAnimations.find(BLString(name ? name : ""));
    return it == mAnimations.end() ? nullptr : it->second.get();
}

void EPrototype::SetAnimationFlag(const char* name, bool value) {
    if (!name || BLString(name) == "none") return;
    if (EAnimationInfo* info = FindAnimation(name)) info->mOwnerFlag = value;
}

namespace {
// "none" is the name that stands for no animation, and the initial value of mDefaultAnimation. The
// setters ignore it and the getters answer with fixed values.
bool IsNone(const char* name) {
    return name && BLString(name) == "none";
}
} // namespace

void EPrototype::SetAnimationMode(const char* name, int mode) {
    if (IsNone(name)) return;
    if (EAnimationInfo* info = FindAnimation(name)) info->mMode = mode;
}

int EPrototype::GetAnimationMode(const char* name) const {
    if (IsNone(name)) return 0;
    const EAnimationInfo* info = FindAnimation(name);
    return info ? info->mMode : 0;
}

void EPrototype::SetAnimationSpeed(const char* name, float speed) {
    if (IsNone(name)) return;
    if (EAnimationInfo* info = FindAnimation(name)) info->mSpeed = speed;
}

float EPrototype::GetAnimationSpeed(const char* name) const {
    if (IsNone(name)) return 1.0f;
    const EAnimationInfo* info = FindAnimation(name);
    return info ? info->mSpeed : 1.0f;
}

void EPrototype::SetAnimateAlways(const char* name, bool on) {
    if (IsNone(name)) return;
    if (EAnimationInfo* info = FindAnimation(name)) info->mAnimateAlways = on;
}

bool EPrototype::GetAnimateAlways(const char* name) const {
    // "none" answers true, but a name without a record answers false; GetForceUnique draws the
    // same line.
    if (IsNone(name)) return true;
    const EAnimationInfo* info = FindAnimation(name);
    return info ? info->mAnimateAlways : false;
}

void EPrototype::SetForceUnique(const char* name, bool on) {
    if (IsNone(name)) return;
    if (EAnimationInfo* info = FindAnimation(name)) info->mForceUnique = on;
}

bool EPrototype::GetForceUnique(const char* name) const {
    if (IsNone(name)) return true;
    const EAnimationInfo* info = FindAnimation(name);
    return info ? info->mForceUnique : false;
}

bool EPrototype::IsAnimationModified(const EAnimationInfo& info) const {
    // Without a table entry there is nothing to fall back on, so the settings count as the
    // prototype's own.
    if (!info.mTakesDefaults) return true;
    const EAnimationInfo* entry = FindSceneAnimationEntry(info.mName.GetText());
    if (!entry) return true;
    // The speed has a tolerance: against a table speed of 1.0, 1.04 counts as unchanged and 1.1 as
    // modified. The other three settings must match exactly.
    return std::fabs(entry->mSpeed - info.mSpeed) > 0.05f || entry->mMode != info.mMode ||
           entry->mAnimateAlways != info.mAnimateAlways || entry->mForceUnique != info.mForceUnique;
}

// Judges by the records held, so the answer is false as long as mAnimations is empty.
bool EPrototype::HasSkeletalAnimations() const {
    for (const auto& [name, info] : mAnimations)
        if (info->mKind == VIS_MODELANIM_SKELETAL) return true;
    return false;
}

bool EPrototype::HasVertexAnimations() const {
    for (const auto& [name, info] : mAnimations)
        if (info->mKind == VIS_MODELANIM_VERTEX) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Commands and lights

void EPrototype::AddCommand(const char* name) {
    // Keeps each command once, which is why RemoveCommand may stop at its first match. A null name
    // is treated as an empty one in all three methods.
    if (!HasCommand(name)) mCommands.emplace_back(name ? name : "");
}

bool EPrototype::RemoveCommand(const char* name) {
    for (auto it = mCommands.begin(); it != mCommands.end(); ++it) {
        if (*it == (name ? name : "")) {
            mCommands.erase(it);
            return true;
        }
    }
    return false;
}

bool EPrototype::HasCommand(const char* name) const {
    for (const BLString& c : mCommands)
        if (c == (name ? name : "")) return true;
    return false;
}

ELightDefinition* EPrototype::AddLight(const ELightDefinition* copyFrom) {
    auto light =
        copyFrom ? std::make_unique<ELightDefinition>(*copyFrom) : std::make_unique<ELightDefinition>();
    // A copied light gets a new identifier too, replacing the one it brought along, so both can
    // exist in the same prototype.
    light->mId = TakeLightId();
    mLights.push_back(std::move(light));
    // The list holds pointers, so the returned light keeps its address when more are added. It
    // stays valid until RemoveLight or CopyFrom destroys it.
    return mLights.back().get();
}

int EPrototype::TakeLightId() {
    const int id = mNextLightId;
    // The first light gets 1 and leaves 2 for the next; removing a light does not free its number.
    // The test avoids signed overflow, so once INT_MAX is reached it is handed out repeatedly.
    if (mNextLightId < INT_MAX) ++mNextLightId;
    return id;
}

void EPrototype::RemoveLight(ELightDefinition* light) {
    auto it = std::find_if(mLights.begin(), mLights.end(), [&](const auto& l) { return l.get() == light; });
    // Destroys the light, so the caller's pointer is dead afterwards. A pointer that is not in the
    // list is ignored.
    if (it != mLights.end()) mLights.erase(it);
}

// ---------------------------------------------------------------------------------------
// Children

EPrototypeChild* EPrototype::AddChild(EPrototype* prototype) {
    mChildren.push_back(std::make_unique<EPrototypeChild>(prototype));
    return mChildren.back().get();
}

void EPrototype::RemoveChild(EPrototypeChild* child) {
    auto it =
        std::find_if(mChildren.begin(), mChildren.end(), [&](const auto& c) { return c.get() == child; });
    // The record is destroyed here, so the caller must drop its pointer; an unknown pointer
    // changes nothing.
    if (it != mChildren.end()) mChildren.erase(it);
}

EPrototypeChild* EPrototype::FindChildByID(int id) const {
    for (const auto& c : mChildren)
        if (c->mId == id) return c.get();
    return nullptr;
}

void EPrototype::ValidateChildren() {
    ValidateChildRecords(mChildren);
}

// Appends to the caller's list without clearing it, and takes direct children only, not their
// children. A prototype used by two children is listed twice, and the prototype's own path is not
// added.
bool EPrototype::CollectDependencies(std::vector<BLWString>& paths) const {
    for (const auto& c : mChildren)
        if (c->mPrototype) paths.push_back(c->mPrototype->GetFilePath());
    return true;
}

EPrototypeFireChild* EPrototype::AddFireChild(EFireChild* description) {
    // A fire child made without an identifier takes the next free one, so that its file
    // keeps it: a map's stored fire states find their fire children by it, in any run.
    if (description && description->mId < 0) {
        description->mId = EFireChild::GetNextId();
        EFireChild::RaiseNextId(description->mId);
    }
    // The holder takes over the description, so the caller must not delete it. A null description
    // gives an empty holder, which FindFireChildByID passes over.
    mFireChildren.push_back(std::make_unique<EPrototypeFireChild>(description));
    return mFireChildren.back().get();
}

void EPrototype::RemoveFireChild(EPrototypeFireChild* holder) {
    auto it = std::find_if(mFireChildren.begin(), mFireChildren.end(),
                           [&](const auto& f) { return f.get() == holder; });
    // Destroys the holder and with it the description it owns, so pointers from FindFireChildByID
    // to that fire child end here as well.
    if (it != mFireChildren.end()) mFireChildren.erase(it);
}

EFireChild* EPrototype::FindFireChildByID(int id) const {
    for (const auto& f : mFireChildren)
        if (f->GetDescription() && f->GetDescription()->mId == id) return f->GetDescription();
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Settings

void EPrototype::SetTerrainType(int index, const char* name) {
    if (index < 0 || index > 2) return;
    mTerrainTypes[index] = GetTerrainTypes()->Find(name);
}

BLString EPrototype::GetTerrainPropertyName(int state) const {
    if (state < 0 || state > 2 || !mTerrainTypes[state]) return BLString();
    return mTerrainTypes[state]->GetName();
}

// Gives every surface of the model the prototype's specular values and alpha test.
void ApplySurfaceSettings(VisBaseEntity_cl* entity, const EPrototype& p) {
    VisModel_cl* model = entity ? entity->GetMesh() : nullptr;
    if (!model) return;
    // The values go to the surfaces of the mesh, not to the entity, so everything that uses this
    // mesh gets them.
    for (int i = 0; i < model->GetSurfaceCount(); ++i) {
        VisSurface_cl* s = model->GetSurface(i);
        s->SetSpecularExponent(p.mSpecExp);
        s->SetSpecularMultiplier(p.mSpecMul);
        const int t = s->GetTransparencyType();
        // With the custom threshold on, every surface is switched to type 2 and gets that value.
        // With it off, type 0 surfaces are left alone and the others get type 2 with -1: a type 1
        // surface becomes type 2 with -1.
        if (p.mUseCustomThreshold || t != 0) {
            s->SetTransparencyType(2);
            s->SetAlphaTestThreshold(p.mUseCustomThreshold ? p.mCustomThreshold : -1.0f);
        }
    }
}

VisBaseEntity_cl* CreatePrototypeEntity(const EPrototype& prototype, const char* className,
                                        const VisVector_cl& position, const char* modelFile) {
    VisBaseEntity_cl* entity = Vision::Game.CreateEntity(className, position, modelFile);
    // Copes with a failed creation: ApplySurfaceSettings does nothing for null, and the caller
    // receives the null.
    ApplySurfaceSettings(entity, prototype);
    return entity;
}

void EPrototype::SetSpecExp(float value) {
    mSpecExp = value;
    // In the game only the stored value changes here; it reaches a mesh when CreatePrototypeEntity
    // next builds an object from this prototype.
    if (IsPrototypeEditorMode()) ApplySurfaceSettings(mPersistentEntity, *this);
}

void EPrototype::SetSpecMul(float value) {
    mSpecMul = value;
    if (IsPrototypeEditorMode()) ApplySurfaceSettings(mPersistentEntity, *this);
}

void EPrototype::SetUseCustomThreshold(bool on) {
    mUseCustomThreshold = on;
    if (IsPrototypeEditorMode()) ApplySurfaceSettings(mPersistentEntity, *this);
}

// The value is kept even while the custom threshold is off, but surfaces only get it once
// mUseCustomThreshold is set.
void EPrototype::SetCustomThreshold(float value) {
    mCustomThreshold = value;
    if (IsPrototypeEditorMode()) ApplySurfaceSettings(mPersistentEntity, *this);
}

bool EPrototype::HasPhysicsGeometry() const {
    // Both are needed: a description with bodies but no geometry, or the reverse, counts as having
    // none.
    return mPhysics->GetBodyCount() > 0 && mPhysics->GetGeomCount() > 0;
}

BLWString EPrototype::GetExplosionEffectName() const {
    BLPath path(mExplosionEmitter);
    return path.GetName();
}
