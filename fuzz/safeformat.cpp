// Localised formats from a modification's string table, and credits files: any text
// formats or splits without reading past its arguments or its bytes.
// fuzz-link: q4_re_dodeziz
#include "fuzz/fuzz.h"

#include "re_dodeziz/safeformat.h"
#include "re_dodeziz/textlines.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    const char16_t duration[] = u"%d:%02d min %s %% %99999d %.5s %n";
    std::vector<unsigned char> wide;
    for (char16_t c : std::u16string(duration)) wide.push_back(uint8_t(c)), wide.push_back(uint8_t(c >> 8));
    const unsigned char credits[] = {0xff, 0xfe, 'A', 0, '\r', 0, '\n', 0, 0, 0, 'B', 0, 'C'};
    return {{"duration.txt", wide}, {"credits.txt", {std::begin(credits), std::end(credits)}}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string format;
    for (size_t i = 0; i + 1 < size; i += 2) format.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    bl::FormatSafe(format, {2, 5});
    bl::FormatSafe(format, {u"name", -7, u"more"});
    bl::SplitUtf16Lines(data, size, 255);
    return 0;
}
