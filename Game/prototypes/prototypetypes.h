/*
 * Declares the person, vehicle and open house prototypes on top of EPrototype. Each has virtual
 * readers and writers for text XML and for binary XML, next to private ReadTyped and WriteTyped
 * routines whose protoxml views accept either encoding. Vehicles and houses also own child records
 * through unique_ptr, in one list per kind plus a single ceiling for a house, and override the
 * base's child lookup, validation and dependency calls. A person declares no child lists and
 * leaves those calls to the base.
 */
#pragma once
// The typed prototypes: persons (class code 1), vehicles (3) and open houses (5). Each
// extends the base prototype's readers, writers and child operations with its own keys.

#include "Game/prototypes/prototype.h"

class EPrototypeDoor;
class EPrototypeVehicleWheel;
class EPrototypeVehicleSuperstructure;

class EPrototypePerson : public EPrototype {
public:
    static constexpr int kResistanceCount = 8;

    // Reads the file at path.
    EPrototypePerson(const BLWString& folder, const BLWString& path);
    // The trailing New tag and the extra name tell this constructor apart from the one above,
    // which reads an existing file.
    EPrototypePerson(const BLWString& folder, const BLWString& name, const BLWString& path, New);
    EPrototypePerson(const EPrototypePerson& other);
    ~EPrototypePerson() override;

    using EPrototype::CopyFrom;
    // This overloads the base CopyFrom, so the static type of the argument picks the version. The
    // using line keeps the base overload visible, which this declaration would otherwise hide.
    void CopyFrom(const EPrototypePerson& other);

    void WriteXML(BLXmlElement* root) const override;
    void ReadXML(const BLXmlElement* root) override;
    void WriteBinaryXML(BLBinXmlElement* root) const override;
    void PrototypeFromBinaryXML(const BLBinXmlElement* root) override;

    int mVoice = -1;
    int mGender = 0;
    int mRole = 0;
    int mSquadType = 0;
    // The empty braces set all eight entries to 0, so an entry that is never assigned stays 0.
    float mResistances[kResistanceCount] = {};
    BLString mMaterial;
    int mAnimalRole = 0;

private:
    // protoxml::In wraps either a text or a binary element, so a key handled here need not be
    // written once per encoding.
    void ReadTyped(const protoxml::In& root);
    void WriteTyped(protoxml::Out& root) const;
    void SetPersonTerrainTypes();
};

class EPrototypeVehicle : public EPrototype {
public:
    EPrototypeVehicle(const BLWString& folder, const BLWString& path);
    EPrototypeVehicle(const BLWString& folder, const BLWString& name, const BLWString& path, New);
    // Has to be written by hand, because the lists below hold unique_ptr, which cannot be copied
    // member by member.
    EPrototypeVehicle(const EPrototypeVehicle& other);
    ~EPrototypeVehicle() override;

    using EPrototype::CopyFrom;
    void CopyFrom(const EPrototypeVehicle& other);
    EPrototypeChild* FindChildByID(int id) const override;
    void ValidateChildren() override;
    bool CollectDependencies(std::vector<BLWString>& paths) const override;

    void WriteXML(BLXmlElement* root) const override;
    void ReadXML(const BLXmlElement* root) override;
    void WriteBinaryXML(BLBinXmlElement* root) const override;
    void PrototypeFromBinaryXML(const BLBinXmlElement* root) override;

    EPrototypeChild* AddWheel(EPrototype* prototype);
    EPrototypeChild* AddDoor(EPrototype* prototype);
    EPrototypeChild* AddSuperstructure(EPrototype* prototype);
    void RemoveWheel(EPrototypeChild* record);
    void RemoveDoor(EPrototypeChild* record);
    void RemoveSuperstructure(EPrototypeChild* record);
    void SetDriver(const EPrototype* prototype);
    BLWString GetWreckName() const;

    // The list owns its records. A raw pointer to a record survives growth of the list, since only
    // the unique_ptr moves, but it dies with the record and must not be kept past its removal.
    std::vector<std::unique_ptr<EPrototypeChild>> mWheels;
    std::vector<std::unique_ptr<EPrototypeChild>> mDoors;
    std::vector<std::unique_ptr<EPrototypeChild>> mSuperstructures;
    int mTaskType = 0;
    // Serves as the voice number of a vehicle in GetPrototypeVoice, and starts at the -1 that
    // function also gives for prototypes that are neither persons nor vehicles.
    int mSound = -1;
    int mGender = 0;
    BLWString mWreck;
    BLString mMaterial;
    BLWString mDriver;
    float mShotResistance = 0.0f;
    int mNumPassengers = 0;
    int mNumTransports = 0;
    float mSmokeLevelDuration = 12.0f;

private:
    void ReadTyped(const protoxml::In& root);
    void WriteTyped(protoxml::Out& root) const;
};

class EPrototypeHouse : public EPrototype {
public:
    // Reads the file at path when it exists.
    EPrototypeHouse(const BLWString& folder, const BLWString& path);
    EPrototypeHouse(const EPrototypeHouse& other);
    ~EPrototypeHouse() override;

    using EPrototype::CopyFrom;
    void CopyFrom(const EPrototypeHouse& other);
    EPrototypeChild* FindChildByID(int id) const override;
    void ValidateChildren() override;
    bool CollectDependencies(std::vector<BLWString>& paths) const override;

    void WriteXML(BLXmlElement* root) const override;
    void ReadXML(const BLXmlElement* root) override;
    void WriteBinaryXML(BLBinXmlElement* root) const override;
    void PrototypeFromBinaryXML(const BLBinXmlElement* root) override;

    void SetCeiling(EPrototype* prototype);
    EPrototypeChild* AddWall(EPrototype* prototype);
    EPrototypeChild* AddDoor(EPrototype* prototype);
    void RemoveWall(EPrototypeChild* record);
    void RemoveDoor(EPrototypeChild* record);
    // Answers the typed door, whereas FindChildByID answers a child record.
    EPrototypeDoor* FindDoorByID(int id) const;
    // The first door with the entrance flag and its index; null and the door count when
    // there is none.
    EPrototypeDoor* GetEntranceDoor(int& index) const;
    void SetJumppadTarget(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);

    // One owner instead of a list, so a house has at most one ceiling; null means it has none.
    std::unique_ptr<EPrototypeChild> mCeiling;
    std::vector<std::unique_ptr<EPrototypeChild>> mWalls;
    std::vector<std::unique_ptr<EPrototypeChild>> mDoors;
    bool mJumppadTargetUsed = false;
    VisVector_cl mJumppadTargetPosition{0, 0, 0};
    VisMatrix3x3_cl mJumppadTargetRotation;

private:
    void ReadTyped(const protoxml::In& root);
    void WriteTyped(protoxml::Out& root) const;
};

// The voice a unit of the prototype speaks with: its gender index and voice number (a
// vehicle's voice is its prototype's sound number); -1 and -1 for any other prototype.
void GetPrototypeVoice(const EPrototype* prototype, int& gender, int& voice);
