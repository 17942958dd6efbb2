// What a screen reader finds in the window: every page in both display modes and every
// language, each control a person can use named and given a role, decoration hidden.
#include "WindowFixture.h"
#include "platform/TextCodec.h"
#include "ui/AccessibleControls.h"
#include "ui/PageIds.h"
#include "uilib/CContainerUI.h"
#include "uilib/CTabLayoutUI.h"

namespace {

using uilib::core::AccessibleRole;
using uilib::core::Describe;
using uilib::core::RoleName;

// One case of the walk. `what` becomes the test's name suffix, and `language` and `dark` pick the
// texts and the display mode that are set before the window is attached and started.
struct A11yCase {
    const char* what;
    LanguageCode language;
    bool dark;
};

// The window fixture with one A11yCase per instance, so each of the fourteen cases below runs the
// whole walk over every page once.
class AccessibilityWalkTest : public ui_test::WindowTest,
                              public ::testing::WithParamInterface<A11yCase> {};

// The shown controls under `control`, itself included.
void ShownControls(CControlUI* control, std::vector<CControlUI*>& out) {
    // A hidden control ends the walk for its whole subtree, so the result is what a screen reader
    // could reach, not every control in the tree.
    if (!control || !control->IsVisible())
        return;
    out.push_back(control);
    // Only CContainerUI items are descended into, in order, with parents before their items.
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            ShownControls(container->GetItemAt(i), out);
}

TEST_P(AccessibilityWalkTest, EveryUsableControlHasARoleAndANameAndDecorationIsHidden) {
    const A11yCase& c = GetParam();
    // Language and mode are chosen before Attach and Start, so every page is built in that state
    // from the start.
    UseLanguage(c.language);
    UseDisplayMode(c.dark);
    Attach();
    Start();
    const auto* hints = W().GetPaintManager()->GetAccessibleHints();
    // The paint manager must carry the program's own hints object, because Describe takes its
    // roles and names from it.
    ASSERT_EQ(hints, &AccessibleControls::Instance());
    for (unsigned page = 0; page <= Page_Last; ++page) {
        W().ShowPage(page);
        Settle();
        // In this state ShowPage can land elsewhere. Such a page is skipped rather than judged by
        // another page's controls.
        if (Page() != page)
            continue; // a page that sends the window elsewhere in this state
        std::vector<CControlUI*> shown;
        ShownControls(W().GetPaintManager()->GetRoot(), shown);
        int usable = 0;
        for (CControlUI* control : shown) {
            const auto info = Describe(*control, hints);
            // This gives each failure the page name, the control's name and its role name, so the
            // failing control can be found.
            const std::string where = std::string(kPageNames[page]) + " " +
                                      platform::WideToUtf8(control->GetName()) + " (" +
                                      RoleName(info.role) + ")";
            // A control counts as usable when it takes focus or has a default action. Such a
            // control must be neither hidden from the reader nor nameless.
            if (control->IsFocusable() || info.hasDefaultAction) {
                ++usable;
                EXPECT_NE(info.role, AccessibleRole::Hidden) << where;
                EXPECT_FALSE(info.name.empty()) << where;
            } else if (info.role == AccessibleRole::ProgressBar) {
                EXPECT_FALSE(info.name.empty()) << where;
            } else if (!dynamic_cast<CContainerUI*>(control) && control->GetText().empty()) {
                EXPECT_EQ(info.role, AccessibleRole::Hidden) << "decoration: " << where;
            }
            // This is checked apart from the branches above: any control with the Page role needs
            // a name, its title.
            if (info.role == AccessibleRole::Page) {
                EXPECT_FALSE(info.name.empty()) << "page title: " << where;
            }
        }
        // Every page that was really shown must offer at least one usable control.
        EXPECT_GT(usable, 0) << kPageNames[page];
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndModes, AccessibilityWalkTest,
                         ::testing::Values(A11yCase{"English", LanguageEnglish, false},
                                           A11yCase{"English_dark", LanguageEnglish, true},
                                           A11yCase{"Chinese", LanguageChinese, false},
                                           A11yCase{"Chinese_dark", LanguageChinese, true},
                                           A11yCase{"Japanese", LanguageJapanese, false},
                                           A11yCase{"Japanese_dark", LanguageJapanese, true},
                                           A11yCase{"German", LanguageGerman, false},
                                           A11yCase{"German_dark", LanguageGerman, true},
                                           A11yCase{"French", LanguageFrench, false},
                                           A11yCase{"French_dark", LanguageFrench, true},
                                           A11yCase{"Spanish", LanguageSpanish, false},
                                           A11yCase{"Spanish_dark", LanguageSpanish, true},
                                           A11yCase{"Italian", LanguageItalian, false},
                                           A11yCase{"Italian_dark", LanguageItalian, true}),
                         [](const ::testing::TestParamInfo<A11yCase>& info) {
                             // The case's `what` is used as the parameter name, so it must stay
                             // unique and made only of letters, digits and underscores.
                             return info.param.what;
                         });

} // namespace
