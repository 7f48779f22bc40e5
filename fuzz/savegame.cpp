// Save-game headers: any block reads as a header or is refused, from memory and from the
// start of a save file; and any file is taken or refused whole by the check a load makes
// before it gives the running game up (its closing block, the start of its world).
#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "Game/scene/SaveGame.h"
#include "Game/scene/scene.h"
#include "Game/state/SaveGameHeader.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    SaveGameHeader h;
    h.SetComment(u"Einsatz 3 - Brand im Hafen");
    h.playSeconds = 3600;
    h.width = SaveGameHeader::kThumbWidth, h.height = SaveGameHeader::kThumbHeight;
    for (size_t i = 0; i < h.pixels.size(); ++i) h.pixels[i] = uint8_t(i);
    // A whole save of no world: the header, the two numbers, a world's version and
    // modification, closed as the game closes a save.
    std::vector<uint8_t> whole;
    {
        const std::string path = q4fuzz::WriteTemp("seed.qsg", nullptr, 0);
        const std::vector<uint8_t> block = h.Write();
        EArchive a;
        if (a.OpenWrite(path.c_str(), block.data(), int(block.size()))) {
            a.Write(int32_t(1));
            a.Write(int32_t(0));
            a.Write(uint32_t(EScene::kSaveVersion));
            a.Write("");
            WriteSaveGameEnd(a);
            a.CloseWrite();
        }
        whole = q4fuzz::ReadFile(path);
    }
    return {{"header.bin", h.Write()}, {"whole.qsg", whole}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveGameHeader h;
    if (h.Read(data, size) == SaveGameHeader::ReadResult::Ok) h.GetComment();
    const std::string path = q4fuzz::WriteTemp("in.sav", data, size);
    std::u16string name(path.begin(), path.end());
    SaveGameHeader fromFile;
    ReadSaveGameHeader(name, fromFile);
    CheckSaveGame(name);
    IsSaveGameKnownDamaged(name);
    return 0;
}
