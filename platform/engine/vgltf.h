#pragma once
// tinygltf with the settings every engine file uses: no image decoding (textures are
// loaded by the texture manager by name) and no file access of its own (every byte comes
// through the file-stream hook, so a model cannot pull in other files).
// Only for .cpp files that parse or write GLB.

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

// File callbacks that refuse every outside file.
tinygltf::FsCallbacks VisGLTFNoFileAccess();
