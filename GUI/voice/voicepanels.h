#pragma once
// What the voice commands reach outside themselves: the running game and its scene, the
// in-game panels, the unit catalogue and the mission. Each operation's default body is
// the real call; tests replace single answers by overriding them. Everything runs on the
// main thread, inside the console command that queued the token.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

class EVoicePanels {
public:
    virtual ~EVoicePanels() = default;

    // A game is running with its in-game panels; without one every word is refused.
    virtual bool HasGame() const;

    // --- The current player's selection ---
    virtual int CountSelected() const;
    // Exactly one object selected and it is a vehicle.
    virtual bool IsSingleVehicleSelected() const;
    virtual bool IsSelectionControllable() const;
    // The selected vehicle's painted number and its prototype's gender name.
    virtual int GetSelectedVehicleNumber() const;
    virtual BLString GetSelectedGenderName() const;
    virtual void DeselectAll();
    // The vehicle of the lowest identifier carrying that number becomes the only selected
    // object; false when no vehicle carries it.
    virtual bool SelectVehicleByNumber(int number);
    // The named command for the single selected vehicle, on no target object, given at the
    // position when one is passed; false when unknown, when the selection is not one
    // vehicle, or when nothing ran. The second form targets the selected vehicle itself.
    virtual bool ExecuteCommand(const char* command, const VisVector_cl* position, bool flag);
    virtual bool ExecuteCommandOnSelection(const char* command, bool flag);

    // --- The map's voice places ---
    virtual bool FindLocation(int number, VisVector_cl& position) const;
    // Column 1 is A; false for a cell the grid does not have.
    virtual bool GetCellCenter(int column, int row, VisVector_cl& center) const;

    // --- The scene camera ---
    virtual bool IsWorldInputBlocked() const;
    virtual bool GetCamera(VisVector_cl& position, VisVector_cl& angles, float& maxPitch) const;
    // Distance of the point to the outline of the map's outer boundary; a huge value
    // without a boundary.
    virtual float DistanceToOuterBoundary(const VisVector_cl& point) const;
    virtual void MoveCamera(const VisVector_cl& position, const VisVector_cl& angles);

    // --- Game state ---
    virtual bool IsModalOpen() const;
    virtual bool AreOrdersRestricted() const;
    virtual bool IsOrderPending() const;
    virtual bool IsMapShown() const;
    virtual int GetFreeplayMode() const;
    virtual bool IsMissionRunning() const;
    virtual bool AreBasesLocked() const;
    virtual bool DispatchPendingOrder(const VisVector_cl& position);
    virtual void CancelPendingOrders();

    // --- Vehicle info panel ---
    virtual bool IsVehicleInfoOpen() const;
    virtual bool VehicleInfoSend(bool waitForTarget);
    virtual void HideVehicleInfo();
    virtual bool VehicleInfoAllowsBaseSwitch() const;
    virtual bool VehicleInfoHasCrewKind(const BLWString& kind) const;
    virtual bool VehicleInfoAddCrew(const BLWString& kind);
    virtual bool VehicleInfoRemoveCrew(const BLWString& kind);

    // --- Transport menu ---
    virtual bool IsTransportMenuOpen() const;
    virtual void TransportSelectDepartment(const BLWString& department);
    virtual void TransportSend();
    virtual bool TransportSelectEntry(const BLWString& name);
    virtual bool TransportAddVehicle(const BLWString& name);
    virtual bool TransportRemoveVehicle(const BLWString& name);
    virtual bool TransportAddCrew(const BLWString& kind);
    virtual bool TransportRemoveCrew(const BLWString& kind);

    // --- Navigator, side window, browsers, radar ---
    virtual void SetOrderPending(bool pending);
    // 0 fire department, 1 police, 2 ambulance, 3 technical relief.
    virtual void SwitchBase(int department);
    virtual void SwitchMenu();
    virtual int GetSideWindowState() const;
    virtual void ExpandSideWindow();
    virtual void HideBrowsers();
    virtual bool IsFireBrowserOpen() const;
    // The catalogue's unit a voice vehicle name stands for: the unit of that name, else the
    // first whose prototype's type code the name designates ("TLF" a tank engine, "DLK" a
    // turntable ladder); the name itself when none does.
    virtual BLWString FindVoiceVehicle(const BLWString& voiceName) const;
    // Known to the catalogue and available to the player.
    virtual bool IsVehicleAvailable(const BLWString& name) const;
    virtual void ChooseFireVehicle(const BLWString& name);
    virtual bool GoToCameraPosition(int slot);
    virtual bool StoreCameraPosition(int slot);
    virtual bool DeleteCameraPosition(int slot);
};
