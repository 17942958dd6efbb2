#include "uilib/core/MenuElement.h"

namespace uilib::core {

void CMenuElementUI::SetChecked(bool checked) {
    if (checks_ && !name_.empty())
        (*checks_)[name_] = checked;
    Selected(checked);
}

void CMenuElementUI::SetCheckMap(MenuCheckMap* checks) {
    checks_ = checks;
    if (!checks_ || !checkable_ || name_.empty())
        return;
    if (auto it = checks_->find(name_); it != checks_->end())
        selected_ = it->second; // the mark a former menu left, shown without a notification
}

bool CMenuElementUI::Activate() {
    // A click chooses the entry; marks are the program's to set.
    return CButtonUI::Activate();
}

} // namespace uilib::core
