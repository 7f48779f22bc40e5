#pragma once
// The one vehicle order sheet: the settings of the vehicle the player chose in a browser,
// copied from its catalogue entry (crew types that may ride in it, equipment, seats,
// price, speed, whether it may be ordered). The vehicle info panel shows and configures
// it and turns it into orders; the buy and sell dialog reads its price.

#include "re_dodeziz/string.h"

#include <cstdint>

struct VehicleCrewSlot {
    BLWString unitName;
    BLWString purposeId;
    BLWString iconPath;
    BLWString picturePath;
    BLWString tooltipId;
    BLWString prototype;
    BLWString alternativePrototype; // may be empty
    int32_t seats = 0;              // taken by one member
    int32_t unused0 = 0;
    int32_t index = -1; // -1 for an empty slot
    int32_t price = 0;
    int32_t basePrice = 0; // the freeplay's base for the growing price
    int32_t unused1 = 1;
    int32_t defaultCount = 0;

    bool InUse() const { return index >= 0; }
};

struct VehicleEquipmentSlot {
    BLWString unitName;
    BLWString iconBase; // without extension
    BLWString picturePath;
    BLWString purposeId;
    BLWString tooltipId;
    BLWString prototype;
    int32_t index = 10; // 10 in a slot never filled
};

struct VehicleOrderSheet {
    static constexpr int kSlots = 6;

    VehicleCrewSlot crew[kSlots];
    bool unusedFlag = true;
    int32_t seats = 0;
    int32_t loadSpace = 0;
    int32_t price = 0;
    int32_t unusedValue = -1;
    // The entry's full list length; at most six are shown.
    int32_t equipmentCount = 0;
    int32_t speed = 0;
    bool sendFlag0 = false;
    // Bit 1 of "sendmode": without it the order button stays disabled.
    bool mayBeOrdered = false;
    BLWString unitName;
    BLWString purposeId;
    BLWString unusedText;
    BLWString iconPath;
    BLWString picturePath;
    BLWString prototype;
    VehicleEquipmentSlot equipment[kSlots];

    // The program's one sheet, built on first use.
    static VehicleOrderSheet& Get();
    // Back to a fresh sheet (every crew slot empty, no equipment).
    void Reset() { *this = VehicleOrderSheet(); }
};
