// Screens of widgets: any bytes as the XML of buttons, toggles, text edits, sliders and lists
// build without harm or are refused, and what was built survives rendering, pointer presses
// and drags, typing and editing keys, scrolling and its deletion.
// fuzz-link: q4_ui
#include "fuzz/fuzz.h"

#include "platform/engine/vfilestream.h"
#include "platform/os/files.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UITextEdit.h"

#include <cstring>
#include <vector>

namespace {

// Builds a widget tree from the input's XML under a fixed 1024 x 768 box, then plays a fixed
// script of calls against it. One-time setup comes first, since building needs the UI started, the
// list and row factories registered, and the image and font written. The tree is rendered for two
// frames, the widgets found by the seed's ids are pressed, typed into and scrolled, and the tree
// is rendered once more before it is destroyed. The row count below is shared state: the fuzz
// entry sets it and the list reads it whenever it is asked.
int g_items = 12;

class UIFuzzRow : public UIListElement {};

// Names its row class by the string under which setup registers the row factory; the two must stay
// equal.
class UIFuzzList : public UIList {
public:
    const char* GetElementClassName(int) override { return "UIFuzzRow"; }
    int GetItemCount() override { return g_items; }
};

void UiwidgetsSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    const std::vector<unsigned char> image = q4fuzz::WhiteDds(8, 8), page = q4fuzz::WhiteDds(128, 256);
    q4fuzz::WriteTemp("i.dds", image.data(), image.size());
    q4fuzz::WriteTemp("f.dds", page.data(), page.size());
    std::vector<unsigned char> def;
    // Each glyph is five 16-bit values, low byte first: code, left, top, right, bottom. Code 65
    // gives 65, 8, 64, 16, 80, a cell of 8 x 16 on the 128 x 256 page.
    for (int code = 32; code < 127; ++code)
        for (int v : {code, (code % 16) * 8, (code / 16) * 16, (code % 16) * 8 + 8, (code / 16) * 16 + 16})
            def.push_back(uint8_t(v)), def.push_back(uint8_t(v >> 8));
    q4fuzz::WriteTemp("f.def", def.data(), def.size());
    Vision::File.GetDiskManager().AddDataDirectory(q4fuzz::TempFolder());
    os::InvalidatePathCache();
    BitmapManager::CreateInstance();
    TextManager::CreateInstance();
    StartUI();
    // Static, because the registry is handed their addresses and later inputs still create
    // elements through it.
    static BLFactoryT<UIFuzzRow> row("UIFuzzRow");
    static BLFactoryT<UIFuzzList> list("UIFuzzList");
    GetFactoryRegistry().Register(&row);
    GetFactoryRegistry().Register(&list);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    const char* screen =
        "<Box id=\"r\" width=\"1024\" height=\"768\">"
        "<Button id=\"b\" x=\"10\" y=\"10\"><normal image=\"base:i.dds\" text=\"Go\" font=\"base:f\" "
        "wordwrap=\"x\" textMarginX=\"2\"><Box id=\"c\" width=\"4\" height=\"4\"/></normal>"
        "<highlighted image=\"base:i.dds\" sound=\"s.wav\" activationMask=\"m\"/>"
        "<blinking image=\"base:i.dds\" width=\"8\" height=\"8\"/></Button>"
        "<ToggleButton id=\"t\" x=\"40\" width=\"20\" height=\"20\"><true image=\"base:i.dds\" "
        "skipDefaultPaint=\"1\"/><false text=\"off\" font=\"base:f\"/></ToggleButton>"
        "<TextEdit id=\"e\" x=\"100\" y=\"100\" width=\"80\" height=\"20\" font=\"base:f\" "
        "cursorimage=\"base:i.dds\" maxtextlength=\"40\" textHAlign=\"right\" prompt=\"&gt; \">"
        "<normal image=\"base:i.dds\"><left image=\"base:i.dds\" width=\"3\"/><center "
        "image=\"base:i.dds\"/><right image=\"base:i.dds\" activationMask=\"m\"/></normal></TextEdit>"
        "<Slider id=\"s\" x=\"200\" width=\"110\" height=\"10\" knobWidth=\"10\" minknobsize=\"4\">"
        "<normal background=\"base:i.dds\"><top image=\"base:i.dds\"/></normal></Slider>"
        "<FuzzList id=\"l\" x=\"300\" y=\"300\" width=\"200\" height=\"100\" canselect=\"1\" "
        "enforceSelectionInDisplay=\"1\"><slider id=\"ls\" width=\"10\" height=\"100\" orientation=\"v\" "
        "knobHeight=\"10\"/><prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\"/></FuzzList>"
        "</Box>";
    return {{"widgets.xml", q4fuzz::Bytes(screen)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UiwidgetsSetup();
    BLXmlDocument doc;
    if (!doc.Parse(data, size) || !doc.RootElement()) return 0;
    UIManager* manager = UIManager::GetInstance();
    auto* root = new UIBox();
    root->SetRect(0, 0, 1024, 768);
    manager->AddRootElement(root);
    root->Build(doc.RootElement());
    // Gives -5 to 34 rows, so empty and negative counts occur: 45 bytes give 0, 80 bytes give -5.
    // Set after Build, it can change the count under a list that is already built.
    g_items = int(size % 40) - 5;
    for (int frame = 0; frame < 2; ++frame) {
        root->Update();
        root->Render(manager->GetRootTransform(), -30000);
        TextManager::GetInstance()->EndFrame();
    }
    // An id the input does not define, or one on another kind of element, ends in a null cast and
    // is skipped.
    for (const char* id : {"b", "t", "e", "s", "l", "p", "n", "ls"}) {
        auto* element = dynamic_cast<UIElement*>(root->FindById(id));
        if (auto* s = element ? element->AsSelectable() : nullptr) {
            // The points suit the seed's slider, which spans x 200 to 310 and y 0 to 10: the drag
            // moves 55 to the right. Other widgets get the same points, even when these lie
            // outside them.
            s->OnLeftButtonDown(205, 5);
            s->OnDrag(260, 5);
            s->OnLeftButtonUp(260, 5);
            s->Press(1);
            s->Release(1);
        }
        if (auto* e = dynamic_cast<UITextEdit*>(element)) {
            for (char16_t c : {u'a', u'\x7f', u'\xe9', u'b'}) e->OnChar(c);
            for (int key : {70, 84, 85, 86, 92, 93, 75, 89, 71}) e->OnKeyDown(key);
            e->SetText(BLWString(u"a long text that scrolls past the margins"));
            // The text has 41 characters, so this cursor position lies beyond its end. The limit
            // of 3 comes last, when a longer text has already been set.
            e->SetCursor(100);
            e->CharIndexAt(50);
            e->SetMaxTextLength(3);
        }
        if (auto* l = dynamic_cast<UIList*>(element)) {
            l->Scroll(7);
            // Counting from zero, row 30 exists only with 31 rows or more, that is when size % 40
            // is at least 36; otherwise the selection is out of range.
            l->SetSelected(30);
            l->Refresh(1);
            l->RefreshItem(3);
        }
        if (auto* g = dynamic_cast<UIGeneralButton*>(element)) {
            g->SetBlinking(true);
            g->ResetState();
        }
    }
    // Draws the state the calls above left behind, such as changed text, selection and blinking.
    root->Render(manager->GetRootTransform(), -30000);
    root->HideRenderObjects();
    manager->RemoveElement(root);
    // The root was made with new, but the manager disposes of it, so it must not be deleted here
    // as well.
    manager->DestroyElement(root);
    return 0;
}
