#pragma once
// "Traits Editor": the modal dialog in which the designer edits the game-play traits of
// one prototype (use flags, equipment, explosion and wreck, dirt spot, and by kind the
// voice, gender, role, squad, resistances and material of a person or the sound, type,
// driver, places and smoke of a vehicle). Ok writes the values into the prototype in
// memory; the object editor saves the file. Cancel, and opening alone, change nothing.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <map>
#include <vector>

class EPrototype;
class XCheckBox;
class XColumnList;
class XDialogHolder;
class XDropList;
class XEditBox;
class XRadioButton;
class XRadioGroup;

class EPrototypeTraitsEditor : public XListener {
public:
    static constexpr const char* kDialogFile = "proto_traits.xml";
    static constexpr int kUseFlagRows = 14;
    static constexpr int kEquipmentRows = 8;
    static constexpr int kResistanceRows = 7;
    static constexpr int kFirstEquipmentBit = 16;
    static constexpr int kMaxPlaces = 10;
    static constexpr int kDriverCarType = 27;

    EPrototypeTraitsEditor();
    ~EPrototypeTraitsEditor() override;
    EPrototypeTraitsEditor(const EPrototypeTraitsEditor&) = delete;
    EPrototypeTraitsEditor& operator=(const EPrototypeTraitsEditor&) = delete;

    // Fills the dialog from the prototype and shows it modal.
    void Open(EPrototype* prototype);
    bool OnEvent(const XEvent* event) override;

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    bool IsOpen() const;
    EPrototype* GetPrototype() const { return mPrototype; }
    int GetPassengerCount() const { return mPassengers; }
    int GetTransportCount() const { return mTransports; }
    float GetSmokeValue() const { return mSmoke; }
    // The code of a vehicle-type name (letter case ignored), -1 for none.
    int VehicleTypeCode(const BLString& name) const;
    // The flag bit of use-flag row n (1 to 14).
    static unsigned UseFlagBit(int row);

private:
    struct NoCase {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };

    void Build();
    void FillFileLists();
    void FillMaterialLists();
    void ResetControls();
    void FillDriverList();
    void OpenPerson();
    void OpenVehicle();
    void ApplyEnableTable(const unsigned char* table);
    void ShowEquipment();
    void SelectSquadType(int squadType);
    void Commit();
    void Close();
    void ShowCount(XElement* label, int count) const;
    void ShowSmoke() const;
    // The voice drop list's selection as a stored value; false without a selection.
    bool ReadVoice(int& value) const;
    void SelectVoice(int value);
    static XElement* CellOf(XColumnList* list, int rowId, int column);
    static bool IsChecked(XColumnList* list, int rowId);
    static void SetChecked(XColumnList* list, int rowId, bool on);

    XDialogHolder* mHolder = nullptr;
    EPrototype* mPrototype = nullptr;

    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XColumnList* mUseFlags = nullptr;
    XDropList* mVoice = nullptr;
    XDropList* mGender = nullptr;
    XEditBox* mProtoFile = nullptr;
    XElement* mBrowse = nullptr;
    XDropList* mEmitter = nullptr;
    XDropList* mVehicleType = nullptr;
    XColumnList* mEquipment = nullptr;
    XCheckBox* mDirtSpot = nullptr;
    XDropList* mDirtSpotTexture = nullptr;
    XDropList* mCarMaterial = nullptr;
    XDropList* mPersonMaterial = nullptr;
    XDropList* mDriver = nullptr;
    XDropList* mPersonRole = nullptr;
    XRadioGroup* mSquadType = nullptr;
    XColumnList* mResistance = nullptr;
    XEditBox* mResistanceShot = nullptr;
    XDropList* mAnimalRole = nullptr;
    XElement* mPassengersM = nullptr;
    XElement* mPassengersP = nullptr;
    XElement* mPassengersText = nullptr;
    XElement* mTransportsM = nullptr;
    XElement* mTransportsP = nullptr;
    XElement* mTransportsText = nullptr;
    XElement* mSmokeM = nullptr;
    XElement* mSmokeP = nullptr;
    XElement* mSmokeText = nullptr;

    std::map<BLString, int, NoCase> mVehicleTypes;
    std::vector<std::pair<XRadioButton*, int>> mSquadButtons;
    // The driver list's item values index this.
    std::vector<EPrototype*> mDrivers;
    int mPassengers = 0;
    int mTransports = 0;
    float mSmoke = 10.0f;
};
