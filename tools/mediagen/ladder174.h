#pragma once
// The turntable ladder and the crane truck: their bodies and their moving parts (the
// ladder's turntable, four segments, basket and basket cannon; the crane's turning base,
// four arms and hook), each part a model and an object prototype of its own that the
// vehicle's prototype names as a child record, which the vehicle's controller finds by
// name.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EPrototype;
class EPrototypeVehicle;

namespace mediagen {

GlbModel L174LadderBody();
GlbModel L174CraneBody();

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
