#pragma once
// Films over the whole screen, modally: the intro films at start, the campaign's mission
// and outro films. PlayFullscreenVideo picks the file variant that suits the machine,
// shows the one video dialog in front of everything and runs reduced frames of the
// application until the film ends, the player skips it or the application is asked to
// quit.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

class UIStaticVideo;

class CSw3FullscreenVideo : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/FullscreenVideo/FullscreenVideo.xml";
    // This film skips its first three quarters of a second.
    static constexpr const char16_t* kLateStartFilm = u"base:../media/video/m08_720p.ogg";
    static constexpr float kLateStart = 0.75f;

    // The one video dialog of the run.
    static CSw3FullscreenVideo& Instance();

    // Loads the layout and looks up "video" and "back"; a stored file name goes to the
    // video. False when the layout cannot be loaded.
    bool Create() override;
    // The dialog, then the video (which starts playing), then the back.
    void Show() override;
    // The dialog, then the video (which stops), then the back.
    void Hide() override;
    // Closing only stops the film; the dialog stays as it is.
    void Close() override { Stop(); }
    void Stop();
    // Keeps the name and gives it to the video; the late-starting film begins 0.75 s in.
    void SetVideoFile(const BLWString& name);
    const BLWString& GetVideoFile() const { return mFile; }
    bool IsPlaying() const;
    UIStaticVideo* GetVideo() const { return mVideo; }
    UIElement* GetBack() const { return mBack; }
    // The element tree went away (the dialog's content is destroyed on close).
    void Clear() override;

private:
    UIStaticVideo* mVideo = nullptr;
    UIElement* mBack = nullptr;
    BLWString mFile;
};

// The file a machine plays for a film name: a 480p name on a machine with more than one
// processor becomes its 720p name, a 720p name on a single processor its 480p name
// (endings "_480p.ogg"/"_720p.ogg" and "_480p.ogv"/"_720p.ogv", compared without case).
BLWString ChooseFullscreenVideoVariant(const BLWString& name, bool multiProcessor);

// Plays the film modally; returns once it has ended, was skipped, or the application
// wants to quit. Null or empty: nothing.
void PlayFullscreenVideo(const char16_t* name);
