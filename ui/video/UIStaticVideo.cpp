/*
 * Shows a film as a plain bitmap in the UI. StartVideo opens the source in the player, takes a
 * colour texture of the frame's size from a cache shared by the process and wraps it in a bitmap;
 * Update then feeds the player the frame time and stops or restarts the film at its end. Render
 * draws the bitmap and afterwards corrects its source rectangle, position and size. The cache
 * lives until the graphics resources are lost or the last element is destroyed, so player and
 * bitmap have to let go of a texture before that.
 */
#include "ui/video/UIStaticVideo.h"

#include "ui/BitmapManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIScreen.h"
#include "ui/video/VideoSound.h"

#include "platform/engine/vresource.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"

#include <cstdio>
#include <vector>

namespace {

struct CachedTexture {
    int width, height, plane;
    VTextureObjectPtr texture;
};

// A local static is built on first use, so the cache does not depend on the order in which other
// files' statics are set up.
std::vector<CachedTexture>& Cache() {
    static std::vector<CachedTexture> cache;
    return cache;
}

int g_instances = 0;

// The virtual screen the "virtualcoords" sizes are given in.
constexpr float kVirtualCoordsWidth = 1280.0f;
constexpr float kVirtualCoordsHeight = 720.0f;

bool Is(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

} // namespace

// Looks the texture up by size and plane and makes it on a miss. The pointer returned is a plain
// one: the cache's own reference keeps the texture, so do not hold it across ClearTextureCache.
VTextureObject* UIStaticVideo::GetCachedVideoTexture(int width, int height, int plane) {
    for (const CachedTexture& c : Cache())
        if (c.width == width && c.height == height && c.plane == plane) return c.texture;
    // The longest name takes 57 bytes: 21 of text, three numbers of at most 11, two separators and
    // the terminator.
    char name[96];
    std::snprintf(name, sizeof(name), "video_cached_texture_%d_%d_%d", width, height, plane);
    const int format = plane == kColourPicture ? VTF_R8G8B8A8 : VTF_L8;
    VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, width, height, 1, format, 32);
    // A failed creation is not entered in the cache, so the next call tries again.
    if (!t) return nullptr;
    // Every frame writes a plane whole and nothing reads it back: once drawn, the GL holds
    // it alone (the menu's film, hidden while a game runs, kept 5 MiB of copies).
    t->SetImageOnlyInGL(true);
    Cache().push_back({width, height, plane, VTextureObjectPtr(t)});
    return t;
}

int UIStaticVideo::GetCachedTextureCount() {
    return int(Cache().size());
}

void UIStaticVideo::ClearTextureCache() {
    Cache().clear();
}

int UIStaticVideo::GetInstanceCount() {
    return g_instances;
}

// Both callbacks arrive here and are told apart by the sender's address. Only the loss is acted
// on: a film stopped by it stays stopped until something starts it again.
void UIStaticVideo::ResourceHandler::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (data && data->m_pSender == &Vision::Callbacks.OnGraphicsResourcesLost) {
        // The film is stopped first, so that the player's texture pointer and the bitmap are gone
        // before the cache drops its textures.
        mOwner.StopVideo();
        ClearTextureCache();
    }
}

UIStaticVideo::UIStaticVideo() {
    Vision::Callbacks.OnGraphicsResourcesLost.RegisterCallback(&mHandler);
    Vision::Callbacks.OnGraphicsResourcesRestored.RegisterCallback(&mHandler);
    ++g_instances;
}

// The player is a member and is destroyed only after this body, where its own destructor closes
// the film. Its texture pointer is therefore taken back here, before the cache may be emptied
// below.
UIStaticVideo::~UIStaticVideo() {
    Vision::Callbacks.OnGraphicsResourcesLost.DeregisterCallback(&mHandler);
    Vision::Callbacks.OnGraphicsResourcesRestored.DeregisterCallback(&mHandler);
    mPlayer.SetColourTexture(nullptr);
    if (mTarget) {
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mTarget);
        mTarget = nullptr;
    }
    if (--g_instances == 0) ClearTextureCache();
}

// The film's own attributes are taken only while the context is empty; the others go to the base
// class. A null value reads as an empty string. A new source does not touch a running film: the
// next StartVideo reads it.
bool UIStaticVideo::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        if (Is(name, u"source")) return mSource = BLWString(v), true;
        if (Is(name, u"fitratio")) return mFitRatio = ParseBool(v), true;
        if (Is(name, u"virtualcoords")) return mVirtualCoords = ParseBool(v), true;
    }
    return UISelectable::SetAttribute(context, name, value);
}

bool UIStaticVideo::StartVideo(float duration, int soundHandle) {
    mElapsed = 0.0f;
    mDuration = 0.0f;
    mSoundHandle = -1;
    if (mSource.IsEmpty()) return false;
    if (mPlaying) StopVideo();
    BLWString path;
    // When the file system cannot transform the name, the source is tried as a path as it stands.
    if (!BLFileSystem::TransformFilename(path, mSource)) path = mSource;
    if (!mPlayer.Open(path, duration > 0.0f)) {
        Report("?UIStaticVideo::StartVideo(): failed open video file '%S'", mSource.GetText());
        mPlaying = false;
        return false;
    }
    mPlaying = true;
    mDuration = duration;
    mSoundHandle = soundHandle;
    // This has to follow Open, which clears the frame queue and its loop with it. With a duration
    // of 45 the first 20 seconds play twice and then up to 5 seconds more, until Update stops the
    // film; with 12 no loop is set.
    if (duration > kLoopLength) mPlayer.SetLoop(0.0f, kLoopLength);
    if (mPlayer.IsVideoRunning()) {
        const int w = mPlayer.GetWidth(), h = mPlayer.GetHeight();
        VTextureObject* colour = GetCachedVideoTexture(w, h, kColourPicture);
        mPlayer.SetColourTexture(colour);
        BitmapManager* bitmaps = BitmapManager::GetInstance();
        mTarget = bitmaps && colour ? bitmaps->CreateFromTexture(colour) : nullptr;
        if (!mTarget) {
            Report("?UIStaticVideo::StartVideo(): failed to create target buffer");
            return false;
        }
        // Black until the first frame is due.
        std::vector<uint8_t> black(size_t(w) * size_t(h) * 4, 0);
        // The zeros alone would be black but fully transparent, so the fourth byte of each pixel
        // is set to opaque.
        for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
        // The texture may come from the cache with the last picture of an earlier film of this
        // size; this overwrites it.
        colour->UpdateRect(0, 0, 0, w, h, w * 4, black.data(), 1, 261);
        float rect[4];
        mPlayer.GetPictureRect(rect);
        // The player gives the picture as fractions of the frame: a bottom edge of 1080/1088 in a
        // frame 1088 high becomes 1080 texels.
        mPicture[0] = float(w) * rect[0];
        mPicture[1] = float(h) * rect[1];
        mPicture[2] = float(w) * rect[2];
        mPicture[3] = float(h) * rect[3];
        mTarget->SetSourceRect(mPicture[0], mPicture[1], mPicture[2], mPicture[3]);
        mTarget->SetUnfiltered(false);
        mTarget->SetVisible(true);
    }
    // Success is news, not a warning; a looping film tells it once.
    if (!mRestarting)
        Report("UIStaticVideo::StartVideo(): successfully opened video file '%S'", mSource.GetText());
    return true;
}

// Each part tests its own state, so this may be called when nothing plays or when the player has
// already closed itself.
void UIStaticVideo::StopVideo() {
    mPlayer.SetColourTexture(nullptr);
    if (VResourceManager* textures = Vision::ResourceSystem.GetResourceManagerByName("Textures"))
        textures->PurgeUnusedResources();
    if (mTarget) {
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mTarget);
        mTarget = nullptr;
    }
    // Handles of 0 and below stand for no sound.
    if (mSoundHandle > 0) {
        const auto& services = ui::GetVideoSoundServices();
        if (services.stopSample) services.stopSample(mSoundHandle);
        mSoundHandle = -1;
    }
    if (mPlaying) {
        mPlayer.Close();
        float mn, mx, avg;
        int count;
        // The figures can still be read after Close: the player resets them only when it opens the
        // next film.
        mPlayer.GetStats(mn, mx, avg, count);
        if (!mRestarting)
            Report(
                "UIStaticVideo: Playback stopped; %d decodings, time taken: min=%.1f, max=%.1f, avg=%.1f ms",
                count, double(mn), double(mx), double(avg));
        mPlaying = false;
    }
}

void UIStaticVideo::Pause() {
    if (mPlayer.IsOpen()) mPlayer.Pause();
}

void UIStaticVideo::Resume() {
    if (mPlayer.IsOpen()) mPlayer.Resume();
}

void UIStaticVideo::Update() {
    if (mPlaying) {
        // The player is fed until it closes itself: a short film is read whole long
        // before it has played.
        if (mPlayer.IsOpen()) {
            float dt = GetFrameTime();
            if (dt <= 0.0f) dt = Vision::Timer.GetTimeDifference();
            // Without running sound the player advances at most 0.1 seconds per call, while
            // mElapsed takes the whole step. After a hitch of 0.5 seconds the duration has moved
            // on further than the picture.
            mPlayer.Update(dt);
            mElapsed += dt;
            if (mDuration > 0.0f && mElapsed >= mDuration) StopVideo();
        }
        if (mPlaying && !mPlayer.IsOpen()) {
            // A looping film starts again from its beginning without a word: its opening
            // and its stop are logged once, not at every pass.
            if (mLooping && mDuration <= 0.0f) {
                // mPlaying is still true here, so StartVideo first calls StopVideo, and the flag
                // quiets both. If the file cannot be opened again, StartVideo clears mPlaying and
                // the looping ends.
                mRestarting = true;
                StartVideo(0.0f, -1);
                mRestarting = false;
            } else {
                StopVideo();
            }
        }
    }
    UISelectable::Update();
}

// Returns the next free draw order: one more than given when the film is drawn, the same when it
// is hidden or has no target.
int UIStaticVideo::Render(const UITransform& parent, int drawOrder) {
    if (mHidden || !mTarget) return drawOrder;
    float width = mTransform.width, height = mTransform.height;
    if (mVirtualCoords) {
        // A width of 640 on a screen 1920 wide becomes 960.
        width = width * ui::GetScreenWidth() / kVirtualCoordsWidth;
        height = height * ui::GetScreenHeight() / kVirtualCoordsHeight;
    }
    UITransform t = mTransform;
    t.Combine(parent);
    UIColor white;
    t.DrawBitmap(mTarget, 0.0f, 0.0f, width, height, white, false);
    // The picture is opaque: a film shown whole covers what lies under it and is drawn
    // without blending (a software renderer then never reads those pixels).
    mTarget->SetTransparencyMode(mTarget->GetColourAlpha() == 255 ? 0 : 2);
    // The drawing maps the whole texture; only the picture inside the padded frame shows.
    float tw, th;
    mTarget->GetSize(tw, th);
    if (tw > 0.0f && th > 0.0f) {
        float l, tp, r, b;
        mTarget->GetSourceRect(l, tp, r, b);
        // Scales the source rectangle set by the drawing into the picture. With a picture 1080
        // high in a texture of 1088, a bottom edge of 1088 moves to 1080; a rectangle already cut
        // down keeps its share.
        const float kx = (mPicture[2] - mPicture[0]) / tw, ky = (mPicture[3] - mPicture[1]) / th;
        mTarget->SetSourceRect(mPicture[0] + l * kx, mPicture[1] + tp * ky, mPicture[0] + r * kx,
                               mPicture[1] + b * ky);
    }
    if (mFitRatio) {
        float x, y, w, h;
        mTarget->GetPosition(x, y);
        mTarget->GetDisplaySize(w, h);
        const float a = mPlayer.GetAspect();
        if (w > 0.0f && h > 0.0f && a > 0.0f) {
            // Fits the film into the rectangle and centres it. A 4:3 film in 800 by 400 becomes
            // about 533 wide with 133 free on either side; a 2:1 film in 400 by 400 becomes 200
            // high with 100 free above and below.
            const float r = w / h;
            float nw = w, nh = h;
            if (r > a)
                nw = w * a / r;
            else
                nh = h * r / a;
            mTarget->SetPosition3(x + (w - nw) * 0.5f, y + (h - nh) * 0.5f, 0.0f);
            mTarget->SetSize(nw, nh);
        }
    }
    // Drawn at its size or larger, the film is never read below its picture's first level:
    // its smaller levels are not made anew for each of its pictures.
    float dw, dh, l, tp, r, b;
    mTarget->GetDisplaySize(dw, dh);
    mTarget->GetSourceRect(l, tp, r, b);
    const float scale = ui::GetWindowScale();
    // Both axes have to reach the picture's size: 1280 units at a window scale of 1.5 just cover
    // 1920 texels.
    const bool magnified = dw * scale >= r - l && dh * scale >= b - tp;
    if (VTextureObject* colour = mPlayer.GetColourTexture()) colour->SetMipmapsMade(!magnified);
    mTarget->SetDrawOrder(drawOrder);
    return drawOrder + 1;
}

void UIStaticVideo::Hide() {
    UISelectable::Hide();
    StopVideo();
}

// Showing an element whose film is running starts that film anew, since StartVideo stops it first.
void UIStaticVideo::Show() {
    UISelectable::Show();
    Play();
}
