#pragma once
// The radar: the minimap panel in the top right corner of a running game. It shows the
// map picture, the units, victims, fires, criminals and mission points as icons and the
// camera's view as a marker. Holding the left button on the map drags the camera, the
// second button orders the selection to the point, Ctrl with the left or third button
// pings the other players. Four toggles filter the icons; the panel slides out of the way
// and keeps three camera bookmarks, which travel in save games.

#include "GUI/Sw3Dialog.h"
#include "Game/scene/savedradar.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"
#include "ui/core/UIColor.h"

#include <cstdint>
#include <functional>
#include <vector>

class UIElement;
class UIContainer;
class UIGeneralButton;
class UISelectable;
class UIStaticBitmap;
class EGenericObject;
class EPerson;
class EVehicle;

// The look of one kind of icon, set from the layout's sub-element of the class's name.
class CSw3RadarIconClass {
public:
    BLWString mImage;
    // -1: unset (the framework's own size).
    float mImageWidth = -1.0f, mImageHeight = -1.0f;
    float mWidth = -1.0f, mHeight = -1.0f;
    UIColor mColor;
    // Hidden elements of this class kept for reuse.
    std::vector<UIStaticBitmap*> mPool;
    bool mFreeplayOnly = false;
    bool mBlinkForever = false;
    bool mMerge = true;
};

// One icon on the map.
struct CSw3RadarIcon {
    UIStaticBitmap* mElement = nullptr;
    CSw3RadarIconClass* mClass = nullptr;
    float mX = 0.0f, mY = 0.0f;
    bool mBlinking = false;
    float mBlinkStart = 0.0f;
    bool mSeen = false;
    float mNearest = 0.0f;
    float mTargetX = 0.0f, mTargetY = 0.0f;
    bool mVisible = true;
};

class CSw3Radar : public CSw3Dialog, public ESavedRadar {
public:
    static constexpr const char16_t* kLayout = u"base:gui/radar/radar.xml";
    static constexpr const char16_t* kPingSound = u"mod:Audio/FX/misc/72_ecg_heartbeat.wav";
    static constexpr int kBookmarks = 3;
    static constexpr float kRefreshSeconds = 0.6f;
    static constexpr float kBlinkSeconds = 10.0f;
    static constexpr float kMergeDistance = 4.0f;

    enum IconClass {
        kTeammateVehicle,
        kTeammatePerson,
        kAmbulanceVehicle,
        kAmbulancePerson,
        kFireDeptVehicle,
        kFireDeptPerson,
        kPoliceVehicle,
        kPolicePerson,
        kCivilProtectionVehicle,
        kCivilProtectionPerson,
        kMissionSpot,
        kTfmbSpot,
        kFgrbSpot,
        kFire,
        kInjured,
        kGangster,
        kBorder,
        kMark,
        kPing,
        kMissionSpecial,
        kIconClassCount,
        kNoIcon = -1
    };
    static const char* GetIconClassName(int iconClass);

    // What the radar reaches in the game that is not built yet: the game's camera
    // update, the ping sound and the clock. An empty one does nothing; the clock defaults
    // to the raw running time.
    struct Neighbours {
        std::function<void(float factor, bool forced)> updateCamera;
        std::function<void(const BLWString& sample)> playSample;
        std::function<float()> now;
        std::function<bool()> ctrlHeld;
        std::function<bool(int& x, int& y)> cursorPosition;
    };
    static Neighbours& GetNeighbours();

    CSw3Radar();
    ~CSw3Radar() override;

    bool Create() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    void Hide() override;
    void Show() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    bool AcceptSubElement(UIParseContext& context) override;
    bool LoadOpenState(EArchive& archive) override;
    bool SaveOpenState(EArchive& archive) override;

    void SetMapTexture(const BLWString& name);
    const BLWString& GetMapTexture() const { return mMapTexture; }
    // False (with "!CSw3Radar::SetMapBounds: empty world rectangle"; nothing changes)
    // for an empty or not-a-number rectangle.
    bool SetMapBounds(float maxX, float maxY, float minX, float minY);
    bool AreBoundsSet() const { return mBoundsSet; }
    void WorldToRadar(const VisVector_cl& world, float& x, float& y) const;
    // A point relative to "radar_map_button" onto the world; false outside the drawn area.
    bool RadarToWorld(float rx, float ry, VisVector_cl& world) const;
    bool IsPointOnMap(float x, float y) const;
    // Whether the panel draws at the pointer position (UI units): its map, frame, filters or
    // slide tab. Its dialog and its style sheet reach down the screen's whole height, where
    // the world shows below the panel.
    bool IsPointOnPanel(float x, float y) const;
    void ToggleOpen();
    // Moves the camera so that it looks at the map point under the pointer (a point beyond
    // the map's outer boundary: the nearest boundary point), keeping its height and offset.
    void MoveCameraToCursor();
    const VisVector_cl& GetViewTarget() const { return mViewTarget; }

    bool StoreBookmark(unsigned slot);
    bool JumpToBookmark(unsigned slot);
    bool ClearBookmark(unsigned slot);
    bool IsBookmarkValid(unsigned slot) const { return slot < kBookmarks && mBookmarkValid[slot]; }

    // (x, y) world; player < 0 the local player.
    void Ping(float x, float y, int player);
    void ShowPing(float x, float y, int player);
    // The ping step for whatever radar there is: relayed by the session type, shown on
    // the radar when one exists; the last pings shown are kept either way.
    static void AddPing(float x, float y, int player);
    static void ShowPingOnRadar(float x, float y, int player);
    struct ShownPing {
        float x, y;
        int player;
    };
    static const std::vector<ShownPing>& GetShownPings();
    static void ClearPings();

    void SetHistoricSkin();
    void SetStandardSkin();
    bool IsHistoricSkin() const { return mHistoricSkin; }
    bool GetFilter(int which) const { return mFilters[which]; }
    enum Filter { kFilterVehicles, kFilterPersons, kFilterFires, kFilterInjured };

    // Icons.
    void Refresh();
    void PlaceIcon(const VisVector_cl& world, int iconClass, bool blink);
    void MarkMissionSpot(const VisVector_cl& world);
    void MarkOrderTarget(const VisVector_cl& world);
    // The waiting-point and bridge markers: placed blinking when a map or a save is read,
    // then switched on and off where they were placed (the exact projected point).
    void PlaceWaitingPointMarker(const VisVector_cl& world);
    void PlaceBridgeMarker(const VisVector_cl& world);
    void SetWaitingPointMarkerVisible(const VisVector_cl& world, bool visible);
    void SetBridgeMarkerVisible(const VisVector_cl& world, bool visible);
    void ClearIcons();
    void UpdateBlinking();
    void ApplyPositions();
    const std::vector<CSw3RadarIcon>& GetIcons() const { return mIcons; }
    CSw3RadarIconClass& GetIconClass(int iconClass) { return mClasses[iconClass]; }
    static int ClassifyVehicleType(int typeCode);
    // The icon class of a vehicle or a person of the running game (kNoIcon for none).
    static int ClassifyVehicle(const EVehicle& vehicle);
    static int ClassifyPerson(EPerson& person);

    // Geometry, for the panel's users and tests.
    float GetDrawnLeft() const { return mDrawnLeft; }
    float GetDrawnTop() const { return mDrawnTop; }
    float GetDrawnWidth() const { return mDrawnWidth; }
    float GetDrawnHeight() const { return mDrawnHeight; }
    float GetMapWidth() const { return mMapWidth; }
    float GetMapHeight() const { return mMapHeight; }

private:
    void ResetRadarState();
    static int RelayPing(float x, float y, int player);
    static void RecordPing(float x, float y, int player);
    static void PlayPingSound();
    bool CursorToWorld(VisVector_cl& world) const;
    void OrderAtCursor();
    void PingAtCursor();
    void UpdateViewMarker();
    void TakeMapBounds();
    void SetFilterButtonOn(UIGeneralButton* button, const char16_t* folder, const char16_t* name);
    void SetFilterButtonOff(UIGeneralButton* button, const char16_t* folder, const char16_t* name);
    void FlipFilter(int which);
    UIGeneralButton* FilterButton(int which) const;
    void ScanVehicles();
    void ScanPersons();
    void ScanObjects();
    // The actors of the running freeplay events, as mission spots.
    void ScanFreeplayEvents();
    void ScanWaitingPoints();
    void ScanMissionSpecials();
    void SetMarkerVisible(int iconClass, const VisVector_cl& world, bool visible);
    // Reused by every refresh: the hits of a scan, and the running mission's special objects.
    struct Hit {
        VisVector_cl position;
        int iconClass;
    };
    std::vector<Hit> mHits;
    std::vector<EGenericObject*> mSpecials;
    float Now() const;
    static bool CtrlHeld();

    CSw3RadarIconClass mClasses[kIconClassCount];
    std::vector<CSw3RadarIcon> mIcons;
    // During a refresh's scans the icons stand still: each is filed by its cell of merge
    // distance in a flat grid over the drawn map, so a new one looks only at the nine cells
    // around it. Points beyond the map share its outermost cells, which keeps every pair
    // within merge distance in neighbouring cells. A spot copies what the test needs so
    // that the look stays in a few small arrays however many units there are.
    struct MergeSpot {
        float x, y;
        const CSw3RadarIconClass* iconClass;
        int32_t next; // the next spot of the cell, -1 at the end
    };
    std::vector<int32_t> mMergeHeads;
    std::vector<MergeSpot> mMergeSpots;
    int mMergeCellsX = 0, mMergeCellsY = 0;
    bool mMergeCellsValid = false;
    void StartMergeCells();
    int MergeCellX(float x) const;
    int MergeCellY(float y) const;
    void FileMergeCell(uint32_t index);
    float mLastRefresh = 0.0f;
    UIStaticBitmap* mBackground = nullptr;
    UIElement* mBox = nullptr;
    UIGeneralButton* mMap = nullptr;
    UIElement* mMapButton = nullptr;
    UIElement* mSquare = nullptr;
    UIGeneralButton* mMen = nullptr;
    UIGeneralButton* mVehicles = nullptr;
    UIGeneralButton* mFires = nullptr;
    UIGeneralButton* mInjuries = nullptr;
    UIElement* mDisplay = nullptr;
    UIContainer* mClip = nullptr;
    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    BLWString mMapTexture;
    bool mFilters[4] = {true, true, true, true};
    float mWorldAspect = 0.0f;
    float mMapHeight = 0.0f, mMapWidth = 0.0f;
    VisVector_cl mViewTarget{0, 0, 0, 1};
    bool mBookmarkValid[kBookmarks] = {};
    VisVector_cl mBookmarkPosition[kBookmarks];
    VisVector_cl mBookmarkOrientation[kBookmarks];
    VisVector_cl mBookmarkExtra[kBookmarks];
    float mMaxX = 0.0f, mMaxY = 0.0f, mMinX = 0.0f, mMinY = 0.0f;
    bool mBoundsSet = false;
    float mDrawnWidth = 0.0f, mDrawnHeight = 0.0f, mDrawnLeft = 0.0f, mDrawnTop = 0.0f;
    bool mHistoricSkin = false;
    // The terrain's last rectangle handed to SetMapBounds (maximum x, maximum y, minimum x,
    // minimum y).
    bool mBoundsAsked = false;
    float mAskedBounds[4] = {};
};
