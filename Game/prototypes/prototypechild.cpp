/*
 * Moves child placement records between memory and their "Child" elements, in the text and the
 * binary form alike. The entry points wrap the element in protoxml's In or Out and call the
 * virtual Read or Write, where a derived class handles the shared attributes first and then its
 * own sub-element. When loading, ReadChild picks the class by "Type" and lets the new record read
 * itself. Loaded identifiers push up the shared counter from which records built on a prototype
 * take theirs. A loaded record knows its prototype only by file name until ResolvePrototype looks
 * it up.
 */
#include "Game/prototypes/prototypechild.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypexml.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/xml.h"

using protoxml::In;
using protoxml::Out;

// Takes no identifier: mId stays -1 until Read or the caller sets it.
EPrototypeChild::EPrototypeChild() = default;

EPrototypeChild::EPrototypeChild(EPrototype* prototype) : EPrototypeChild(kPlain, prototype) {}

// Uses up one identifier per construction; Clone copies mId instead, so a clone shares its
// source's identifier.
EPrototypeChild::EPrototypeChild(int type, EPrototype* prototype) : mType(type), mId(TakeNextId()) {
    SetPrototype(prototype);
}

EPrototypeChild::~EPrototypeChild() = default;

// The counter only moves up: with it at 5, id 7 makes it 8 and id 3 changes nothing. The first
// test keeps id + 1 from overflowing an int.
void EPrototypeChild::RaiseNextId(int id) {
    if (id < 0x7FFFFFFF && s_nextId < id + 1) s_nextId = id + 1;
}

// Keeps pointer and file name in step; null clears both, after which ResolvePrototype has nothing
// to look up.
void EPrototypeChild::SetPrototype(EPrototype* prototype) {
    mPrototype = prototype;
    mFileName = prototype ? prototype->GetFilePath() : BLWString();
}

// A pointer already set wins over the file name. A failed lookup leaves it null, so the next call
// asks the registry again.
bool EPrototypeChild::ResolvePrototype() {
    if (!mPrototype && !mFileName.IsEmpty()) mPrototype = GetPrototypeManager()->GetPrototype(mFileName);
    return mPrototype != nullptr;
}

BLXmlElement* EPrototypeChild::WriteXML(BLXmlElement* parent) const {
    Out container(parent);
    Out child = container.AddChild("Child");
    Write(child);
    return child.Text();
}

BLBinXmlElement* EPrototypeChild::WriteBinaryXML(BLBinXmlElement* parent) const {
    Out container(parent);
    Out child = container.AddChild("Child");
    Write(child);
    return child.Binary();
}

void EPrototypeChild::ReadXML(const BLXmlElement* element) {
    Read(In(element));
}
void EPrototypeChild::PrototypeChildFromBinaryXML(const BLBinXmlElement* element) {
    Read(In(element));
}

void EPrototypeChild::Read(const In& e) {
    e.Int("Type", mType);
    e.Int("ID", mId);
    e.WStr("Name", mName);
    e.WStr("Filename", mFileName);
    e.Float("PosX", mPosition.x);
    e.Float("PosY", mPosition.y);
    e.Float("PosZ", mPosition.z);
    // Two rotation forms are accepted: three Euler angles, which win when RotX is present, or the
    // nine matrix numbers that Write produces.
    if (e.Has("RotX")) {
        float x = 0, y = 0, z = 0;
        e.Float("RotX", x);
        e.Float("RotY", y);
        e.Float("RotZ", z);
        mRotation = VisMath_cl::EulerToMatrix(x, y, z);
    } else {
        BLWString text;
        float m[9];
        // Copied only when all nine numbers were read, so a short text leaves the rotation as it
        // was instead of half replaced.
        if (e.RawText("Rotation", text) && protoxml::ReadFloats(text.GetText(), m, 9) == 9)
            for (int i = 0; i < 9; ++i) mRotation[i] = m[i];
    }
    e.Bool("Instantiate", mInstantiate);
    e.Bool("WithCollisionBox", mWithCollisionBox);
    // Both a missing status and a stored 0 end as 7; other values, such as 3, are kept.
    mBurnStatus = 7;
    e.Int("BurnStatus", mBurnStatus);
    if (mBurnStatus == 0) mBurnStatus = 7;
    // Keeps later records from taking a loaded identifier. With no ID in the file a new record
    // passes -1, which leaves the counter alone.
    RaiseNextId(mId);
}

void EPrototypeChild::Write(Out& c) const {
    c.Int("Type", mType);
    c.Int("ID", mId);
    c.WStr("Name", mName);
    c.WStr("Filename", mFileName);
    c.Float("PosX", mPosition.x, "%.1f");
    c.Float("PosY", mPosition.y, "%.1f");
    c.Float("PosZ", mPosition.z, "%.1f");
    const VisMatrix3x3_cl& m = mRotation;
    c.Text("Rotation", bl::FormatNarrow("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f", double(m[0]),
                                        double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5]),
                                        double(m[6]), double(m[7]), double(m[8]))
                           .c_str());
    c.Bool("Instantiate", mInstantiate);
    c.Bool("WithCollisionBox", mWithCollisionBox);
    c.Int("BurnStatus", mBurnStatus);
}

// ---------------------------------------------------------------------------------------

EPrototypeDoor::EPrototypeDoor() {
    // The base default constructor leaves kPlain. Write stores mType and loading picks the class
    // by it, so a door must set it here.
    mType = kDoor;
}
EPrototypeDoor::EPrototypeDoor(EPrototype* prototype) : EPrototypeChild(kDoor, prototype) {}
EPrototypeDoor::~EPrototypeDoor() = default;

void EPrototypeDoor::Read(const In& e) {
    EPrototypeChild::Read(e);
    In door = e.Child("Door");
    // Without a "Door" element the member defaults stand: axis (0, 0, 1) and 90 degrees. With one,
    // axis and angle are zeroed first, so an attribute left out means 0 and not the default.
    if (!door) return;
    mAxis = VisVector_cl(0, 0, 0);
    door.Float("AxisX", mAxis.x);
    door.Float("AxisY", mAxis.y);
    door.Float("AxisZ", mAxis.z);
    mOpenAngle = 0.0f;
    door.Float("OpenAngle", mOpenAngle);
    door.Int("Type", mDoorType);
    door.Int("ActionType", mActionType);
    door.Str("OpenSound", mOpenSound);
    door.Str("CloseSound", mCloseSound);
    door.Int("GroupId", mGroupId);
    door.Bool("Entrance", mEntrance);
}

void EPrototypeDoor::Write(Out& c) const {
    EPrototypeChild::Write(c);
    Out door = c.AddChild("Door");
    door.Float("AxisX", mAxis.x, "%.3f");
    door.Float("AxisY", mAxis.y, "%.3f");
    door.Float("AxisZ", mAxis.z, "%.3f");
    door.Float("OpenAngle", mOpenAngle, "%.3f");
    door.Int("Type", mDoorType);
    door.Int("ActionType", mActionType);
    door.Str("OpenSound", mOpenSound);
    door.Str("CloseSound", mCloseSound);
    door.Int("GroupId", mGroupId);
    door.Bool("Entrance", mEntrance);
}

EPrototypeVehicleWheel::EPrototypeVehicleWheel() {
    mType = kWheel;
}
EPrototypeVehicleWheel::EPrototypeVehicleWheel(EPrototype* prototype) : EPrototypeChild(kWheel, prototype) {}
EPrototypeVehicleWheel::~EPrototypeVehicleWheel() = default;

void EPrototypeVehicleWheel::Read(const In& e) {
    EPrototypeChild::Read(e);
    if (In wheel = e.Child("VehicleWheel")) wheel.Bool("Steering", mSteering);
}

void EPrototypeVehicleWheel::Write(Out& c) const {
    EPrototypeChild::Write(c);
    Out wheel = c.AddChild("VehicleWheel");
    if (wheel.IsBinary())
        wheel.Bool("Steering", mSteering);
    else
        wheel.Text("Steering", mSteering ? "1" : "0");
}

EPrototypeVehicleSuperstructure::EPrototypeVehicleSuperstructure() {
    mType = kSuperstructure;
}
EPrototypeVehicleSuperstructure::EPrototypeVehicleSuperstructure(EPrototype* prototype)
    : EPrototypeChild(kSuperstructure, prototype) {}
EPrototypeVehicleSuperstructure::~EPrototypeVehicleSuperstructure() = default;

void EPrototypeVehicleSuperstructure::Write(Out& c) const {
    EPrototypeChild::Write(c);
    // An element without attributes: the class has no data of its own, and loading selects it by
    // "Type" alone.
    c.AddChild("VehicleSuperstructure");
}

// ---------------------------------------------------------------------------------------

EPrototypeChild* CreatePrototypeChild(int type) {
    switch (type) {
        case EPrototypeChild::kPlain: return new EPrototypeChild();
        case EPrototypeChild::kObsoleteDoor:
            ConPrintAndLog("?prototype with obsolete type %d", 1);
            return new EPrototypeDoor();
        case EPrototypeChild::kWheel: return new EPrototypeVehicleWheel();
        case EPrototypeChild::kDoor: return new EPrototypeDoor();
        case EPrototypeChild::kSuperstructure: return new EPrototypeVehicleSuperstructure();
        default: return nullptr;
    }
}

namespace {
EPrototypeChild* ReadChild(const In& e) {
    int type = 0;
    // Read ahead of the record because the class must be known before it can be made; a missing
    // type gives a plain record.
    e.Int("Type", type);
    EPrototypeChild* record = nullptr;
    switch (type) {
        case EPrototypeChild::kPlain: record = new EPrototypeChild(); break;
        case EPrototypeChild::kObsoleteDoor: {
            BLWString file;
            e.WStr("Filename", file);
            ConPrintAndLog("?prototype %S with obsolete type %d", file.GetText(), 1);
            record = new EPrototypeDoor();
            break;
        }
        case EPrototypeChild::kWheel: record = new EPrototypeVehicleWheel(); break;
        case EPrototypeChild::kDoor: record = new EPrototypeDoor(); break;
        case EPrototypeChild::kSuperstructure: record = new EPrototypeVehicleSuperstructure(); break;
        default: return nullptr;
    }
    // Virtual, so a door or wheel also reads its own sub-element.
    record->Read(e);
    return record;
}
} // namespace

EPrototypeChild* ReadPrototypeChildXML(const BLXmlElement* element) {
    return element ? ReadChild(In(element)) : nullptr;
}

EPrototypeChild* ReadPrototypeChildBinaryXML(const BLBinXmlElement* element) {
    return element ? ReadChild(In(element)) : nullptr;
}

// Entries must not be null. Kept records are moved by pointer and stay at their addresses; the
// dropped ones are destroyed by the final assignment, so pointers to them must not be held across
// this call.
void ValidateChildRecords(std::vector<std::unique_ptr<EPrototypeChild>>& records) {
    std::vector<std::unique_ptr<EPrototypeChild>> kept;
    for (auto& r : records)
        if (r->ResolvePrototype()) kept.push_back(std::move(r));
    records = std::move(kept);
}
