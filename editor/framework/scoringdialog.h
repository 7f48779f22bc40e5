#pragma once
// "Scoring": the map's score table (EScene::mScoring) for each criterion of a mission's
// result a minimum, a maximum and a factor, then the three medal thresholds. The map
// properties dialog opens and closes it with its "Scoring" button. Typing changes a
// working copy that Show fills from the scene; "Ok" writes the whole copy back (the values
// no box shows included), "Cancel" or closing drops it.

#include "editor/xgui/XElement.h"

#include <cstdint>

class XDialogHolder;
class XEditBox;

class EScoringDialog : public XListener {
public:
    static constexpr const char* kDialogFile = "scoring.xml";
    static constexpr int kValueCount = 26;
    static constexpr int kBoxCount = 21;
    // The edit boxes in table order and the value each one edits.
    static const char* const kBoxNames[kBoxCount];
    static const int kBoxIndices[kBoxCount];

    EScoringDialog();
    ~EScoringDialog() override;
    EScoringDialog(const EScoringDialog&) = delete;
    EScoringDialog& operator=(const EScoringDialog&) = delete;

    // A hidden window reads the scene's values and shows; a shown one is left alone.
    void Show();
    void Hide();
    bool IsShown() const;
    // The working copy from the scene, each box showing its value.
    void Refresh();
    bool OnEvent(const XEvent* event) override;

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    const int32_t* GetValues() const { return mValues; }

private:
    XDialogHolder* mHolder = nullptr;
    XEditBox* mBoxes[kBoxCount] = {};
    XElement *mOk = nullptr, *mCancel = nullptr;
    int32_t mValues[kValueCount] = {};
};
