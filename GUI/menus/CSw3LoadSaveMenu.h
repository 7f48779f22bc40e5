#pragma once
// The load and save menu of the main menu's family: the stored save games with the chosen
// one's thumbnail, Load, Delete (after a question) and Back to the campaign menu of the
// active edition. A save that does not load keeps the menus for another choice, with the
// reason in the notice and the damage mark on its row. Its panels slide in when it opens; a chosen action
// waits until they have slid out. The preview is an engine texture of its own, given up when it closes or the
// graphics device loses its resources. It also answers whether the running game may be
// saved.

#include "GUI/Sw3Dialog.h"
#include "platform/engine/vcallback.h"

#include <cstdint>
#include <vector>

class Bitmap;
class UIGeneralButton;
class UIStaticBitmap;
class UISw3SaveGameList;
class VTextureObject;

class CSw3LoadSaveMenu : public CSw3Dialog, public IVisCallbackHandler_cl {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/LoadSave/loadsavemenu.xml";
    static constexpr const char* kPreviewName = "loadsave_preview";
    static constexpr int kPreviewWidth = 250, kPreviewHeight = 166;
    static constexpr int kPreviewBytes = kPreviewWidth * kPreviewHeight * 4; // 166000

    // A game with a running mission (no result forced yet, saving not forbidden) that is
    // not a multiplayer game and, when a freeplay runs, neither a challenge nor a
    // multiplayer freeplay.
    static bool CanSaveGame();

    static CSw3LoadSaveMenu& Instance();
    CSw3LoadSaveMenu();
    ~CSw3LoadSaveMenu() override;
    const char* GetClassName() const override { return "CSw3LoadSaveMenu"; }

    bool Create() override;
    void OnAttached() override;
    void Update() override;
    // Closing: the preview given up, the elements destroyed, the backdrop released.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: Back, unless the left panels are still moving.
    void OnBack();
    // The resources-lost list drops the preview; the restored list changes nothing.
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;

    void SlideIn(bool force);
    void SlideOut();
    bool IsSliding() const;
    void ApplySkin();
    void LoadSelected();
    void DeleteSelected();

    UISw3SaveGameList* GetList() const { return mList; }
    VTextureObject* GetPreviewTexture() const { return mPreview; }
    int GetLastShown() const { return mLastShown; }
    int GetPreviewUploads() const { return mUploads; }
    bool IsBusy() const { return mBusy; }

private:
    struct Pair {
        const char* first;
        const char* second;
        UIGeneralButton* a = nullptr;
        UIGeneralButton* b = nullptr;
    };
    enum { kBack, kLoad, kDelete, kPairs };

    void ForgetElements();
    int PairOf(const UIElement* element) const;
    void Choose(UIGeneralButton* clicked);
    void EnableActions(bool on);
    void ShowPreview(int selected);
    void DropPreview();
    void OpenCampaignMenu();

    Pair mPairs[kPairs];
    UIGeneralButton* mScrollDown = nullptr;
    UIGeneralButton* mScrollUp = nullptr;
    UISw3SaveGameList* mList = nullptr;
    UIStaticBitmap* mThumb = nullptr;
    UIStaticBitmap* mRightFrame = nullptr;
    UIGeneralButton* mClicked = nullptr;
    bool mBusy = false;
    bool mAskingDelete = false; // the notice's question is the delete question
    UIElement* mTopLeft = nullptr;
    UIElement* mDownLeft = nullptr;
    UIElement* mRight = nullptr;
    VTextureObject* mPreview = nullptr; // one reference held
    Bitmap* mPreviewBitmap = nullptr;   // ours, shown in the thumbnail
    float mLeftRestingX = 0.0f, mRightRestingX = 0.0f;
    float mButtonWidth = 0.0f, mMenuWidth = 0.0f;
    int mLastShown = -1;
    int mUploads = 0;
    bool mBackdropHeld = false;
};
