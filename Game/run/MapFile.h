#pragma once
// The map file (".q4m") around the scene's section: four magic bytes (not checked when
// read), the version, the scene's map section, from version 258 the condition list and
// from 259 the two shadow intensities. The game's loader and the editor share it.

#include <cstdint>
#include <string>

class BLFile;
class EScene;

constexpr uint32_t kMapFileVersion = 259;

// Reads a whole map file into the scene (which empties itself first), the condition
// list and the shadow variables. Prints "?Invalid map version", "?Load scene failed" or
// "?Load conditions failed" and answers false when a part fails; what was read stays.
bool ReadMapFile(BLFile* file, EScene& scene);
// The same in two steps, for a loader that must refuse a file before it changes anything:
// the magic (any four bytes) and the version ("?Invalid map version" and false for a file
// too short or too new), then the sections of that version.
bool ReadMapFileHeader(BLFile* file, uint32_t& version);
bool ReadMapFileSections(BLFile* file, EScene& scene, uint32_t version);
// Writes the newest form; false when the file is missing or a section cannot be written.
bool WriteMapFile(BLFile* file, EScene& scene);
