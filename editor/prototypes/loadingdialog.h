#pragma once
// The progress dialogs: a small window with a progress bar where its layout file has the
// placeholder "progresslabel". "Loading Prototypes" resolves the tiles of a gallery that
// the browser filled with file paths only, five of the gallery's children a frame, while
// it is the editor's active tool and the rest of the editor waits.

#include "editor/xgui/XElement.h"

class EGalleryView;
class XDialog;
class XDialogHolder;
class XProgressBar;

// The window of a progress dialog: hidden and centred, the bar over the placeholder.
class EProgressWindow {
public:
    EProgressWindow(const char* fileName, const char* title, XListener* listener);
    ~EProgressWindow();
    EProgressWindow(const EProgressWindow&) = delete;
    EProgressWindow& operator=(const EProgressWindow&) = delete;

    XDialog* GetDialog() const;
    XElement* GetPlaceholder() const { return mPlaceholder; }
    XProgressBar* GetBar() const { return mBar; }

private:
    XDialogHolder* mHolder = nullptr;
    XElement* mPlaceholder = nullptr;
    XProgressBar* mBar = nullptr;
};

class ELoadingPrototypesDialog : public XListener {
public:
    static constexpr const char* kDialogFile = "LoadProto.xml";
    static constexpr int kBatch = 5;

    ELoadingPrototypesDialog();
    ~ELoadingPrototypesDialog() override;

    // Shows the dialog as the top modal window and becomes the editor's active tool; false
    // for no gallery.
    bool Start(EGalleryView* gallery);
    // The frame's step (event 19): the next batch; after the last child the gallery is
    // sorted and laid out and the dialog closes. Every event counts as taken.
    bool OnEvent(const XEvent* event) override;
    // Resolves the next children; the share of children visited so far.
    float LoadNextBatch();

    bool IsLoading() const { return mGallery != nullptr; }
    EGalleryView* GetGallery() const { return mGallery; }
    int GetNextIndex() const { return mNext; }
    XDialog* GetDialog() const { return mWindow.GetDialog(); }
    XProgressBar* GetBar() const { return mWindow.GetBar(); }
    // The browser deletes a gallery it rebuilds: a load of it stops.
    void Forget(const EGalleryView* gallery);

private:
    void Finish();

    EProgressWindow mWindow;
    EGalleryView* mGallery = nullptr;
    int mNext = 0;
};
