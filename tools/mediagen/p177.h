#pragma once
// The horse-drawn engine (vehicle type 30): its carriage with the pump boiler and two
// big wheels on each side, and its three parts, each a model and an object prototype of
// its own that the carriage's prototype names as a child record: the firefighter seated
// on the box ("firefighter", a person figure with its sitting, standing, pumping,
// spraying and fainting animations), the horse in front ("horse", walking, running,
// turning, backing and falling) and the hose in the firefighter's hand ("firehose").

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/objects.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EPrototype;
class EPrototypeVehicle;

namespace mediagen {

GlbModel P177CarriageBody();
GlbModel P177Firefighter();
GlbModel P177Horse();
GlbModel P177Hose();

// One animation a part plays: its name, its length in seconds and whether it repeats.
struct P177Animation {
    const char* name;
    float seconds;
    bool loop;
};
const std::vector<P177Animation>& P177FirefighterAnimations();
const std::vector<P177Animation>& P177HorseAnimations();
// The carriage's own: its pump's levers rocking ("pumping") and at rest ("none").
const std::vector<P177Animation>& P177CarriageAnimations();

// The part models of a vehicle of the type (30; nothing for others), named
// "<model base>_<part>.MODEL".
void P177AddPartModels(std::vector<NamedModel>& models, int taskType, const std::string& modelBase);

using P177NewPrototype =
    std::function<std::unique_ptr<EPrototype>(int classCode, const std::string& relative)>;
using P177SavePrototype = std::function<bool(EPrototype& prototype, const std::string& relative)>;
// The part prototypes of the type ("Objects/Vehicle Parts/<name>_<part>", each with its
// animations' playing modes) and the child records on the carriage's prototype, with the
// commands of its work; true and nothing done for other types.
bool P177WriteParts(EPrototypeVehicle& vehicle, int taskType, const std::string& name,
                    const std::string& modelBase, const P177NewPrototype& make,
                    const P177SavePrototype& save);

} // namespace mediagen
