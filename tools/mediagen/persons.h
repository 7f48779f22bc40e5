#pragma once
// The persons' media: one skeleton for every person (the bones the game reads: the hands
// hold equipment and hoses, and the ragdoll's bodies are named after the bones), person
// models skinned rigidly to it in the looks of the departments and the civilians, and
// the shared animation set made from a handful of procedural motions.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/sources.h"

#include <cstdint>
#include <string>
#include <vector>

class EPhysicsObjectDesc;

namespace mediagen {

class MediaOut;

// The skeleton's bones in order (parents first).
inline constexpr const char* kPersonBones[] = {
    "pelvis",     "spine",  "chest",   "neck",   "head",   "upperarm_l", "lowerarm_l", "hand_l", "upperarm_r",
    "lowerarm_r", "hand_r", "thigh_l", "calf_l", "foot_l", "thigh_r",    "calf_r",     "foot_r"};
inline constexpr int kPersonBoneCount = 17;

// The ragdoll template the persons' bodies read when they fall (binary document).
inline constexpr const char* kPersonPhysicsFile = "Prototypes/Persons/PersonPhysics.q4p";
// The same body at a child's size.
inline constexpr const char* kPersonChildPhysicsFile = "Prototypes/Persons/PersonChildPhysics.q4p";
inline constexpr float kPersonChildScale = 0.7f;

// The file of the shared set and of the playing settings the scene reads.
inline constexpr const char* kPersonAnimSet = "Models/Persons/adult_anim.anim";
inline constexpr const char* kAnimationInfoFile = "Specs/animationinfo.xml";

// One row of the animation table: name<TAB>motion<TAB>seconds<TAB>"loop" or "once".
struct PersonAnimation {
    std::string name, motion;
    float seconds = 1;
    bool loop = true;
};

// The motions the table may name.
const std::vector<std::string>& PersonMotions();

// Reads the table; false with "<file>:<line>: <reason>" (unknown motion, a length
// outside 0.1 .. 30 s, another mode word, a name given twice).
bool ParsePersonAnimations(const std::string& file, const std::string& text,
                           std::vector<PersonAnimation>& out, std::string& error);

// The look of one person model: colours as 0xRRGGBB and the build.
struct PersonLook {
    uint32_t jacket, trousers, skin, hair, shoes, stripe = 0, headwear = 0;
    bool female = false;
    bool cap = false;   // a flat cap instead of a helmet when headwear is set
    float build = 1.0f; // the body's breadth: below 1 slim, above 1 stout
};

// The lift in the arms, a move of each person model rather than of the shared set: the
// game lifts in the arms whoever has it, so a stretcher team, whose body replaces the
// model's moves with its stretcher's, lifts onto its stretcher instead.
inline const PersonAnimation kArmsLiftMove{"getinjuredup", "kneel", 0.8f, false};

// A person model of the look (skeleton, rigid parts, collision box) with its own arms'
// lift (kArmsLiftMove).
GlbModel MakePersonModel(const PersonLook& look);
GlbModel MakePersonAnimSet(const std::vector<PersonAnimation>& animations);

// Reads the table file; false with the output's error set.
bool ReadPersonAnimations(MediaOut& out, const std::string& tableFile,
                          std::vector<PersonAnimation>& animations);

// The animation set and the animation playing settings, through the program's own XML
// writer for the settings (needs "mod:").
bool WritePersonAnimations(MediaOut& out, const std::vector<PersonAnimation>& animations);

// The ragdoll: one body per skeleton bone, named after it, in the skeleton's order (a
// parent before its children), each joined to its parent's body at the bone's root;
// knees and elbows bend on one axis. About 73 kg in all; at another scale the same body,
// its masses by the scale's cube.
void MakePersonPhysics(EPhysicsObjectDesc& desc, float scale = 1.0f);

// The ragdoll template through the program's own binary physics writer.
bool WritePersonPhysics(MediaOut& out);

} // namespace mediagen
