#pragma once
// A place where a bridge-laying vehicle can lay a bridge across a gap (actor type
// 0x40000). Its oriented box spans the gap: the box's local x runs along the bridge and
// the two bridge ends lie 50 beyond the box's ends, 400 to its +y side. The point tells
// the vehicles where to stand, tests whether the install area is free, blocks it with
// barricades while a bridge is laid, remembers the laid bridge and shows a ring of ground
// markers around its first end while the player has a bridge layer selected.
//
// Map chunk: u32 version 258 (before the actor's part, unlike the other elements) |
// actor part | box | from 257: marker radius | from 258: u8 bank area A, u8 bank area B.
// Newer versions are refused with "?Invalid EBridgeInstallPoint version".

#include "Game/prototypes/orientedbox.h"
#include "Game/scene/actor.h"

#include <cstdint>
#include <memory>

class EMarkerMesh;
class EVirtualObject;

class EBridgeInstallPoint : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 258;
    // The command kinds whose stand positions the point answers.
    static constexpr int kApproachSide = 23, kApproachEndA = 35, kApproachEndB = 32;

    EBridgeInstallPoint();
    ~EBridgeInstallPoint() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // Kinds 23, 35 and 32: beside end A, beyond end A, beyond end B (by 1.05 times the
    // requester's radius; 200 without one in the editor, 0 in a game); the direction is
    // the box's x. Other kinds as for every actor.
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint) override;

    // The deck lies this far above the bottom of the box.
    float GetBridgeHeight() const { return 39.0f; }
    // Nothing the route finder knows stands in the site (widened to 1.3 times its width)
    // or the 650-unit approach strip beyond its +y side.
    bool IsInstallAreaFree();
    // On: the site and approach barricades (only in a running game, not once installed).
    // Off: the approach barricade leaves the scene.
    void SetBarricaded(bool barricaded);
    // The bridge is laid: the site barricade stays in the scene for good.
    void MarkInstalled();
    // Builds or releases the marker ring around end A; the whole ring, or only where it
    // lies inside blocking areas plus the line across the gap.
    void ShowMarkers(bool show, bool wholeRing);

    // A game's frame: the whole marker ring while the current player's selection holds a
    // bridge-laying vehicle that has laid no bridge and is busy at no install point, and
    // the point is neither installed nor barricaded; no markers otherwise.
    void DriveMarkers();
    // Asks whether the selection holds such a vehicle; the vehicle code installs it. Null
    // (the start) answers no.
    using IdleBridgeLayerQuery = bool (*)();
    static void SetIdleBridgeLayerQuery(IdleBridgeLayerQuery query);
    // The editor's install-point list: while the editor runs, every point read from a map
    // is handed to it. The editor's install-point tool installs it; null lists nowhere.
    using EditorListSink = void (*)(EBridgeInstallPoint* point);
    static void SetEditorListSink(EditorListSink sink);

    // Editor steps: each re-files the point in the scene grid and recomputes the ends.
    void SetBox(const EOrientedBox& box);
    void Move(const VisVector_cl& offset);
    // The half length never drops below 1.
    void AddLength(float delta);
    // About the vertical axis.
    void Rotate(float degrees);
    // The ends from the box.
    void UpdateEnds();

    const EOrientedBox& GetBox() const { return mBox; }
    const EMarkerMesh& GetMarkers() const { return *mMarkers; }
    int GetMarkerCount() const { return mMarkerCount; }
    // The barricades are the scene's: they are kept by identifier and looked up, so one
    // that left the scene is simply gone.
    EVirtualObject* GetSiteBarricade() const;
    EVirtualObject* GetApproachBarricade() const;

    EOrientedBox mBox;
    bool mInstalled = false;
    VisVector_cl mEndA{0, 0, 0};
    VisVector_cl mEndB{0, 0, 0};
    uint8_t mBankAreaA = 0, mBankAreaB = 0;
    bool mCrossing = false;
    float mMarkerRadius = 200.0f;
    bool mBarricaded = false;
    bool mMarkersShown = false;
    bool mWholeRing = false;

private:
    void Refile();
    void BuildBarricades();

    int32_t mSiteBarricade = -1;
    int32_t mApproachBarricade = -1;
    std::unique_ptr<EMarkerMesh> mMarkers;
    int mMarkerCount = 0;
};
