#include "GUI/menus/CSw3MainMenu.h"

#include "re_dodeziz/variable.h"
#include "ui/widgets/UIButton.h"

namespace {

BLVariable za2012_mode_active("za2012_mode_active", false, BLVariable::kPersistent);
BLVariable sw2013_mode_active("sw2013_mode_active", false, BLVariable::kPersistent);
BLVariable sw2014_mode_active("sw2014_mode_active", false, BLVariable::kPersistent);

void SelectOnly(BLVariable& edition) {
    za2012_mode_active.SetBool(false);
    sw2013_mode_active.SetBool(false);
    sw2014_mode_active.SetBool(false);
    edition.SetBool(true);
}

} // namespace

void CSw3MainMenu::SetButtonImages(UIGeneralButton* button, const BLWString& folder, const BLWString& name) {
    if (!button) return;
    const BLWString base = folder + name;
    auto with = [&base](const char16_t* ending) {
        BLWString out = base;
        out += ending;
        return out;
    };
    button->SetStateImage(with(u".dds"), UISelectable::kNormal);
    button->SetStateImage(with(u"_over.dds"), UISelectable::kHighlighted);
    button->SetStateImage(with(u"_down.dds"), UISelectable::kPressed);
    button->SetStateImage(with(u"_disabled.dds"), UISelectable::kDisabled);
}

void CSw3MainMenu::SetEditionButtonImages(UIGeneralButton* button, const BLWString& folder,
                                          const BLWString& name) {
    BLWString edition = name;
    if (IsEdition2014())
        edition += u"_2014";
    else if (IsEdition2013())
        edition += u"_2013";
    SetButtonImages(button, folder, edition);
}

void CSw3MainMenu::ResetEditionMode() {
    SelectEdition2012();
}

void CSw3MainMenu::SelectEdition2012() {
    SelectOnly(za2012_mode_active);
}

void CSw3MainMenu::SelectEdition2013() {
    SelectOnly(sw2013_mode_active);
}

void CSw3MainMenu::SelectEdition2014() {
    SelectOnly(sw2014_mode_active);
}

bool CSw3MainMenu::IsEdition2012() {
    return za2012_mode_active.GetBool();
}

bool CSw3MainMenu::IsEdition2013() {
    return sw2013_mode_active.GetBool();
}

bool CSw3MainMenu::IsEdition2014() {
    return sw2014_mode_active.GetBool();
}
