#pragma once
// What a map is furnished with: the models of our vehicles, civil cars, houses, trees,
// street furniture and equipment (made from primitives), the person models, their
// prototypes (through the program's prototype code), the unit files of our units with
// their pictures, the portraits and the freeplay base file.

#include "tools/mediagen/glbwriter.h"

#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// One model the generator makes, by its file name below the media folder.
struct NamedModel {
    std::string file;
    GlbModel model;
};

// Every object, vehicle, house and person model (not the animation set).
std::vector<NamedModel> MakeObjectModels();

// The kinds of prototypes written, by file below the media folder, for the tests.
struct PrototypeList {
    std::vector<std::string> persons, vehicles, houses, objects, parts;
};
const PrototypeList& GeneratedPrototypes();

// The unit files written ("Units/.../unit.xml"), by kind.
struct UnitList {
    std::vector<std::string> equipment, personnel, vehicles;
};
const UnitList& GeneratedUnits();

// Models and their colour pictures, the prototypes, the unit files with their pictures,
// "Specs/portraits.xml" and "Specs/freeplaybase_map1.xml" (and its multiplayer twin).
// Needs "mod:" on the output folder.
bool WriteObjects(MediaOut& out);

} // namespace mediagen
