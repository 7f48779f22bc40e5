#pragma once
// The pop-up that explains one kind of unit: its name, the equipment it carries, its
// picture and two long texts, what it is for and how to control it, each wrapped into
// lines by the window's own word wrap and shown twelve lines a page. All texts come from
// the string table under ids made from the unit's kind and equipment. In a game of one
// player the game stands while the window is up.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <functional>
#include <string>
#include <vector>

class EGenericObject;
class EPerson;
class EPrototype;
class EVehicle;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3HelpTextWindow : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/HelptextWindow/HelptextWindow.xml";
    static constexpr int kLinesPerPage = 12;
    static constexpr float kWrapMargin = 25.0f;
    static constexpr const char16_t* kHistoricFirefighter =
        u"mod:Prototypes/Persons/Fire Department/firefighter_historic.q4p";

    // Name id, equipment (an id, a ready text or a single space), purpose id, controls id.
    struct HelpTextSet {
        BLWString nameId, equipment, purposeId, controlsId;
    };
    // What the person's texts are made from: the twelve predicates in their order of
    // precedence, its one equipment value and whether it is a historic firefighter.
    struct PersonTraits {
        bool canHeal = false, stretcherBearer = false, canCallDog = false, historicFirefighter = false,
             standardFirefighter = false, fireResistantFirefighter = false, firefighterWithoutShears = false,
             canDive = false, canUseRoadBlock = false, canGetFlashgrenade = false, canAimedShot = false,
             canRepair = false;
        int32_t equipment = 0;
    };
    using Lines = std::vector<std::u16string>;
    using Measure = std::function<float(const std::u16string&)>;

    ~CSw3HelpTextWindow() override;
    const char* GetClassName() const override { return "CSw3HelpTextWindow"; }
    bool Create() override;
    void Clear() override;
    // Hidden; in a game of one player every close but the first one after start-up
    // resumes what ShowHelp paused.
    void CloseNow() override;
    void Close() override { CloseNow(); }
    bool OnEvent(UIEvent* event) override;

    // Fills the window for the prototype (as a vehicle or a person) or, without one, for
    // the first object of the player's selection, and shows it.
    virtual void ShowHelp(EPrototype* prototype, bool vehicle);
    void ShowText(const BLWString& /*text*/, float /*seconds*/) {}
    // The two texts wrapped into their pages, the first page of the purpose view shown.
    void FillPages(const BLWString& purpose, const BLWString& controls);
    void ApplyHistoricSkin();
    void ApplyStandardSkin();

    // The texts' own parts, usable without a window.
    static Lines WrapText(const std::u16string& text, float maxWidth, const Measure& measure);
    static std::u16string JoinLines(const Lines& lines, int first, int last);
    static int PageCount(int lineCount) { return (lineCount - 1) / kLinesPerPage + 1; }
    static HelpTextSet MakePersonTexts(const PersonTraits& person);
    static PersonTraits TraitsOf(const EPerson& person);
    // The key of one equipment value ("" for none listed).
    static std::u16string GetEquipmentKey(int32_t equipment, bool historic);
    // The key of a vehicle type code ("" for an unlisted one).
    static std::u16string GetVehicleKey(int32_t typeCode);
    static HelpTextSet MakeVehicleTexts(int32_t typeCode, uint32_t equipmentFlags);
    // The localised names of the equipment flags set, joined by ", ".
    static BLWString GetVehicleEquipmentNames(uint32_t equipmentFlags);

    int GetView() const { return mView; }
    int GetPage() const { return mPage; }
    int GetPageCount(int view) const { return view == 0 ? mPurposePages : mControlsPages; }
    const Lines& GetLines(int view) const { return view == 0 ? mPurposeLines : mControlsLines; }
    bool IsNotYetClosed() const { return mNotYetClosed; }
    const HelpTextSet& GetPersonTexts() const { return mPersonTexts; }
    const HelpTextSet& GetVehicleTexts() const { return mVehicleTexts; }
    UIStaticText* GetDescription() const { return mDescription; }
    UIStaticText* GetPageInfo() const { return mPageInfo; }
    UIStaticText* GetNameText() const { return mName; }
    UIStaticText* GetEquipmentText() const { return mEquipment; }
    UIStaticText* GetEquipmentHeader() const { return mEquipmentHeader; }
    UIGeneralButton* GetButton(const char* id) const;
    UIStaticBitmap* GetPicture() const { return mPicture; }
    UIElement* GetModelPreview() const { return mPreview; }

private:
    void ForgetElements();
    void ShowPage();
    void SetInfoPicture(EPrototype* prototype);
    float MeasureLine(const std::u16string& text) const;
    void Skin(const char16_t* folder, const char16_t* suffix, const char16_t* background);

    int mView = 0;
    UIGeneralButton* mBack = nullptr;
    UIGeneralButton* mNext = nullptr;
    UIGeneralButton* mPrev = nullptr;
    UIGeneralButton* mMission = nullptr;
    UIGeneralButton* mControls = nullptr;
    UIElement* mTextBox = nullptr;
    UIStaticText* mName = nullptr;
    UIStaticText* mEquipment = nullptr;
    UIStaticText* mDescription = nullptr;
    UIStaticText* mEquipmentHeader = nullptr;
    UIStaticText* mPageInfo = nullptr;
    UIElement* mPreview = nullptr;
    UIStaticBitmap* mPicture = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    HelpTextSet mPersonTexts, mVehicleTexts;
    Lines mPurposeLines, mControlsLines;
    int mPurposePages = 1, mControlsPages = 1;
    int mPage = 0;
    bool mNotYetClosed = true;
};
