#pragma once
// Code 200: the hose connector truck. Its four connectors are scene objects of their own
// (made by the host from the prototype's children "connector0".."connector3") that hoses
// couple to; they ride on the truck at the children's offsets. A connector is in use while
// a hose is coupled to it (its hose-connected mark is 1 or more).
//
// Saved form (archives from version 294 on), per connector 0..3:
//   3 floats offset | 9 floats rotation | int32 identifier (-1 none).
// Network state: the four identifiers, once; a client looks them up and sets them up.

#include "Game/vehicles/kinds/EVehicleKind.h"

class EPrototypeChild;

class EVehicleKindGTF : public EVehicleKind {
public:
    static constexpr int kConnectors = 4;
    static constexpr int kFirstArchiveWithState = 294;
    using EVehicleKind::EVehicleKind;
    ~EVehicleKindGTF() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Identifiers become links; unknown ones free their slots.
    void OnLoaded() override;
    // The host makes the connectors; a client, a network copy and a save being read do not.
    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override { return Update(); }
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    void OnDestroyed() override;
    // Every connector the scene still knows leaves the grid and the scene.
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    // A connector is free when it has an object and no hose is coupled to it.
    bool IsConnectorFree(int index) const;
    // The connector exists and a hose is coupled to it.
    bool IsConnectorInUse(int index) const;
    bool HasFreeConnector() const;
    // The free connector nearest to the point (3D; the first of equals), -1 for none.
    int FindNearestFreeConnector(const VisVector_cl& point) const;
    EGenericObject* GetConnector(int index) const;
    // The prototype's child "connector<index>", null when missing.
    EPrototypeChild* FindConnectorChild(int index) const;

    EGenericObject* mConnectors[kConnectors] = {};
    int32_t mConnectorIds[kConnectors] = {-1, -1, -1, -1};
    VisVector_cl mConnectorOffsets[kConnectors] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    VisMatrix3x3_cl mConnectorRotations[kConnectors];
    bool mConnectorsSent = false;

private:
    // Links the object to the truck as connector index, from the child's seat.
    void SetUpConnector(int index, EGenericObject* object);
    void PlaceConnectors();
};
