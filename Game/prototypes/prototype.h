#pragma once
// The object prototype: the template from which every game object of a map is built
// (plain objects, houses, persons, vehicles, open houses and their parts). It holds what
// all objects made from it share: model names for the three burn states, render and
// shadow switches, usability flags, placement and terrain, child objects and fire
// children, the animation settings of its model, its player commands, lights, physics
// description and explosion effect. One prototype is read from one prototype file and
// owned by the prototype registry (prototypemanager.h).

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <map>
#include <memory>
#include <vector>

class BLXmlElement;
class BLBinXmlElement;
class EAnimationInfo;
class EFireChild;
class ELightDefinition;
class EOrientedBox;
class EPhysicsObjectDesc;
class EPrototypeChild;
class ETerrainType;
class VisBaseEntity_cl;
namespace protoxml {
class In;
class Out;
} // namespace protoxml

// A prototype's record of one fire child; owns the description.
class EPrototypeFireChild {
public:
    EPrototypeFireChild();
    explicit EPrototypeFireChild(EFireChild* description);
    ~EPrototypeFireChild();
    EPrototypeFireChild(const EPrototypeFireChild&) = delete;
    EPrototypeFireChild& operator=(const EPrototypeFireChild&) = delete;

    // Build the description from a "FireChild" element, replacing the one held.
    void ReadXML(const BLXmlElement* element);
    void ReadBinaryXML(const BLBinXmlElement* element);
    void Read(const protoxml::In& element);
    // Write the "FireChild" element into the container.
    void WriteXML(BLXmlElement* container) const;
    void WriteBinaryXML(BLBinXmlElement* container) const;
    void Write(protoxml::Out& container) const;

    EFireChild* GetDescription() const { return mDescription; }

private:
    EFireChild* mDescription = nullptr;
};

class EPrototype {
public:
    // Class codes; also the registry categories.
    enum ClassCode {
        kObject = 0,
        kPerson = 1,
        kHouse = 2,
        kVehicle = 3,
        kVehiclePart = 4,
        kOpenHouse = 5,
        kOpenHousePart = 6,
    };
    // Flag bits.
    enum Flags : unsigned {
        kLocked = 0x2,
        kUseable = 0x4,
        kCleanedByRL = 0x8,
        kTransportable = 0x10,
        kPullable = 0x20,
        kAccessible = 0x40,
        kCoolable = 0x80,
        kShootable = 0x100,
        kCutable = 0x200,
        kMegaphone = 0x400,
        kRecoverable = 0x800,
        kFlotsam = 0x1000,
        kWalkable = 0x4000,
        kCarriedByRL = 0x8000,
        kFireExtinguisher = 0x10000,
        kJawsOfLife = 0x20000,
        kChainsaw = 0x40000,
        kFirehose = 0x80000,
        kJumppad = 0x100000,
        kRoadblock = 0x200000,
        kFlashGrenade = 0x400000,
        kFireaxe = 0x800000,
    };
    // The version written into prototype files; newer files are not compatible.
    static constexpr int kFileVersion = 258;

    // Selects the empty constructor.
    struct New {};

    // Loading constructor: the defaults, then (with load) the file at path.
    EPrototype(int classCode, const BLWString& folder, const BLWString& path, bool load);
    // Empty constructor for a new prototype: the defaults and the display name.
    EPrototype(int classCode, const BLWString& folder, const BLWString& name, const BLWString& path, New);
    EPrototype(const EPrototype& other);
    EPrototype& operator=(const EPrototype&) = delete;
    virtual ~EPrototype();

    virtual void CopyFrom(const EPrototype& other);
    virtual EPrototypeChild* FindChildByID(int id) const;
    virtual void ValidateChildren();
    virtual bool CollectDependencies(std::vector<BLWString>& paths) const;
    virtual void WriteXML(BLXmlElement* root) const;
    virtual void ReadXML(const BLXmlElement* root);
    virtual void WriteBinaryXML(BLBinXmlElement* root) const;
    virtual void PrototypeFromBinaryXML(const BLBinXmlElement* root);

    // File access.
    bool Load(const BLWString& path);
    bool Save();
    bool SaveBinary();
    void WriteSmutPatches() const;
    void ReadSmutPatches();
    // The binary file name that belongs to a path: the three characters after its first
    // '.' replaced by "q4p".
    static BLWString GetBinaryPath(const BLWString& path);
    // The soot-patch file name: the four characters from the first '.' replaced by ".smu".
    static BLWString GetSmutPath(const BLWString& path);

    // Model and animations.
    void CreatePersistentModel();
    // A prototype read while models were left for later (the start's precaching) has no
    // persistent model until its first use or the next map's load: this makes it then
    // (nothing for any other prototype, so the editor's stay without one).
    void EnsurePersistentModel();
    bool IsModelDeferred() const { return mModelDeferred; }
    // Gives the persistent model back until EnsurePersistentModel asks for it again (the
    // main menu after a game holds no unit's model); nothing without one.
    void DeferPersistentModel();
    void LoadAnimations(VisBaseEntity_cl* entity, bool force);
    void SetAnimationMode(const char* name, int mode);
    int GetAnimationMode(const char* name) const;
    void SetAnimationSpeed(const char* name, float speed);
    float GetAnimationSpeed(const char* name) const;
    void SetAnimateAlways(const char* name, bool on);
    bool GetAnimateAlways(const char* name) const;
    void SetForceUnique(const char* name, bool on);
    bool GetForceUnique(const char* name) const;
    bool IsAnimationModified(const EAnimationInfo& info) const;
    bool HasSkeletalAnimations() const;
    bool HasVertexAnimations() const;
    EAnimationInfo* FindAnimation(const char* name) const;
    // Sets the flag of the named animation record (shared by every object of the
    // prototype); "none" and names the prototype does not have are ignored.
    void SetAnimationFlag(const char* name, bool value);

    // Commands and lights.
    void AddCommand(const char* name);
    bool RemoveCommand(const char* name);
    bool HasCommand(const char* name) const;
    ELightDefinition* AddLight(const ELightDefinition* copyFrom);
    void RemoveLight(ELightDefinition* light);

    // Children and fire children.
    EPrototypeChild* AddChild(EPrototype* prototype);
    void RemoveChild(EPrototypeChild* child);
    EPrototypeFireChild* AddFireChild(EFireChild* description);
    void RemoveFireChild(EPrototypeFireChild* holder);
    EFireChild* FindFireChildByID(int id) const;

    // Settings.
    void SetTerrainType(int index, const char* name);
    // The name of the terrain type of state 0 (normal), 1 (half burned) or 2 (burned);
    // empty without one.
    BLString GetTerrainPropertyName(int state) const;
    void SetSpecExp(float value);
    void SetSpecMul(float value);
    void SetUseCustomThreshold(bool on);
    void SetCustomThreshold(float value);
    bool HasPhysicsGeometry() const;
    BLWString GetExplosionEffectName() const;

    int GetClassCode() const { return mClassCode; }
    const BLWString& GetFolderName() const { return mFolderName; }
    const BLWString& GetName() const { return mName; }
    const BLWString& GetFilePath() const { return mFilePath; }
    VisBaseEntity_cl* GetPersistentEntity() const { return mPersistentEntity; }
    EPhysicsObjectDesc& GetPhysics() const { return *mPhysics; }
    int GetNextLightId() const { return mNextLightId; }

    // Members, in the order of the prototype's record.
    int mClassCode;
    BLWString mFolderName;
    BLWString mName;
    BLWString mFilePath;
    bool mIsParticle = false;
    BLWString mModelName;
    BLWString mHalfBurnedModelName;
    BLWString mFullBurnedModelName;
    BLWString mExplosionEmitter;
    int mPlacement = 3;
    std::vector<std::unique_ptr<EPrototypeChild>> mChildren;
    std::vector<std::unique_ptr<EPrototypeFireChild>> mFireChildren;
    struct NoCase {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    std::map<BLString, std::unique_ptr<EAnimationInfo>, NoCase> mAnimations;
    BLString mDefaultAnimation{"none"};
    std::unique_ptr<EPhysicsObjectDesc> mPhysics;
    std::vector<BLString> mCommands;
    std::vector<std::unique_ptr<ELightDefinition>> mLights;
    bool mCastShadow = true;
    bool mReceiveShadow = true;
    bool mFakeShadow = true;
    bool mLit = true;
    bool mAmbient = false;
    bool mPureAmbient = false;
    bool mReflection = false;
    bool mAlphaReflection = false;
    bool mCollision = true;
    bool mDirtSpot = false;
    bool mUseCustomThreshold = false;
    float mCustomThreshold = 0.0f;
    BLWString mDirtSpotTexture;
    BLString mSpecialShader;
    float mSpecExp = 10.0f;
    float mSpecMul = 1.0f;
    unsigned mFlags = 0;
    int mShadowCull = 0;
    std::unique_ptr<EOrientedBox> mContainmentVolume;
    int mNextLightId = 1;
    int mEditingNotes = 0;
    int mTerrainClass = 0;
    ETerrainType* mTerrainTypes[3] = {nullptr, nullptr, nullptr};
    bool mAnimationsLoaded = false;
    VisBaseEntity_cl* mPersistentEntity = nullptr;
    // The persistent model waits for EnsurePersistentModel (not stored in files).
    bool mModelDeferred = false;
    // The last Load read a document (not stored in files).
    bool mLoadedFromFile = false;

protected:
    // The base part of both readers and writers.
    void ReadBase(const protoxml::In& root);
    void WriteBase(protoxml::Out& root) const;
    // Reads "Child" elements of a container into a record array.
    static void ReadChildRecords(const protoxml::In& container,
                                 std::vector<std::unique_ptr<EPrototypeChild>>& out);
    static void WriteChildRecords(protoxml::Out& container,
                                  const std::vector<std::unique_ptr<EPrototypeChild>>& records);
    void SetDefaults();
    void RemovePersistentEntity();
    // At the end of a load: the persistent model now, or left for later under a deferral.
    void MakeOrDeferPersistentModel();
    // The text or binary document of the path; false when neither can be had.
    bool LoadDocument(const BLWString& path);

private:
    // The next light identifier, which then grows by one (staying at the highest one).
    int TakeLightId();
    void ReadLight(const protoxml::In& element);
    void WriteLight(protoxml::Out& lights, const ELightDefinition& light) const;
};

// The program's mode as the prototypes see it: in editor mode no persistent models are
// made at load and surface settings apply at once. By default the running application's
// mode; tests may install their own answer (null restores the default).
bool IsPrototypeEditorMode();
void SetPrototypeEditorModeQuery(bool (*query)());

// While a deferral lives, prototypes loaded in game mode leave their persistent model for
// EPrototype::EnsurePersistentModel (the precache promises the prototype, not its model).
// Deferrals nest.
class EPrototypeModelDeferral {
public:
    EPrototypeModelDeferral();
    ~EPrototypeModelDeferral();
    EPrototypeModelDeferral(const EPrototypeModelDeferral&) = delete;
    EPrototypeModelDeferral& operator=(const EPrototypeModelDeferral&) = delete;
    static bool IsActive();
};

// What the prototypes ask of the scene: its animation table by name and whether its
// fire-material table holds a name. Installed by the scene; without it there is no table
// entry and every material name is kept as read.
struct EPrototypeSceneQueries {
    const EAnimationInfo* (*findAnimation)(const char* name) = nullptr;
    bool (*hasMaterial)(const char* name) = nullptr;
};
void SetPrototypeSceneQueries(const EPrototypeSceneQueries& queries);
const EAnimationInfo* FindSceneAnimationEntry(const char* name);
// True when the scene holds the material or there is no scene table to ask.
bool SceneHasMaterial(const char* name);
