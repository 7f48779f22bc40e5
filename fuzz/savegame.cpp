// Save-game headers: any block reads as a header or is refused, from memory and from the
// start of a save file.
#include "fuzz/fuzz.h"

#include "Game/state/SaveGame.h"
#include "Game/state/SaveGameHeader.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    SaveGameHeader h;
    h.SetComment(u"Einsatz 3 - Brand im Hafen");
    h.playSeconds = 3600;
    h.width = SaveGameHeader::kThumbWidth, h.height = SaveGameHeader::kThumbHeight;
    for (size_t i = 0; i < h.pixels.size(); ++i) h.pixels[i] = uint8_t(i);
    return {{"header.bin", h.Write()}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveGameHeader h;
    if (h.Read(data, size) == SaveGameHeader::ReadResult::Ok) h.GetComment();
    const std::string path = q4fuzz::WriteTemp("in.sav", data, size);
    std::u16string name(path.begin(), path.end());
    SaveGameHeader fromFile;
    ReadSaveGameHeader(name, fromFile);
    return 0;
}
