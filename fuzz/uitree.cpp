// UI element trees: any bytes as the XML of a container build without harm (unknown
// nodes and attributes, "if" blocks, defines and "call", deep nesting), and the built tree
// survives an update, a render walk, hit tests and its deletion.
// fuzz-link: q4_ui
#include "fuzz/fuzz.h"

#include "re_dodeziz/factory.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"

namespace {

class UIFuzzLeaf : public UIElement {
public:
    int Render(const UITransform&, int order) override { return order + 1; }
};

class UIFuzzBox : public UIContainer {};

void UitreeSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    static BLFactoryT<UIFuzzLeaf> leaf("UIFuzzLeaf");
    static BLFactoryT<UIFuzzBox> box("UIFuzzBox");
    static BLFactoryT<UIDefine> define("UIDefine");
    GetFactoryRegistry().Register(&leaf);
    GetFactoryRegistry().Register(&box);
    GetFactoryRegistry().Register(&define);
    UIManager::CreateInstance();
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    const char* tree =
        "<FuzzBox id=\"root\" x=\"10\" width=\"300\" height=\"200\" alignH=\"fit\" adjustToParent=\"1\">"
        "<Define id=\"wide\" width=\"120\"/><FuzzLeaf id=\"a\" call=\"wide;;\" "
        "modulationcolor=\"ff0000:80\"/>"
        "<if platform=\"win\"><FuzzBox id=\"b\" sleeping=\"no\"><FuzzLeaf id=\"c\" "
        "rotation=\"90\"/></FuzzBox></if>"
        "<if platform=\"xbox\"><FuzzLeaf id=\"d\"/></if></FuzzBox>";
    return {{"tree.xml", q4fuzz::Bytes(tree)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UitreeSetup();
    BLXmlDocument doc;
    if (!doc.Parse(data, size) || !doc.RootElement()) return 0;
    UIManager* manager = UIManager::GetInstance();
    auto* root = new UIFuzzBox();
    manager->AddRootElement(root);
    root->Build(doc.RootElement());
    root->Update();
    root->Render(manager->GetRootTransform(), -30000);
    UIElement* hit = nullptr;
    root->HitTest(100, 100, manager->GetRootTransform(), &hit);
    root->HoverTest(100, 100, manager->GetRootTransform(), false, &hit);
    manager->RemoveElement(root);
    manager->DestroyElement(root);
    return 0;
}
