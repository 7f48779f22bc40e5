// The list of lettered vehicle textures: any list file builds and removes without a
// crash, a hang or an unbounded allocation, whatever its boxes, sizes, turns and names.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/world/userdeftextures.h"

#include <filesystem>

namespace {

// Only the signature, the sizes and the depth are set in the 54-byte header, and each size fits
// one byte, so sides stay below 256. Rows are padded to 4 bytes: width 32 gives (768 + 31) / 32 *
// 4 = 96 bytes, so a 32 x 32 picture takes 54 + 3072 bytes.
std::vector<unsigned char> GreyBmp(int width, int height) {
    std::vector<unsigned char> b(54, 0);
    b[0] = 'B', b[1] = 'M';
    b[18] = uint8_t(width), b[22] = uint8_t(height), b[28] = 24;
    const size_t stride = (size_t(width) * 24 + 31) / 32 * 4;
    b.resize(b.size() + stride * size_t(height), 120);
    return b;
}

// The second box runs from y 16 to 46 on a picture 32 high, and red 300 and green -4 lie outside a
// byte, so the seed already reaches past the edges. The backslash path, the empty group and the
// group with no name are there for the same reason.
const char kList[] = R"(<l font="base:Fonts/f.ttf">
  <vehiclegroup name="FireDept"><texture bmp="v/a.bmp">
    <text x="2" y="2" width="28" height="12" size="9"/>
    <text x="16" y="16" width="8" height="30" size="12" dir="1" mirror="1" red="300" green="-4"/>
  </texture></vehiclegroup>
  <vehiclegroup name="TEC"><texture bmp="v\b.bmp"><text x="0" y="0" width="4" height="4" size="1"/></texture>
  </vehiclegroup>
  <vehiclegroup name="Navy"/><vehiclegroup/>
</l>)";

// Runs once per process: the pictures and the font stay the same, and only the list file changes
// from input to input.
void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    std::error_code ec;
    std::filesystem::create_directories(q4fuzz::TempFolder() + "/v", ec);
    std::filesystem::create_directories(q4fuzz::TempFolder() + "/Fonts", ec);
    std::filesystem::create_directories(q4fuzz::TempFolder() + "/Specs", ec);
    // The error code overload does not throw, so on a machine without this font the runs go on
    // with no font file.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               q4fuzz::TempFolder() + "/Fonts/f.ttf",
                               std::filesystem::copy_options::overwrite_existing, ec);
    const std::vector<unsigned char> a = GreyBmp(32, 32), b = GreyBmp(4, 4);
    q4fuzz::WriteTemp("v/a.bmp", a.data(), a.size());
    q4fuzz::WriteTemp("v/b.bmp", b.data(), b.size());
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"list.xml", q4fuzz::Bytes(kList)},
            {"nofont.xml",
             q4fuzz::Bytes(R"(<l><vehiclegroup name="Police"><texture bmp="v/a.bmp"/></vehiclegroup></l>)")}};
}

// The list must be written before Build. Nothing is compared afterwards; a run fails only by a
// crash, a hang or a memory limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    q4fuzz::WriteTemp("Specs/userdeftextures.xml", data, size);
    EUserDefTextures textures;
    textures.Build(u"Town", u"P", u"A", u"T");
    textures.RemoveAll();
    return 0;
}
