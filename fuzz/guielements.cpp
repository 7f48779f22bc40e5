// The game's own elements in layouts from mods: any bytes as the XML of window frames,
// blinking texts and the game's buttons build without harm or are refused, and what was
// built survives being laid out at any size, blinking, drawing and its deletion.
// fuzz-link: q4_GUI
#include "fuzz/fuzz.h"

#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3WindowBG.h"
#include "platform/engine/vfilestream.h"
#include "platform/os/files.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"

#include <cstring>
#include <vector>

namespace {

// The clock the interface sees. Time moves only when the harness moves it: 0.5 a frame, so 1.5 for
// each input that gets as far as drawing. It isn't reset between inputs and keeps growing over a
// run.
float g_frame = 0.5f;
double g_running = 0.0;

// Runs once per process; the managers and the interface then serve every later input. The pictures
// and clocks are in place before StartUI, and the game's classes are registered after it, before
// any layout is built.
void GuiElementsSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    const std::vector<unsigned char> bone = q4fuzz::WhiteDds(8, 8), flesh = q4fuzz::WhiteDds(4, 8);
    q4fuzz::WriteTemp("b.dds", bone.data(), bone.size());
    q4fuzz::WriteTemp("f.dds", flesh.data(), flesh.size());
    Vision::File.GetDiskManager().AddDataDirectory(q4fuzz::TempFolder());
    os::InvalidatePathCache();
    AppClockSources clocks;
    // The callbacks read the globals at each call, so changing g_running is enough to advance the
    // interface's time.
    clocks.smoothedFrameTime = [] { return g_frame; };
    clocks.runningTime = [] { return g_running; };
    SetAppClockSources(clocks);
    BitmapManager::CreateInstance();
    TextManager::CreateInstance();
    StartUI();
    // The game's element classes as the interface object registers them.
    static BLFactoryT<UISw3Button> button("UISw3Button");
    static BLFactoryT<UISw3SimpleButton> simple("UISw3SimpleButton");
    static BLFactoryT<UISw3WindowBgBitmap> piece("UISw3WindowBgBitmap");
    static BLFactoryT<UISw3WindowBgCenterBitmap> background("UISw3WindowBgCenterBitmap");
    static BLFactoryT<UISw3WindowBgContents> contents("UISw3WindowBgContents");
    static BLFactoryT<UISw3WindowBG> frame("UISw3WindowBG");
    static BLFactoryT<UISw3BlinkText> blink("UISw3BlinkText");
    // The registry is handed plain pointers, which is why the factories are static: they have to
    // outlive this function.
    for (BLFactory* f :
         std::vector<BLFactory*>{&button, &simple, &piece, &background, &contents, &frame, &blink})
        GetFactoryRegistry().Register(f);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    // The ids "w" and "t" must stay as they are, since the fuzz entry looks up the window frame
    // and the blinking text by them. A top row wider than its window and an amount of 0 put edge
    // cases into the starting input.
    const char* screen =
        "<Box id=\"r\" width=\"1024\" height=\"768\">"
        "<Sw3WindowBG id=\"w\" width=\"300\" height=\"200\"><topRow width=\"310\"><bone id=\"a\" "
        "image=\"base:b.dds\"/><flesh id=\"b\" image=\"base:f.dds\" amount=\"3\"/><bone id=\"c\" "
        "image=\"base:b.dds\"/></topRow><bottomRow><flesh id=\"d\" image=\"base:f.dds\"/></bottomRow>"
        "<leftColumn><bone id=\"e\" image=\"base:b.dds\"/></leftColumn><rightColumn><flesh id=\"g\" "
        "image=\"base:f.dds\" amount=\"0\"/></rightColumn><background id=\"h\" image=\"base:f.dds\" "
        "topOffset=\"2\"/><contents id=\"i\" leftOffset=\"4\"><Sw3Button id=\"j\"><normal "
        "image=\"base:b.dds\"/></Sw3Button></contents></Sw3WindowBG>"
        "<Sw3BlinkText id=\"t\" font=\"base:f\" text=\"x\" blinkcolor=\"ff0000:80\" blinking=\"1\"/>"
        "<Sw3SimpleButton id=\"s\"/></Box>";
    return {{"frames.xml", q4fuzz::Bytes(screen)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GuiElementsSetup();
    BLXmlDocument doc;
    // Refused before any element exists, so there is nothing to take down on this path.
    if (!doc.Parse(data, size) || !doc.RootElement()) return 0;
    UIManager* manager = UIManager::GetInstance();
    auto* root = new UIBox();
    root->SetRect(0, 0, 1024, 768);
    manager->AddRootElement(root);
    root->Build(doc.RootElement());
    // The input chooses the ids, so "w" may be missing or belong to an element of another class.
    // The cast gives null in both cases and the step is skipped.
    if (auto* frame = dynamic_cast<UISw3WindowBG*>(root->FindById("w"))) {
        // The input's size picks the dimensions: width from -50 to 649, height from 0 to 299. A
        // size of 800 gives 50 by 200, and a size of 10 gives a width of -40.
        frame->Layout(float(size % 700) - 50.0f, float(size % 300));
        // A huge width, to drive the layout arithmetic far beyond real screens.
        frame->SetContentsSize(1e30f, 10.0f);
    }
    if (auto* text = dynamic_cast<UISw3BlinkText*>(root->FindById("t"))) {
        // Switched off first, so that the next call starts the blinking anew whatever the XML had
        // set. Its second argument is 0, 1 or 2.
        text->SetBlinking(false, 0.0f);
        text->SetBlinking(true, float(size % 3));
    }
    for (int frame = 0; frame < 3; ++frame) {
        // Time advances before Update, so each of the three frames sees a new time.
        g_running += g_frame;
        root->Update();
        root->Render(manager->GetRootTransform(), -30000);
        TextManager::GetInstance()->EndFrame();
    }
    // The manager outlives this input. A root left in it would still be there for the next one, so
    // it is taken out of the manager first and then destroyed.
    manager->RemoveElement(root);
    manager->DestroyElement(root);
    return 0;
}
