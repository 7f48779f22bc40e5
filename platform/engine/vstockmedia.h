#pragma once
// The engine's own small media, made in code: a textured box, a person-like skinned
// figure with "walk" and "idle", the figure's shared animation set, a door with "open",
// "close" and "closed", the empty model, and the box's texture. The build writes them
// into the media folder (tools/mediagen); tests and benchmarks make them in memory.

#include <cstdint>
#include <string>
#include <vector>

namespace VisStockMedia {

// File names below the media folder.
inline constexpr const char* kBoxModel = "Models/Objects/Misc/box.MODEL";
inline constexpr const char* kEmptyModel = "Models/Objects/Misc/empty.MODEL";
inline constexpr const char* kDoorModel = "Models/Objects/Misc/door.MODEL";
inline constexpr const char* kFigureModel = "Models/Persons/figure.MODEL";
inline constexpr const char* kAdultAnim = "Models/Persons/adult_anim.anim";
inline constexpr const char* kBoxTexture = "Textures/box.dds";

// The figure's bones in order (parents first).
inline constexpr const char* kFigureBones[] = {"pelvis",     "spine",  "head",    "upperarm_l", "hand_l",
                                               "upperarm_r", "hand_r", "thigh_l", "thigh_r"};
inline constexpr int kFigureBoneCount = 9;

// Sizes in engine units: the box is 100 on each side standing on z = 0 around the origin;
// the figure is 90 high; the door 100 wide, 10 deep, 200 high, hinged at y = -50.
std::vector<uint8_t> MakeBoxModel();
std::vector<uint8_t> MakeEmptyModel();
std::vector<uint8_t> MakeDoorModel();
std::vector<uint8_t> MakeFigureModel();
// The figure's skeleton with "walk", "idle" and "wave"; with renameBone the last bone is
// called something else (a set that does not fit the figure).
std::vector<uint8_t> MakeFigureAnimSet(bool renameBone = false);
// 8 x 8 DXT1: the left half red, the right half green.
std::vector<uint8_t> MakeBoxTexture();

// Writes every file above below folder (folders made as needed); false on the first
// file that cannot be written.
bool WriteAll(const std::string& folder, std::string* error = nullptr);

} // namespace VisStockMedia
