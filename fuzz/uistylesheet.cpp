// Style sheets and the screen elements they may hold: any bytes as a style-sheet file
// referenced by a container build without harm (versions, defines calling defines,
// sheets naming sheets, frames with rows of parts, image-sequence name formats), and the
// tree survives a layout, two render walks and its deletion.
// fuzz-link: q4_ui
#include "fuzz/fuzz.h"

#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIMultiImage.h"

#include <string>

namespace {

void StyleSheetSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    BitmapManager::CreateInstance();
    StartUI();
}

void LayoutFrames(UIElement* element) {
    if (auto* frame = dynamic_cast<UIMultiImage*>(element)) {
        frame->Layout(300, 200);
        frame->SetContentsSize(10, 10);
    }
    if (UIContainer* c = element->AsContainer())
        for (const BLListNode<UIElement*>* n = c->GetChildren().GetHead(); n; n = n->next)
            LayoutFrames(n->value);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    const char* sheet =
        "<stylesheet version=\"1\"><Define id=\"wide\" width=\"120\" call=\"tall\"/>"
        "<Define id=\"tall\" height=\"30\"/><StyleSheet file=\"base:sheet.xml\"/>"
        "<MultiImage id=\"m\" width=\"200\" height=\"100\"><topRow><bone id=\"b\" image=\"base:none.dds\"/>"
        "<flesh id=\"f\" amount=\"-3\"/></topRow><background id=\"bg\" topOffset=\"4\"/>"
        "<contents id=\"c\" leftOffset=\"2\"/></MultiImage>"
        "<BitmapAnim id=\"a\" nameformat=\"base:f%03d.dds\" fps=\"8\" maxloops=\"2\"/>"
        "<StaticBitmap id=\"s\" call=\"wide\" useClipping=\"no\"/></stylesheet>";
    return {{"sheet.xml", q4fuzz::Bytes(sheet)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StyleSheetSetup();
    q4fuzz::WriteTemp("sheet.xml", data, size);
    static const std::string screen =
        "<Box id=\"root\"><StyleSheet file=\"base:sheet.xml\"/><Box id=\"inner\">"
        "<StyleSheet file=\"base:sheet.xml\"/><StaticBitmap id=\"x\" call=\"wide;tall\"/></Box></Box>";
    BLXmlDocument doc;
    if (!doc.Parse(screen.data(), screen.size())) return 0;
    UIManager* manager = UIManager::GetInstance();
    UIBase* made = manager->CreateElement("UIBox", true);
    auto* root = made ? made->AsContainer() : nullptr;
    if (!root) return 0;
    manager->AddRootElement(root);
    root->Build(doc.RootElement());
    LayoutFrames(root);
    root->Update();
    root->Render(manager->GetRootTransform(), -30000);
    root->Render(manager->GetRootTransform(), -30000);
    manager->DestroyElement(root);
    return 0;
}
