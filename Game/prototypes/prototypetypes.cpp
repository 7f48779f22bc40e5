/*
 * Implements the person, vehicle and open-house prototypes on top of EPrototype: their own fields,
 * their child records, copying, and reading and writing. The text and binary overrides run the
 * base version first, then pass their element to one shared ReadTyped or WriteTyped, where In and
 * Out hide which form is in use. A prototype owns its child records through unique_ptr; a record
 * points at another prototype, whose file path is what CollectDependencies reports. Callers get
 * raw record pointers from the Add and Find methods, and these hold until the record is removed,
 * replaced or fails validation.
 */
#include "Game/prototypes/prototypetypes.h"

#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypexml.h"
#include "Game/prototypes/terraintypes.h"
#include "platform/os/convert.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/xml.h"

#include <algorithm>

using protoxml::In;
using protoxml::Out;

namespace {
// Matches by address, not by id. The record is destroyed here, so the caller's pointer is dead
// afterwards; a pointer that is not in the list changes nothing.
void RemoveRecord(std::vector<std::unique_ptr<EPrototypeChild>>& records, EPrototypeChild* record) {
    auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.get() == record; });
    if (it != records.end()) records.erase(it);
}

// Returns the first record with the id, or null. The list keeps ownership.
EPrototypeChild* FindRecord(const std::vector<std::unique_ptr<EPrototypeChild>>& records, int id) {
    for (const auto& r : records)
        if (r->mId == id) return r.get();
    return nullptr;
}

// Deep copy: afterwards the two lists share no record. The target is emptied first, so passing the
// same list twice would lose its records; the CopyFrom methods return early on self-copy for this
// reason.
void CloneRecords(std::vector<std::unique_ptr<EPrototypeChild>>& out,
                  const std::vector<std::unique_ptr<EPrototypeChild>>& from) {
    out.clear();
    for (const auto& r : from) out.emplace_back(r->Clone());
}

// A record without a prototype pointer adds nothing. Repeats are not filtered: four wheels of one
// prototype add its path four times.
void AppendPath(std::vector<BLWString>& paths, const EPrototypeChild& record) {
    if (record.mPrototype) paths.push_back(record.mPrototype->GetFilePath());
}
} // namespace

// ---------------------------------------------------------------------------------------
// Person

EPrototypePerson::EPrototypePerson(const BLWString& folder, const BLWString& path)
    : EPrototype(kPerson, folder, path, false) {
    // The load runs in this constructor's body because virtual calls reach this class's overrides
    // only from here on, not while the base is being constructed.
    SetPersonTerrainTypes();
    Load(path);
    // Set again after the load: ReadXML, unlike PrototypeFromBinaryXML, does not put the person
    // terrain type back itself.
    SetPersonTerrainTypes();
}

EPrototypePerson::EPrototypePerson(const BLWString& folder, const BLWString& name, const BLWString& path, New)
    : EPrototype(kPerson, folder, name, path, New{}) {
    SetPersonTerrainTypes();
}

// Starts as an empty prototype with blank folder, name and path, then lets CopyFrom fill it.
EPrototypePerson::EPrototypePerson(const EPrototypePerson& other)
    : EPrototype(kPerson, BLWString(), BLWString(), BLWString(), New{}) {
    CopyFrom(other);
}

EPrototypePerson::~EPrototypePerson() = default;

// Gives every terrain slot the same type, replacing whatever the slots held, so a person's terrain
// types cannot be set through its file.
void EPrototypePerson::SetPersonTerrainTypes() {
    ETerrainType* type = GetTerrainTypes()->Find("Barricade No Shootblocker");
    for (auto& t : mTerrainTypes) t = type;
}

void EPrototypePerson::CopyFrom(const EPrototypePerson& other) {
    EPrototype::CopyFrom(other);
    if (&other == this) return;
    mVoice = other.mVoice;
    mGender = other.mGender;
    mRole = other.mRole;
    mSquadType = other.mSquadType;
    std::copy(std::begin(other.mResistances), std::end(other.mResistances), std::begin(mResistances));
    mMaterial = other.mMaterial;
    mAnimalRole = other.mAnimalRole;
}

void EPrototypePerson::ReadXML(const BLXmlElement* root) {
    EPrototype::ReadXML(root);
    ReadTyped(In(root));
}

void EPrototypePerson::PrototypeFromBinaryXML(const BLBinXmlElement* root) {
    EPrototype::PrototypeFromBinaryXML(root);
    ReadTyped(In(root));
    // Must follow the base read, which could otherwise leave the file's terrain types in place.
    SetPersonTerrainTypes();
}

void EPrototypePerson::WriteXML(BLXmlElement* root) const {
    EPrototype::WriteXML(root);
    Out out(root);
    WriteTyped(out);
}

void EPrototypePerson::WriteBinaryXML(BLBinXmlElement* root) const {
    EPrototype::WriteBinaryXML(root);
    Out out(root);
    WriteTyped(out);
}

// Puts the default into each plain field before reading it, so an attribute missing from the file
// gives the default and not a value left from an earlier read. The resistances are the exception:
// a type the file does not list keeps its present value.
void EPrototypePerson::ReadTyped(const In& root) {
    mVoice = -1;
    root.Int("Voice", mVoice);
    mGender = 0;
    root.Int("Gender", mGender);
    mRole = 0;
    root.Int("Role", mRole);
    mSquadType = 0;
    root.Int("SquadType", mSquadType);
    if (In resistance = root.Child("Resistance")) {
        for (In t = resistance.Child("Type"); t; t = t.Next("Type")) {
            int index = -1;
            // Entries without an index, or with one outside 0 to kResistanceCount - 1, are
            // skipped, which keeps the write below inside the array.
            if (!t.Int("index", index) || index < 0 || index >= kResistanceCount) continue;
            t.Float("value", mResistances[index]);
        }
    }
    mMaterial = "Person";
    root.Str("Material", mMaterial);
    // A material the scene does not know becomes "Person". The replaced name is not remembered, so
    // the next save writes "Person" too.
    if (!SceneHasMaterial(mMaterial.GetText())) mMaterial = "Person";
    mAnimalRole = 0;
    root.Int("AnimalRole", mAnimalRole);
}

void EPrototypePerson::WriteTyped(Out& root) const {
    root.Int("Voice", mVoice);
    root.Int("Gender", mGender);
    root.Int("Role", mRole);
    root.Int("SquadType", mSquadType);
    // Every index is written, zeros included, because ReadTyped leaves unlisted types untouched.
    // Fractions survive only in the binary form: 0.5 cannot come back as 0.5 from a text file.
    Out resistance = root.AddChild("Resistance");
    for (int i = 0; i < kResistanceCount; ++i) {
        Out t = resistance.AddChild("Type");
        t.Int("index", i);
        // Whole numbers in the text form, floats in the binary form.
        if (t.IsBinary())
            t.Float("value", mResistances[i], "%.4f");
        else
            t.Int("value", bl::ToIntClamped(mResistances[i]));
    }
    root.Str("Material", mMaterial);
    root.Int("AnimalRole", mAnimalRole);
}

// ---------------------------------------------------------------------------------------
// Vehicle

EPrototypeVehicle::EPrototypeVehicle(const BLWString& folder, const BLWString& path)
    : EPrototype(kVehicle, folder, path, false) {
    // Starting values have to be set before the load, or they would overwrite what the file says.
    // ReadTyped sets its own sound and smoke defaults, so the 12 seen here lasts only if the load
    // does not get that far.
    mReflection = true;
    mSound = -1;
    mSmokeLevelDuration = 12.0f;
    Load(path);
}

EPrototypeVehicle::EPrototypeVehicle(const BLWString& folder, const BLWString& name, const BLWString& path,
                                     New)
    : EPrototype(kVehicle, folder, name, path, New{}) {
    mReflection = true;
    // The same value that ReadTyped uses as the default for binary files.
    mSmokeLevelDuration = 1.5f;
}

EPrototypeVehicle::EPrototypeVehicle(const EPrototypeVehicle& other)
    : EPrototype(kVehicle, BLWString(), BLWString(), BLWString(), New{}) {
    CopyFrom(other);
}

EPrototypeVehicle::~EPrototypeVehicle() = default;

void EPrototypeVehicle::CopyFrom(const EPrototypeVehicle& other) {
    EPrototype::CopyFrom(other);
    // Without this return a self-copy would empty the three record lists, since CloneRecords
    // clears its target before reading the source.
    if (&other == this) return;
    CloneRecords(mWheels, other.mWheels);
    CloneRecords(mDoors, other.mDoors);
    CloneRecords(mSuperstructures, other.mSuperstructures);
    mTaskType = other.mTaskType;
    mSound = other.mSound;
    mGender = other.mGender;
    mWreck = other.mWreck;
    mShotResistance = other.mShotResistance;
    mMaterial = other.mMaterial;
    mDriver = other.mDriver;
    mNumPassengers = other.mNumPassengers;
    mNumTransports = other.mNumTransports;
    mSmokeLevelDuration = other.mSmokeLevelDuration;
}

// Searches the base children, then doors, wheels and superstructures. If two records carried the
// same id, the earlier group would hide the later one.
EPrototypeChild* EPrototypeVehicle::FindChildByID(int id) const {
    if (EPrototypeChild* c = EPrototype::FindChildByID(id)) return c;
    if (EPrototypeChild* c = FindRecord(mDoors, id)) return c;
    if (EPrototypeChild* c = FindRecord(mWheels, id)) return c;
    return FindRecord(mSuperstructures, id);
}

// Can shorten the lists, so record pointers and positions taken before this call should be looked
// up again.
void EPrototypeVehicle::ValidateChildren() {
    ValidateChildRecords(mWheels);
    ValidateChildRecords(mDoors);
    ValidateChildRecords(mSuperstructures);
    EPrototype::ValidateChildren();
}

bool EPrototypeVehicle::CollectDependencies(std::vector<BLWString>& paths) const {
    for (const auto& r : mWheels) AppendPath(paths, *r);
    for (const auto& r : mDoors) AppendPath(paths, *r);
    for (const auto& r : mSuperstructures) {
        if (!r->mPrototype) continue;
        paths.push_back(r->mPrototype->GetFilePath());
        // A superstructure brings dependencies of its own, so its prototype is followed as well;
        // wheels and doors add just their own path. The answer of this nested call is ignored, and
        // the result comes from the base class alone.
        r->mPrototype->CollectDependencies(paths);
    }
    return EPrototype::CollectDependencies(paths);
}

// The returned pointer stays good when more wheels are added, because the list moves its
// unique_ptrs and not the records. It ends with RemoveWheel. Doors and superstructures work the
// same way.
EPrototypeChild* EPrototypeVehicle::AddWheel(EPrototype* prototype) {
    mWheels.emplace_back(new EPrototypeVehicleWheel(prototype));
    return mWheels.back().get();
}

EPrototypeChild* EPrototypeVehicle::AddDoor(EPrototype* prototype) {
    mDoors.emplace_back(new EPrototypeDoor(prototype));
    return mDoors.back().get();
}

EPrototypeChild* EPrototypeVehicle::AddSuperstructure(EPrototype* prototype) {
    mSuperstructures.emplace_back(new EPrototypeVehicleSuperstructure(prototype));
    return mSuperstructures.back().get();
}

void EPrototypeVehicle::RemoveWheel(EPrototypeChild* record) {
    RemoveRecord(mWheels, record);
}
void EPrototypeVehicle::RemoveDoor(EPrototypeChild* record) {
    RemoveRecord(mDoors, record);
}
void EPrototypeVehicle::RemoveSuperstructure(EPrototypeChild* record) {
    RemoveRecord(mSuperstructures, record);
}

// Stores the path and not the pointer, so the vehicle does not rely on the driver's prototype
// staying loaded. Null clears the driver.
void EPrototypeVehicle::SetDriver(const EPrototype* prototype) {
    mDriver = prototype ? prototype->GetFilePath() : BLWString();
}

BLWString EPrototypeVehicle::GetWreckName() const {
    return BLPath(mWreck).GetName();
}

void EPrototypeVehicle::ReadXML(const BLXmlElement* root) {
    EPrototype::ReadXML(root);
    ReadTyped(In(root));
}

void EPrototypeVehicle::PrototypeFromBinaryXML(const BLBinXmlElement* root) {
    EPrototype::PrototypeFromBinaryXML(root);
    ReadTyped(In(root));
}

void EPrototypeVehicle::WriteXML(BLXmlElement* root) const {
    EPrototype::WriteXML(root);
    Out out(root);
    WriteTyped(out);
}

void EPrototypeVehicle::WriteBinaryXML(BLBinXmlElement* root) const {
    EPrototype::WriteBinaryXML(root);
    Out out(root);
    WriteTyped(out);
}

// Needs the base read to have run, since the explosion effect name used below is not read here.
// The form of the file matters too: text and binary have different defaults for the effect and the
// smoke duration.
void EPrototypeVehicle::ReadTyped(const In& root) {
    const bool binary = root.IsBinary();
    mSound = -1;
    root.Int("Sound", mSound);
    mGender = 0;
    root.Int("Gender", mGender);
    mTaskType = 0;
    root.Int("TaskType", mTaskType);
    // A missing section leaves its list as it was; it does not empty it. The same holds for doors
    // and superstructures.
    if (In wheels = root.Child("Wheels")) ReadChildRecords(wheels, mWheels);
    if (In doors = root.Child("Doors")) ReadChildRecords(doors, mDoors);
    if (In superstructures = root.Child("Superstructures"))
        ReadChildRecords(superstructures, mSuperstructures);
    mWreck.Empty();
    if (In explosion = root.Child("Explosion")) explosion.WStr("Wreck", mWreck);
    // Loads the effect while the prototype is being read, not at the first explosion. The fallback
    // name stays in this local variable, so the prototype's own effect name remains empty.
    BLWString effect = GetExplosionEffectName();
    if (effect.IsEmpty()) effect = binary ? u"explosioncar02" : u"explosioncar01";
    ParticleManager::Instance().LoadParticleEffect(effect.ToNarrow().GetText());
    mMaterial = "Car";
    root.Str("Material", mMaterial);
    if (!SceneHasMaterial(mMaterial.GetText())) mMaterial = "Car";
    mDriver.Empty();
    root.WStr("Driver", mDriver);
    mShotResistance = 0.0f;
    root.Float("ResistanceShot", mShotResistance);
    mNumPassengers = 0;
    root.Int("NumPassengers", mNumPassengers);
    mNumTransports = 0;
    root.Int("NumTransports", mNumTransports);
    mSmokeLevelDuration = binary ? 1.5f : 1.0f;
    root.Float("SmokeLevelDuration", mSmokeLevelDuration);
    // In binary files exactly 1.0 counts as the default and becomes 1.5, while 1.2 stays 1.2. A
    // text file keeps its 1.0. A vehicle set to 1.0 and saved as binary therefore comes back with
    // 1.5.
    if (binary && mSmokeLevelDuration == 1.0f) mSmokeLevelDuration = 1.5f;
}

void EPrototypeVehicle::WriteTyped(Out& root) const {
    root.Int("Sound", mSound);
    root.Int("Gender", mGender);
    root.Int("TaskType", mTaskType);
    // Empty lists get no element at all, which ReadTyped accepts as a missing section.
    if (!mWheels.empty()) {
        Out c = root.AddChild("Wheels");
        WriteChildRecords(c, mWheels);
    }
    if (!mDoors.empty()) {
        Out c = root.AddChild("Doors");
        WriteChildRecords(c, mDoors);
    }
    if (!mSuperstructures.empty()) {
        Out c = root.AddChild("Superstructures");
        WriteChildRecords(c, mSuperstructures);
    }
    if (!mWreck.IsEmpty()) {
        // The base class may already have written an Explosion element. It is reused because
        // ReadTyped looks for the wreck in a single such element, and a second one could be
        // overlooked.
        Out explosion = root.Child("Explosion");
        if (!explosion) explosion = root.AddChild("Explosion");
        explosion.WStr("Wreck", mWreck);
    }
    root.Str("Material", mMaterial);
    root.WStr("Driver", mDriver);
    root.Float("ResistanceShot", mShotResistance, "%.2f");
    root.Int("NumPassengers", mNumPassengers);
    root.Int("NumTransports", mNumTransports);
    root.Float("SmokeLevelDuration", mSmokeLevelDuration, "%.2f");
}

// ---------------------------------------------------------------------------------------
// Open house

EPrototypeHouse::EPrototypeHouse(const BLWString& folder, const BLWString& path)
    : EPrototype(kOpenHouse, folder, path, false) {
    Load(path);
}

EPrototypeHouse::EPrototypeHouse(const EPrototypeHouse& other)
    : EPrototype(kOpenHouse, BLWString(), BLWString(), false) {
    CopyFrom(other);
}

EPrototypeHouse::~EPrototypeHouse() = default;

void EPrototypeHouse::CopyFrom(const EPrototypeHouse& other) {
    EPrototype::CopyFrom(other);
    if (&other == this) return;
    // Ceiling and walls are copied as plain EPrototypeChild, the type SetCeiling and AddWall
    // create. Doors are of a derived type and so go through Clone.
    mCeiling.reset(other.mCeiling ? new EPrototypeChild(static_cast<const EPrototypeChild&>(*other.mCeiling))
                                  : nullptr);
    mWalls.clear();
    for (const auto& w : other.mWalls)
        mWalls.push_back(std::make_unique<EPrototypeChild>(static_cast<const EPrototypeChild&>(*w)));
    CloneRecords(mDoors, other.mDoors);
    mJumppadTargetUsed = other.mJumppadTargetUsed;
    mJumppadTargetPosition = other.mJumppadTargetPosition;
    mJumppadTargetRotation = other.mJumppadTargetRotation;
}

// Searches the base children, then the ceiling, doors and walls; the first match wins.
EPrototypeChild* EPrototypeHouse::FindChildByID(int id) const {
    if (EPrototypeChild* c = EPrototype::FindChildByID(id)) return c;
    if (mCeiling && mCeiling->mId == id) return mCeiling.get();
    if (EPrototypeChild* c = FindRecord(mDoors, id)) return c;
    return FindRecord(mWalls, id);
}

void EPrototypeHouse::ValidateChildren() {
    // A ceiling whose prototype cannot be resolved is dropped, and the house then counts as having
    // none.
    if (mCeiling && !mCeiling->ResolvePrototype()) mCeiling.reset();
    ValidateChildRecords(mWalls);
    ValidateChildRecords(mDoors);
    EPrototype::ValidateChildren();
}

// Lists the direct parts only; unlike a vehicle's superstructures, the parts' own dependencies are
// not followed here.
bool EPrototypeHouse::CollectDependencies(std::vector<BLWString>& paths) const {
    if (mCeiling) AppendPath(paths, *mCeiling);
    for (const auto& r : mWalls) AppendPath(paths, *r);
    for (const auto& r : mDoors) AppendPath(paths, *r);
    return EPrototype::CollectDependencies(paths);
}

// An existing ceiling keeps its record and only changes prototype, so pointers to the record stay
// good.
void EPrototypeHouse::SetCeiling(EPrototype* prototype) {
    if (mCeiling)
        mCeiling->SetPrototype(prototype);
    else
        mCeiling = std::make_unique<EPrototypeChild>(prototype);
}

EPrototypeChild* EPrototypeHouse::AddWall(EPrototype* prototype) {
    mWalls.push_back(std::make_unique<EPrototypeChild>(prototype));
    return mWalls.back().get();
}

EPrototypeChild* EPrototypeHouse::AddDoor(EPrototype* prototype) {
    mDoors.emplace_back(new EPrototypeDoor(prototype));
    return mDoors.back().get();
}

void EPrototypeHouse::RemoveWall(EPrototypeChild* record) {
    RemoveRecord(mWalls, record);
}
void EPrototypeHouse::RemoveDoor(EPrototypeChild* record) {
    RemoveRecord(mDoors, record);
}

// Also null when the record with this id is not an EPrototypeDoor.
EPrototypeDoor* EPrototypeHouse::FindDoorByID(int id) const {
    return dynamic_cast<EPrototypeDoor*>(FindRecord(mDoors, id));
}

// Returns the first door marked as entrance, with its position in the door list. With three doors
// and the second one marked, index is 1; with none marked it is 3, one past the end, so test the
// pointer before using the index.
EPrototypeDoor* EPrototypeHouse::GetEntranceDoor(int& index) const {
    for (size_t i = 0; i < mDoors.size(); ++i) {
        auto* door = dynamic_cast<EPrototypeDoor*>(mDoors[i].get());
        if (door && door->mEntrance) {
            index = int(i);
            return door;
        }
    }
    index = int(mDoors.size());
    return nullptr;
}

// Also switches the target on; only reading a file or CopyFrom can switch it off again here.
void EPrototypeHouse::SetJumppadTarget(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    mJumppadTargetPosition = VisVector_cl(position.x, position.y, position.z);
    mJumppadTargetRotation = rotation;
    mJumppadTargetUsed = true;
}

void EPrototypeHouse::ReadXML(const BLXmlElement* root) {
    EPrototype::ReadXML(root);
    ReadTyped(In(root));
}

void EPrototypeHouse::PrototypeFromBinaryXML(const BLBinXmlElement* root) {
    EPrototype::PrototypeFromBinaryXML(root);
    ReadTyped(In(root));
}

void EPrototypeHouse::WriteXML(BLXmlElement* root) const {
    EPrototype::WriteXML(root);
    Out out(root);
    WriteTyped(out);
}

void EPrototypeHouse::WriteBinaryXML(BLBinXmlElement* root) const {
    EPrototype::WriteBinaryXML(root);
    Out out(root);
    WriteTyped(out);
}

void EPrototypeHouse::ReadTyped(const In& root) {
    if (In ceiling = root.Child("Ceiling")) {
        // ReadChildRecords fills a list, but a house has one ceiling: the first record is kept and
        // the others are destroyed with the list. An empty section keeps the present ceiling.
        std::vector<std::unique_ptr<EPrototypeChild>> records;
        ReadChildRecords(ceiling, records);
        if (!records.empty()) mCeiling = std::move(records.front());
    }
    if (In walls = root.Child("Walls")) ReadChildRecords(walls, mWalls);
    if (In doors = root.Child("Doors")) ReadChildRecords(doors, mDoors);
    if (In target = root.Child("JumppadTarget")) {
        target.Bool("IsUsed", mJumppadTargetUsed);
        target.Float("PosX", mJumppadTargetPosition.x);
        target.Float("PosY", mJumppadTargetPosition.y);
        target.Float("PosZ", mJumppadTargetPosition.z);
        // The names run from m00 to m08 and number the nine entries in sequence; they are not row
        // and column. Entry 5 is m05.
        for (int i = 0; i < 9; ++i)
            target.Float(bl::FormatNarrow("m0%d", i).c_str(), mJumppadTargetRotation[i]);
    }
}

void EPrototypeHouse::WriteTyped(Out& root) const {
    // Saving an open house rewrites the files of its ceiling and walls too.
    auto saveRecordPrototype = [&](EPrototypeChild& record) {
        // A part that names this house (or a house that names this one back) would save
        // in a circle; such parts are written once.
        static int s_depth = 0;
        // Resolving may be what first supplies the part's prototype. The counter is shared by all
        // houses because saving a part that is itself a house enters this method again. The first
        // save runs at depth 0 and the last allowed at depth 8, so at most nine are nested, even
        // if two houses name each other. The guard object below lowers the counter on every way
        // out, exceptions included.
        if (!record.ResolvePrototype() || record.mPrototype == this || s_depth > 8) return;
        struct Depth {
            Depth() { ++s_depth; }
            ~Depth() { --s_depth; }
        } depth;
        // Parts are saved in the same form as the house being written.
        if (root.IsBinary())
            record.mPrototype->SaveBinary();
        else
            record.mPrototype->Save();
    };
    if (mCeiling) {
        // Laid out like a list with one entry, since ReadTyped reads it back with
        // ReadChildRecords.
        Out c = root.AddChild("Ceiling");
        if (c.IsBinary())
            mCeiling->WriteBinaryXML(c.Binary());
        else
            mCeiling->WriteXML(c.Text());
        saveRecordPrototype(*mCeiling);
    }
    if (!mWalls.empty()) {
        Out c = root.AddChild("Walls");
        // Written one by one instead of through WriteChildRecords, because each wall's prototype
        // file is saved along with its record. Door prototypes are not saved here.
        for (const auto& w : mWalls) {
            if (c.IsBinary())
                w->WriteBinaryXML(c.Binary());
            else
                w->WriteXML(c.Text());
            saveRecordPrototype(*w);
        }
    }
    if (!mDoors.empty()) {
        Out c = root.AddChild("Doors");
        WriteChildRecords(c, mDoors);
    }
    // Written even when the target is unused, so that IsUsed is stored as false; ReadTyped leaves
    // the flag alone if the element is missing.
    Out target = root.AddChild("JumppadTarget");
    target.Bool("IsUsed", mJumppadTargetUsed);
    target.Float("PosX", mJumppadTargetPosition.x, "%.4f");
    target.Float("PosY", mJumppadTargetPosition.y, "%.4f");
    target.Float("PosZ", mJumppadTargetPosition.z, "%.4f");
    for (int i = 0; i < 9; ++i)
        target.Float(bl::FormatNarrow("m0%d", i).c_str(), mJumppadTargetRotation[i], "%.4f");
}

// Both results are -1 for null and for prototypes that are neither person nor vehicle. A person
// whose file names no voice still has gender 0 with voice -1, so the gender tells the two cases
// apart.
void GetPrototypeVoice(const EPrototype* prototype, int& gender, int& voice) {
    gender = -1;
    voice = -1;
    if (const auto* person = dynamic_cast<const EPrototypePerson*>(prototype)) {
        gender = person->mGender;
        voice = person->mVoice;
    } else if (const auto* vehicle = dynamic_cast<const EPrototypeVehicle*>(prototype)) {
        // For a vehicle the voice is its mSound number.
        gender = vehicle->mGender;
        voice = vehicle->mSound;
    }
}
