#pragma once
// The kinds of equipment a unit can carry: one bit each of the person's equipment value.
// The model in the hand is the person's business (EPerson::GetEquipmentModel); this table
// says what is left on the ground when the equipment is put down, and which kinds come
// out of a vehicle.

#include <cstdint>

namespace equipment {

inline constexpr uint32_t kExtinguisher = 1;
inline constexpr uint32_t kShears = 2;
inline constexpr uint32_t kChainsaw = 4;
inline constexpr uint32_t kJumppad = 8;
inline constexpr uint32_t kRoadblock = 16;
inline constexpr uint32_t kFlashGrenade = 32;
inline constexpr uint32_t kPistol = 64;
inline constexpr uint32_t kRifle = 128;
inline constexpr uint32_t kHose = 256;
inline constexpr uint32_t kAxe = 512;
inline constexpr uint32_t kBarrierTape = 0x1000000;

struct Kind {
    uint32_t value;
    const char* model;      // under "mod:/Models/Objects/Equipment/"; "" for none
    const char* prototype;  // the dropped object's prototype; null for none
    const char* objectName; // the dropped object's name; null for none
};

// The table's row of exactly that value; null for 0, several bits or an unknown bit.
const Kind* FindKind(uint32_t value);
// The number of rows (25).
int KindCount();
const Kind& KindAt(int index);

// The kinds a person takes out of a vehicle: 1, 2, 4, 8, 16, 256 and 512.
bool IsVehicleEquipment(uint32_t value);

} // namespace equipment
