#pragma once
// What a map is furnished with: the models of our vehicles, civil cars, houses, trees,
// street furniture and equipment (made from primitives), the person models, their
// prototypes (through the program's prototype code), the unit files of our units with
// their pictures, the portraits and the freeplay base file.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/persons.h"

#include <string>
#include <vector>

class EPrototype;
class EPrototypeDoor;

namespace mediagen {

class MediaOut;

// One model the generator makes, by its file name below the media folder.
struct NamedModel {
    std::string file;
    GlbModel model;
};

// Every object, vehicle, house and person model (not the animation set).
std::vector<NamedModel> MakeObjectModels();

// A house prototype the town places: its file below the media folder, its footprint
// (centred on its position, the door towards +x) and its height, in world units.
struct HouseKind {
    std::string prototype;
    float sizeX, sizeY, height;
};
// The residential houses (plain ones first, then the tall ones), then the fire station.
std::vector<HouseKind> HouseKinds();

// Places a back door (named "door_back", for those the vehicle carries) on the body of our
// vehicle of that name (the leaf of its "_door" model); false, the door untouched, when
// there is no such vehicle.
bool PlaceBackDoorOf(const std::string& vehicle, EPrototypeDoor& door);

// Models and their colour pictures, the prototypes (the persons with the playing mode of
// each animation), the unit files with their pictures, "Specs/freeplaybase_map1.xml" (and
// its multiplayer twin) and the vehicles' explosion effects. Needs "mod:" and "base:" on
// the output folder.
bool WriteObjects(MediaOut& out, const std::vector<PersonAnimation>& animations);

// Gives a prototype that shows one of our trees' models ("Trees/tree01", "Trees/tree02",
// below Models/Objects/) the tree's body: a trunk on the ground, the route finder's only
// obstacle of it, and a crown high above it.
// False, and nothing changed, for any other model.
bool ObjGiveTreeBody(EPrototype& p, const std::string& model);

} // namespace mediagen
