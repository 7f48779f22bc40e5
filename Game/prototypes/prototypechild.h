#pragma once
// Child records of a prototype: the placement of another prototype on it (decoration,
// doors, vehicle wheels and superstructures, open-house ceilings and walls), by file
// path, position and rotation relative to the parent, with a few switches.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <memory>
#include <vector>

class EPrototype;
class BLXmlElement;
class BLBinXmlElement;
namespace protoxml {
class In;
class Out;
} // namespace protoxml

class EPrototypeChild {
public:
    // Record classes by "Type".
    enum Type { kPlain = 0, kObsoleteDoor = 1, kWheel = 2, kDoor = 3, kSuperstructure = 4 };

    EPrototypeChild();
    // A record for the prototype (type 0), with the next child identifier.
    explicit EPrototypeChild(EPrototype* prototype);
    EPrototypeChild(int type, EPrototype* prototype);
    EPrototypeChild(const EPrototypeChild& other) = default;
    EPrototypeChild& operator=(const EPrototypeChild& other) = default;
    virtual ~EPrototypeChild();

    // A copy of the record's own class with every member.
    virtual EPrototypeChild* Clone() const { return new EPrototypeChild(*this); }

    // Writes the record's "Child" element into parent and answers it.
    BLXmlElement* WriteXML(BLXmlElement* parent) const;
    void ReadXML(const BLXmlElement* element);
    BLBinXmlElement* WriteBinaryXML(BLBinXmlElement* parent) const;
    void PrototypeChildFromBinaryXML(const BLBinXmlElement* element);

    // Both forms: the "Child" attributes, then the class's own sub-element.
    virtual void Read(const protoxml::In& element);
    virtual void Write(protoxml::Out& child) const;

    void SetPrototype(EPrototype* prototype);
    void SetPosition(const VisVector_cl& position) {
        mPosition = VisVector_cl(position.x, position.y, position.z);
    }
    void SetRotation(const VisMatrix3x3_cl& rotation) { mRotation = rotation; }
    // Asks the registry for the prototype of the file name when none is set; true when
    // one is set afterwards.
    bool ResolvePrototype();

    // The program-wide child identifier counter: the identifier the next record made from
    // a prototype takes.
    static int GetNextId() { return s_nextId; }
    // Raises the counter to at least id + 1.
    static void RaiseNextId(int id);

    int mType = kPlain;
    int mId = -1;
    BLWString mFileName;
    BLWString mName;
    EPrototype* mPrototype = nullptr; // the registry's
    VisVector_cl mPosition{0, 0, 0};
    VisMatrix3x3_cl mRotation;
    bool mInstantiate = false;
    bool mWithCollisionBox = false;
    int mBurnStatus = 7;

protected:
    static int TakeNextId() { return s_nextId++; }

private:
    static inline int s_nextId = 1;
};

class EPrototypeDoor : public EPrototypeChild {
public:
    EPrototypeDoor();
    explicit EPrototypeDoor(EPrototype* prototype);
    EPrototypeDoor(const EPrototypeDoor& other) = default;
    ~EPrototypeDoor() override;
    EPrototypeChild* Clone() const override { return new EPrototypeDoor(*this); }

    void Read(const protoxml::In& element) override;
    void Write(protoxml::Out& child) const override;

    VisVector_cl mAxis{0, 0, 1};
    float mOpenAngle = 90.0f;
    int mDoorType = 0;   // 0 a part animation about the axis, 1 the door model's own sequences
    int mActionType = 0; // which kind of door it is
    BLString mOpenSound;
    BLString mCloseSound;
    int mGroupId = 0;
    bool mEntrance = false;
};

class EPrototypeVehicleWheel : public EPrototypeChild {
public:
    EPrototypeVehicleWheel();
    explicit EPrototypeVehicleWheel(EPrototype* prototype);
    EPrototypeVehicleWheel(const EPrototypeVehicleWheel& other) = default;
    ~EPrototypeVehicleWheel() override;
    EPrototypeChild* Clone() const override { return new EPrototypeVehicleWheel(*this); }

    void Read(const protoxml::In& element) override;
    void Write(protoxml::Out& child) const override;

    bool mSteering = false;
};

class EPrototypeVehicleSuperstructure : public EPrototypeChild {
public:
    EPrototypeVehicleSuperstructure();
    explicit EPrototypeVehicleSuperstructure(EPrototype* prototype);
    EPrototypeVehicleSuperstructure(const EPrototypeVehicleSuperstructure& other) = default;
    ~EPrototypeVehicleSuperstructure() override;
    EPrototypeChild* Clone() const override { return new EPrototypeVehicleSuperstructure(*this); }

    void Write(protoxml::Out& child) const override;
};

// A new default record of the class the type selects; type 1 is reported and gives a
// door; other types outside 0-4 give null.
EPrototypeChild* CreatePrototypeChild(int type);
// Read a "Child" element into a new record of the class its "Type" selects; null (the
// caller skips the element) for a type outside 0-4.
EPrototypeChild* ReadPrototypeChildXML(const BLXmlElement* element);
EPrototypeChild* ReadPrototypeChildBinaryXML(const BLBinXmlElement* element);
// Deletes every record whose prototype cannot be resolved; the others keep their order.
void ValidateChildRecords(std::vector<std::unique_ptr<EPrototypeChild>>& records);
