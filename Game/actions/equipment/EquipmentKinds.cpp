/*
 * A constant table describes each kind of equipment, and the functions look rows up by value or by
 * index. It is never changed at run time, so returned pointers and references stay valid for the
 * whole program.
 */
#include "Game/actions/equipment/EquipmentKinds.h"

#include <iterator>

namespace equipment {

namespace {

// Joins string literals at compile time, so it accepts only a literal name.
#define EQUIPMENT_PROTO(name) "mod:Prototypes/Objects/Equipment/" name ".q4p"

// The value is the key, not the model: 0x80000 and 0x400000 share one model. The bits have a gap
// at 0x100000, so a row's index cannot be worked out from its bit.
constexpr Kind kKinds[] = {
    {1, "fireextinguisher.MODEL", EQUIPMENT_PROTO("fireextinguisher"), "fireextinguisher"},
    {2, "jawsoflife.MODEL", EQUIPMENT_PROTO("jawsoflife"), "jawsoflife"},
    {4, "chainsaw.MODEL", EQUIPMENT_PROTO("chainsaw"), "chainsaw"},
    {8, "jumppad01.MODEL", EQUIPMENT_PROTO("jumppad01"), "jumppad"},
    {16, "roadblock.MODEL", EQUIPMENT_PROTO("roadblock"), "roadblock"},
    {32, "flashgrenade.MODEL", EQUIPMENT_PROTO("flashgrenade"), "flashgrenade"},
    {64, "gun.MODEL", EQUIPMENT_PROTO("gun"), "gun"},
    {128, "rifle.MODEL", EQUIPMENT_PROTO("rifle"), "rifle"},
    {256, "firehose01.MODEL", EQUIPMENT_PROTO("firehose01"), "firehose01"},
    {512, "fireaxe.MODEL", EQUIPMENT_PROTO("fireaxe"), "fireaxe"},
    {1024, "emcase.MODEL", EQUIPMENT_PROTO("emcase"), "emcase"},
    {2048, "starterflag.MODEL", nullptr, nullptr},
    {4096, "scoop.MODEL", nullptr, nullptr},
    {8192, "thwbag.MODEL", EQUIPMENT_PROTO("thwbag"), "thwbag"},
    {0x4000, "megaphone.MODEL", nullptr, nullptr},
    {0x8000, "jackhammer.MODEL", nullptr, nullptr},
    {0x10000, "bottle.MODEL", nullptr, nullptr},
    {0x20000, "scoutlaptop01.MODEL", nullptr, nullptr},
    {0x40000, "dealerbag.MODEL", nullptr, nullptr},
    {0x80000, "tvcamera.MODEL", nullptr, nullptr},
    {0x200000, "", nullptr, nullptr},
    {0x400000, "tvcamera.MODEL", nullptr, nullptr},
    {0x800000, "", nullptr, nullptr},
    {0x1000000, "barriertape_01.MODEL", EQUIPMENT_PROTO("barrier_tape2"), "barriertape"},
    {0x2000000, "m04_welding_grip_01.MODEL", nullptr, nullptr},
};

#undef EQUIPMENT_PROTO

} // namespace

// Compares whole values and does not test bits: 2 finds its row, while 3 (1 | 2) finds none.
const Kind* FindKind(uint32_t value) {
    for (const Kind& kind : kKinds)
        if (kind.value == value) return &kind;
    return nullptr;
}

int KindCount() {
    return int(std::size(kKinds));
}

// The index is not checked; callers must keep it from 0 to KindCount() - 1.
const Kind& KindAt(int index) {
    return kKinds[index];
}

// Takes a single kind as well: 513 (1 | 512) is false although both of its bits are listed.
bool IsVehicleEquipment(uint32_t value) {
    switch (value) {
        case kExtinguisher:
        case kShears:
        case kChainsaw:
        case kJumppad:
        case kRoadblock:
        case kHose:
        case kAxe: return true;
        default: return false;
    }
}

} // namespace equipment
