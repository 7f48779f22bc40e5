// UI text as a mod writes it: any UTF-16 text (markup, escapes, overlong names and words)
// is drawn as lines and word-wrapped boxes of any width without harm, and wrapping only
// ever inserts line feeds into the text, as many lines as a measured box has.
// fuzz-link: q4_ui
#include "fuzz/fuzz.h"

#include "platform/os/files.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void TextlayoutSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    // Glyphs 8 x 16 for the codes 32..127 and code 0 (the stand-in for every other code).
    std::vector<unsigned char> def;
    auto add = [&](int code, int left, int top) {
        for (int v : {code, left, top, left + 8, top + 16}) {
            def.push_back(static_cast<unsigned char>(v & 0xff));
            def.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
        }
    };
    add(0, 0, 0);
    for (int code = 32; code < 128; ++code) add(code, (code % 16) * 8, (code / 16) * 16);
    q4fuzz::WriteTemp("fztext.def", def.data(), def.size());
    q4fuzz::WriteTemp("Fonts/default.def", def.data(), def.size());
    os::InvalidatePathCache();
    BitmapManager::CreateInstance();
    TextManager::CreateInstance();
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    auto wide = [](const char16_t* text, int width) {
        std::vector<unsigned char> out = {static_cast<unsigned char>(width), 0};
        for (const char16_t* p = text; *p; ++p) {
            out.push_back(static_cast<unsigned char>(*p & 0xff));
            out.push_back(static_cast<unsigned char>(*p >> 8));
        }
        return out;
    };
    return {{"markup", wide(u"a §(3)b §{ID_TIP}c§{} \\n d\\\\e §[ui.Chat] \x1b§(9)\x1c f", 40)},
            {"unfinished", wide(u"ab cd§{ID", 20)},
            {"narrow", wide(u"abcdef ghij", 0)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextlayoutSetup();
    if (size < 2) return 0;
    TextManager* text = TextManager::GetInstance();
    text->SetFont(u"base:fztext");
    text->SetSize(16.0f);
    text->SetLineSpacing(float(data[1] % 50));
    const float width = float(int(data[0]) - 16);
    std::u16string s;
    for (size_t i = 2; i + 1 < size; i += 2) s += char16_t(data[i] | (data[i + 1] << 8));
    const size_t end = s.find(u'\0');
    if (end != std::u16string::npos) s.resize(end);

    text->ClearLinks();
    text->DrawText(3, 5, 0, float(data[1]), 0, 0, 1024, 768, s.c_str());
    text->DrawTextBox(s.c_str(), 1, 0, 0, width, 0, 0, -2e11f, -2e11f, 0);
    (void)text->MeasureText(s.c_str());
    text->SetLineSpacing(0);
    float height = 0;
    int lines = 0, wrappedLines = 0;
    text->MeasureTextBox(s.c_str(), width, height, lines);
    const BLWString wrapped = text->WrapText(s.c_str(), width, nullptr, &wrappedLines);
    if (lines != wrappedLines) std::abort();
    // The input is the wrapped text with some of its line feeds taken out.
    const char16_t* w = wrapped.GetText();
    size_t at = 0;
    for (const char16_t* p = w; *p; ++p) {
        if (at < s.size() && *p == s[at])
            ++at;
        else if (*p != u'\n')
            std::abort();
    }
    if (at != s.size()) std::abort();
    (void)text->FindLink(4, 8, 0);
    text->EndFrame();
    return 0;
}
