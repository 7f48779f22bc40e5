#pragma once
// "Traits Editor" of one placed person: flags, paths, health and injury, the life rates,
// contamination, the role with its own values, the message pool, the equipment held and
// the resistances. Changing "Role" shows that role's controls at once; nothing reaches
// the person before Ok.

#include "editor/prototypes/objecttraitseditors.h"

#include <vector>

class EPerson;
class XRadioButton;
class XRadioGroup;

class EPersonTraitsEditor : public ETraitsDialog {
public:
    static constexpr const char* kDialogFile = "TraitsEditor_Person.xml";
    static constexpr int kEquipmentItems = 27;
    static constexpr int kResistanceRows = 7;
    // The item id of the equipment bit 1 << k at index k + 1 (index 0: "None").
    static const int kEquipmentTable[kEquipmentItems];

    EPersonTraitsEditor();
    ~EPersonTraitsEditor() override;
    void Open(EPerson* person);
    bool OnEvent(const XEvent* event) override;
    void Close();
    // Shows the controls of one role type (1 to 5) and checks their default buttons.
    void ShowRoleControls(int roleType);
    EPerson* GetPerson() const { return mPerson; }

private:
    struct Number {
        const char* name;
        float click, held, low, high;
        const char* format;
        bool integer;
        XEditBox* box;
        XElement* minus;
        XElement* plus;
    };
    struct Radio {
        XRadioButton* button;
        int value;
    };

    void Apply();
    void OnInjuredClicked();
    void SetInjuryControlsActive(bool on);
    static void Check(const std::vector<Radio>& radios, int value);
    // The checked button's value, or -1 when none is checked.
    static int CheckedValue(const XRadioGroup* group, const std::vector<Radio>& radios);
    Number* NumberOf(const XElement* button);
    XElement* ResistanceCell(int row) const;

    EPerson* mPerson = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XCheckBox* mBlocked = nullptr;
    XCheckBox* mVisible = nullptr;
    XCheckBox* mUsable = nullptr;
    XCheckBox* mSirenwork = nullptr;
    XDropList* mStandardPath = nullptr;
    XDropList* mEscapePath = nullptr;
    XCheckBox* mInjured = nullptr;
    XDropList* mInjuryReason = nullptr;
    XCheckBox* mBloodPuddle = nullptr;
    XCheckBox* mContamination[3] = {};
    XCheckBox* mFleeing = nullptr;
    XDropList* mRole = nullptr;
    XRadioGroup* mGangsterGroup = nullptr;
    XRadioGroup* mSquadGroup = nullptr;
    XRadioGroup* mCivilianGroup = nullptr;
    XRadioGroup* mAnimalGroup = nullptr;
    XRadioGroup* mPoolGroup = nullptr;
    XDropList* mCustomPool = nullptr;
    XDropList* mEquipment = nullptr;
    XColumnList* mResistance = nullptr;
    std::vector<Radio> mGangsterButtons;
    std::vector<Radio> mSquadButtons;
    std::vector<Radio> mCivilianButtons;
    std::vector<Radio> mAnimalButtons;
    std::vector<Radio> mPoolButtons;
    std::vector<XElement*> mGangsterControls;
    std::vector<XElement*> mInjuryControls;
    std::vector<Number> mNumbers;
};
