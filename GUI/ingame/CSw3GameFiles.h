#pragma once
// The in-game load and save dialog: the save games with the chosen one's picture, date and
// time, and Load or Save (by its mode), Delete, scrolling and Back. Deleting, and saving
// over an existing game, ask first through the notice. The game stays paused while it is
// open, and the dialog takes every key and click: Return (or a double click on a row)
// loads or saves, Escape goes back. A save refused before the running game is given up
// for it keeps the dialog and the game under it as they were, with the reason in the
// notice and the damage mark on its row. The preview is an engine texture of its own, given up
// when the elements go or the graphics device loses its resources.

#include "GUI/Sw3Dialog.h"
#include "platform/engine/vcallback.h"

class Bitmap;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UISw3SaveGameList;
class VTextureObject;

class CSw3GameFiles : public CSw3Dialog, public IVisCallbackHandler_cl {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Gamefiles/gamefiles.xml";
    static constexpr const char* kPreviewName = "gamefiles_preview";
    static constexpr int kPreviewWidth = 250, kPreviewHeight = 166;
    static constexpr int kPreviewBytes = kPreviewWidth * kPreviewHeight * 4; // 166000
    enum Mode { kSave = 0, kLoad = 1 };

    // The 250 x 166 three-byte picture as four-byte pixels with alpha 255, in the same
    // byte order; any other size (or too few bytes) gives every byte 0x40.
    static void MakePreviewPixels(const uint8_t* rgb, size_t size, int width, int height, uint8_t* out);

    CSw3GameFiles();
    ~CSw3GameFiles() override;
    const char* GetClassName() const override { return "CSw3GameFiles"; }

    bool Create() override;
    void Update() override;
    void Show() override;
    bool OnEvent(UIEvent* event) override;
    // The preview goes before the elements.
    void Clear() override;
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;
    bool IsModal() const override { return true; }
    UISelectable* GetDefaultButton() override;
    UISelectable* GetCancelButton() override;

    void OpenForLoading();
    void OpenForSaving();
    // Resumes a paused game, then hides unless the mission has a forced result.
    void RequestClose();
    void ApplySkin();
    void AskDelete();
    void AskOverwrite();
    void LoadSelected();
    void SaveSelected();
    void DeleteSelected();
    void ReleasePreview();

    int GetGameFilesMode() const { return mFilesMode; }
    int GetPreviewed() const { return mPreviewed; }
    UISw3SaveGameList* GetList() const { return mList; }
    VTextureObject* GetPreviewTexture() const { return mPreview; }
    UIGeneralButton* GetPending() const { return mPending; }
    UIGeneralButton* GetButton(const char* id) const;
    UIStaticText* GetText(const char* id) const;

private:
    void Bind();
    void OpenFor(int mode);
    void ShowPreview(int selected);

    UISw3SaveGameList* mList = nullptr;
    UIStaticBitmap* mThumb = nullptr;
    UIGeneralButton* mLoad = nullptr;
    UIGeneralButton* mSave = nullptr;
    UIGeneralButton* mDelete = nullptr;
    UIGeneralButton* mBack = nullptr;
    UIGeneralButton* mDown = nullptr;
    UIGeneralButton* mUp = nullptr;
    UIStaticText* mMission = nullptr;
    UIStaticText* mDate = nullptr;
    UIStaticText* mTime = nullptr;
    UIStaticText* mHeader = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    int mFilesMode = kLoad;
    int mPreviewed = -1;
    UIGeneralButton* mPending = nullptr;
    VTextureObject* mPreview = nullptr; // one reference held
    Bitmap* mPreviewBitmap = nullptr;
};
