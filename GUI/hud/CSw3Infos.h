#pragma once
// The unit info bar: the panel at the bottom centre that describes the one object the
// player has selected (its portrait, name, what it carries or works on, its occupants)
// and, each frame, its live state (state bars, dead, contaminated, transportable and
// repairable icons, the heart monitor of a treated patient with its sound, the seats'
// health). It slides up when something is selected and hides itself a few seconds after
// the selection ends. Its layout also hosts the command bar's order buttons.
//
// It loads the portrait table "mod:Specs/portraits.xml", which other panels query too.
// Shown persons and vehicles are kept by id and looked up at each use, so an object that
// leaves the scene between two frames is simply gone.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>
#include <map>

class Bitmap;
class EGenericObject;
class EPerson;
class EVehicle;
class UIColor;
class UIContainer;
class UIElement;
class UIGeneralButton;
class UISelectable;
class UIStaticBitmap;
class UIStaticText;

class CSw3Infos : public CSw3Dialog {
public:
    // Screen placement that holds however the element's parents are placed: the layout
    // position is moved by the difference to the wanted screen position.
    static float ScreenY(const UIElement* element);
    static void PlaceScreenY(UIElement* element, float y);

    static constexpr const char16_t* kLayout = u"base:gui/infobar/infobar.xml";
    static constexpr const char16_t* kPortraitFile = u"mod:Specs/portraits.xml";
    static constexpr int kSeats = 12;
    static constexpr float kAutoCloseTime = 4.0f;
    static constexpr float kStripStart = -921.6f;

    // One portrait of the table.
    struct Portrait {
        BLWString pictureName;
        Bitmap* picture = nullptr;
        // The same file once more, for the linked object's place.
        Bitmap* secondPicture = nullptr;
        BLWString nameId;
        BLWString tooltipId;
        BLWString unitFolder;
    };

    // What the bar calls of panels that come with later work: the unit help window for
    // the selection (empty: nothing). The game time the heart monitor's sounds are timed
    // by (empty: the running game's).
    struct Neighbours {
        std::function<void()> openUnitHelp;
        std::function<float()> gameTime;
    };
    static Neighbours& GetNeighbours();

    CSw3Infos();
    ~CSw3Infos() override;
    const char* GetClassName() const override { return "CSw3Infos"; }
    // Builds from the layout ("?infobar.xml failed" when it cannot be read; a layout that
    // lacks a part is refused with "?CSw3Infos: missing element '%s'"), places the slide
    // and loads the portrait table.
    bool Create() override;
    void Update() override;
    // Shows, then refreshes with the current object.
    void Show() override;
    bool OnEvent(UIEvent* event) override;

    void SetSelection(EGenericObject* object, bool force);
    void Refresh(EGenericObject* object);
    void Toggle(bool closeOnly);
    // Reads the portrait table anew from the file (the three fallback pictures with it);
    // a missing or damaged file leaves the table empty.
    void LoadPortraits(const BLWString& file = BLWString(kPortraitFile));
    // The portrait of a key (without regard to case), or null.
    const Portrait* FindPortrait(const BLWString& key) const;
    int GetPortraitCount() const { return int(mPortraits.size()); }

    void SetNameText(const BLWString& id);
    void ClearNameText();
    void SetDetailText(const BLString& id);
    void ClearDetailText();
    void SetLinkedText(const BLWString& id);
    void ClearLinkedText();
    void SetOwnerText(const BLWString& owner);
    void ClearOwnerText();
    void SetNormalLook();
    void SetAlternativeLook();

    // The per-frame status step of what is shown.
    void UpdateStatus();

    // State, for the panels and tests that look at it.
    EGenericObject* GetShownObject() const;
    int32_t GetShownId() const { return mShownId; }
    const BLWString& GetNameText() const { return mNameId; }
    const BLWString& GetDetailText() const { return mDetailId; }
    const BLWString& GetLinkedText() const { return mLinkedId; }
    const BLWString& GetOwnerText() const { return mOwner; }
    int GetScrollState() const { return mScrollState; }
    float GetScrollOverflow() const { return mOverflow; }
    bool IsAutoClosing() const { return mAutoClose; }
    float GetAutoCloseCountdown() const { return mCountdown; }
    bool IsHelpWorking() const { return mHelpWorks; }
    int32_t GetLinkedPersonId() const { return mLinkedPersonId; }
    int32_t GetRepairedVehicleId() const { return mRepairedVehicleId; }
    int32_t GetSeatPerson(bool transport, int seat) const;
    UIGeneralButton* GetSeatButton(bool transport, int seat) const;
    UIStaticBitmap* GetSeatBar(bool transport, int seat) const;
    float GetStripA() const { return mStripA; }
    float GetStripB() const { return mStripB; }
    int32_t GetMonitorSound() const { return mMonitorSound; }
    bool IsMonitorRecorded() const { return mMonitorRecorded; }
    bool IsMonitorHeartbeat() const { return mMonitorHeartbeat; }

private:
    struct Seat {
        UIGeneralButton* button = nullptr;
        UIStaticBitmap* bar = nullptr;
        int32_t person = -1;
        float bottom = 0.0f;
        float height = 0.0f;
        // The pictures last given to the button.
        BLWString pictures;
    };
    // The icons of one place ("selection" or "info").
    struct IconSet {
        UIStaticBitmap* state = nullptr;
        UIElement* dead = nullptr;
        UIStaticBitmap* contam = nullptr;
        UIElement* transportOn = nullptr;
        UIElement* transportOff = nullptr;
        UISelectable* transport = nullptr;
        UIElement* hcOn = nullptr;
        UIElement* hcOff = nullptr;
        UIElement* hc = nullptr;
        float bottom = 0.0f;
        float height = 0.0f;
    };
    struct NoCase {
        bool operator()(const BLWString& a, const BLWString& b) const { return a.Compare(b.GetText()) < 0; }
    };

    void ForgetElements();
    void ReleasePortraits();
    void RebuildText();
    void ScrollStep();
    void AutoCloseStep();
    void FollowSelection();
    void RefreshVehicle(EVehicle* vehicle);
    void RefreshPerson(EPerson* person);
    void ShowLinked(EPerson* person, bool monitor);
    // The vehicle's second portrait with its name in the selected-info place, or the place
    // hidden and the linked text cleared when it has none.
    void ShowSecondPortrait(const EVehicle* vehicle);
    void ApplyOwner(EGenericObject* object);
    void HideAll();
    // Status parts.
    void StatusPerson(EPerson* shown);
    void StatusVehicle(EVehicle* vehicle);
    void StatusSeats(EVehicle* vehicle);
    void Monitor(EPerson* patient);
    void StopMonitor();
    void SetBar(IconSet& set, float fraction, const UIColor& colour);
    void TransportIcons(IconSet& set, EPerson* person);
    void ContaminationIcon(IconSet& set, EPerson* person);
    void OnSeatClicked(bool transport, int seat);
    bool KindRefuses(EVehicle* vehicle, EPerson* person, bool transport) const;

    // Elements.
    UIGeneralButton* mHelp = nullptr;
    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIContainer* mBody = nullptr;
    UIContainer* mSelection = nullptr;
    UIStaticBitmap* mSelected = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    UIElement* mTransRep = nullptr;
    UIElement* mTransRepOn = nullptr;
    UIContainer* mPassengers = nullptr;
    UIContainer* mTransports = nullptr;
    UIContainer* mInfo = nullptr;
    UIStaticBitmap* mSelectedInfo = nullptr;
    UIElement* mRepair = nullptr;
    UIContainer* mEkg = nullptr;
    UIElement* mStrip[2] = {};
    UIStaticText* mInfoText = nullptr;
    UIElement* mTextFrame = nullptr;
    UIElement* mTextWindow = nullptr;
    IconSet mMain, mLinked;
    Seat mPassengerSeats[kSeats];
    Seat mTransportSeats[kSeats];

    // What is shown.
    int32_t mShownId = -1;
    BLWString mNameId, mDetailId, mLinkedId, mOwner;
    int mScrollState = 0;
    float mOverflow = 0.0f;
    float mTextX = 0.0f;
    bool mAutoClose = false;
    float mCountdown = kAutoCloseTime;
    int32_t mLinkedPersonId = -1;
    int32_t mRepairedVehicleId = -1;
    bool mHelpWorks = false;
    std::map<BLWString, Portrait, NoCase> mPortraits;
    Bitmap* mMalePicture = nullptr;
    Bitmap* mFemalePicture = nullptr;
    Bitmap* mCivilVehiclePicture = nullptr;

    // Heart monitor.
    float mStripA = kStripStart;
    float mStripB = kStripStart;
    int32_t mMonitorSound = 0;
    bool mMonitorHeartbeat = false;
    float mMonitorStart = 0.0f;
    // A sample of the kind above is recorded (its handle may be 0 when it could not
    // play); one stopped after its time stays recorded and is not started again.
    bool mMonitorRecorded = false;
    bool mMonitorEnded = false;
};
