// The one translation unit with tinygltf's implementation.
#include <fstream> // the library forgets it with its own file access off

#include "platform/engine/vgltf.h"
// The implementation part of the header lies outside its include guard: it compiles here
// even when a file compiled before this one in the same batch included the header, and only
// here.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
#undef TINYGLTF_IMPLEMENTATION

namespace {
bool NoExists(const std::string&, void*) {
    return false;
}
std::string SameName(const std::string& s, void*) {
    return s;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& name, void*) {
    if (err) *err += "outside file refused: " + name + "\n";
    return false;
}
bool NoWrite(std::string* err, const std::string& name, const std::vector<unsigned char>&, void*) {
    if (err) *err += "outside file refused: " + name + "\n";
    return false;
}
} // namespace

tinygltf::FsCallbacks VisGLTFNoFileAccess() {
    tinygltf::FsCallbacks cb;
    cb.FileExists = &NoExists;
    cb.ExpandFilePath = &SameName;
    cb.ReadWholeFile = &NoRead;
    cb.WriteWholeFile = &NoWrite;
    cb.user_data = nullptr;
    return cb;
}
