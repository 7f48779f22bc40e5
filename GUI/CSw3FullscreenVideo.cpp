#include "GUI/CSw3FullscreenVideo.h"

#include "GUI/Sw3AppHooks.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vvideo.h"
#include "platform/os/text.h"
#include "platform/os/threads.h"
#include "platform/os/time.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/video/UIStaticVideo.h"

#include <algorithm>
#include <string>

namespace {

bool EndsWith(const BLWString& name, const char16_t* ending) {
    const size_t n = std::char_traits<char16_t>::length(ending);
    const size_t length = size_t(name.GetLength());
    return length >= n && os::wcsicmp(name.GetText() + (length - n), ending) == 0;
}

BLWString ReplaceEnding(const BLWString& name, size_t cut, const char16_t* ending) {
    std::u16string s(name.GetText(), size_t(name.GetLength()) - cut);
    s += ending;
    return BLWString(s.c_str());
}

UIMouseCursor* Cursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager ? manager->GetCursor() : nullptr;
}

} // namespace

CSw3FullscreenVideo& CSw3FullscreenVideo::Instance() {
    // Made once and kept to the end of the run: it is attached to the interface's root
    // between films.
    static CSw3FullscreenVideo* video = new CSw3FullscreenVideo();
    return *video;
}

bool CSw3FullscreenVideo::Create() {
    if (!Load(kLayout)) return false;
    UIBase* video = FindById("video");
    mVideo = video ? dynamic_cast<UIStaticVideo*>(video) : nullptr;
    UIBase* back = FindById("back");
    mBack = back ? back->AsElement() : nullptr;
    if (mVideo && !mFile.IsEmpty()) mVideo->SetSource(mFile);
    return true;
}

void CSw3FullscreenVideo::Clear() {
    mVideo = nullptr;
    mBack = nullptr;
    CSw3Dialog::Clear();
}

void CSw3FullscreenVideo::Show() {
    CSw3Dialog::Show();
    if (mVideo) mVideo->Show();
    if (mBack) mBack->Show();
}

void CSw3FullscreenVideo::Hide() {
    CSw3Dialog::Hide();
    if (mVideo) mVideo->Hide();
    if (mBack) mBack->Hide();
}

void CSw3FullscreenVideo::Stop() {
    if (mVideo) mVideo->StopVideo();
}

void CSw3FullscreenVideo::SetVideoFile(const BLWString& name) {
    mFile = name;
    if (!mVideo) return;
    mVideo->SetSource(name);
    // Every film starts from its beginning unless it is the one that skips its start.
    mVideo->SetStartPosition(os::wcsicmp(name.GetText(), kLateStartFilm) == 0 ? kLateStart : 0.0f);
}

bool CSw3FullscreenVideo::IsPlaying() const {
    return mVideo && mVideo->IsPlaying();
}

BLWString ChooseFullscreenVideoVariant(const BLWString& name, bool multiProcessor) {
    static const char16_t* const kPairs[2][2] = {{u"_480p.ogg", u"_720p.ogg"}, {u"_480p.ogv", u"_720p.ogv"}};
    BLWString chosen = name;
    for (const auto& pair : kPairs) {
        const size_t cut = std::char_traits<char16_t>::length(pair[0]);
        if (EndsWith(chosen, pair[0]) && multiProcessor)
            chosen = ReplaceEnding(chosen, cut, pair[1]);
        else if (EndsWith(chosen, pair[1]) && !multiProcessor)
            chosen = ReplaceEnding(chosen, cut, pair[0]);
    }
    return chosen;
}

void PlayFullscreenVideo(const char16_t* name) {
    if (!name || !*name) return;
    CSw3FullscreenVideo& dialog = CSw3FullscreenVideo::Instance();
    dialog.SetVideoFile(ChooseFullscreenVideoVariant(BLWString(name), sw3::IsMultiProcessor()));
    dialog.BringToFront();
    dialog.Show();
    UIMouseCursor* cursor = Cursor();
    const bool cursorWasVisible = cursor && cursor->IsVisible();
    if (cursor) cursor->Hide();
    sw3::ClearFrameTime();
    SetGameSpeed(1.0f);
    // The film changes its picture 25 times a second: on a window its frames come no
    // faster, nor faster than the settings' frame limit (the modal frames are not paced by
    // the main loop, and a software renderer spent a whole core drawing the same picture
    // again). Headless nothing is shown and the frames go as fast as they are asked for.
    VFramePacer pacer;
    const int64_t frequency = os::QueryPerformanceFrequency();
    if (!VVideo::IsHeadless() && frequency > 0) {
        double interval = 1.0 / double(VisionApp_cl::kInterfaceFramesPerSecond);
        if (auto* app = dynamic_cast<VisionApp_cl*>(Vision::GetApplication());
            app && app->GetMaxFramesPerSecond() > 0)
            interval = std::max(interval, 1.0 / double(app->GetMaxFramesPerSecond()));
        pacer.SetInterval(interval);
    }
    auto now = [frequency] { return double(os::QueryPerformanceCounter()) / double(frequency); };
    while (dialog.IsPlaying()) {
        if (pacer.GetInterval() > 0.0) {
            const double wait = pacer.Delay(now());
            if (wait >= 0.001) os::Sleep(unsigned(wait * 1000.0));
            pacer.Started(now());
        }
        sw3::RunModalFrame();
        if (sw3::WantsToQuit()) break;
    }
    dialog.Hide();
    // The cursor may have gone with the interface while the film played.
    if (cursorWasVisible)
        if (UIMouseCursor* now = Cursor()) now->Show();
}
