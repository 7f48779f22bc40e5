#pragma once
// The turntable ladder and the crane truck: their bodies and their moving parts (the
// ladder's turntable, four segments, basket and basket cannon; the crane's turning base,
// four arms and hook), each part a model and an object prototype of its own that the
// vehicle's prototype names as a child record, which the vehicle's controller finds by
// name.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class EPrototype;
class EPrototypeVehicle;

namespace mediagen {

// The bodies carry their four support legs on bones of their own: the ladder's swing out
// with "dlk_support_out" and back with "dlk_support_in", the crane's with "supports_out"
// and "supports_in" (once each). The ladder's basket and its cannon drop to the ground in
// front of the cab with "dlk_basket_down" and rise again with "dlk_basket_up".
GlbModel L174LadderBody();
GlbModel L174CraneBody();
constexpr float kL174LegReach = 30.0f, kL174LegDrop = 26.0f, kL174LegSeconds = 1.5f;
constexpr float kL174BasketDrop = 110.0f, kL174BasketSeconds = 1.5f;
// One-shot records of the named animations on the prototype.
void L174AddAnimations(EPrototype& prototype, std::initializer_list<const char*> names);

// The part models of a vehicle of the type (6 the ladder, 1 the crane; nothing for
// others), named "<model base>_<part>.MODEL".
void L174AddPartModels(std::vector<NamedModel>& models, int taskType, const std::string& modelBase);

// A new object prototype below Prototypes/<relative>.q4p, and its saving.
using L174NewPrototype =
    std::function<std::unique_ptr<EPrototype>(int classCode, const std::string& relative)>;
using L174SavePrototype = std::function<bool(EPrototype& prototype, const std::string& relative)>;
// The part prototypes of the type ("Objects/Vehicle Parts/<name>_<part>") and the child
// records on the vehicle's prototype, with the commands of the type's work; true for a
// type without parts.
bool L174WriteParts(EPrototypeVehicle& vehicle, int taskType, const std::string& name,
                    const std::string& modelBase, const L174NewPrototype& make,
                    const L174SavePrototype& save);

// One part: its child name, where it sits on the vehicle (x forward, z up) and its model.
struct L174Part {
    const char* child;
    float x, y, z;
    std::function<GlbModel()> model;
};
const std::vector<L174Part>& L174Parts(int taskType);

} // namespace mediagen
