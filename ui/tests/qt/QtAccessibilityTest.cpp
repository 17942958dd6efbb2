// The window as Qt's accessibility (and so AT-SPI) sees it: the controls under the client,
// named, with states, values and a press action that works. (Qt sends no events without a
// platform accessibility, as under the offscreen platform: the changes are tested at the core.)
#include "WindowFixture.h"
#include "ui/PageIds.h"
#include "uilib/CProgressUI.h"
#include "uilib/qt/QtWindow.h"

#include <QAccessible>

namespace {

class QtAccessibilityTest : public ui_test::WindowTest {
protected:
    // The accessible object under `iface` with this role and name (depth first).
    static QAccessibleInterface* FindIn(QAccessibleInterface* iface, QAccessible::Role role,
                                        const QString& name) {
        if (!iface)
            return nullptr;
        if (iface->role() == role && iface->text(QAccessible::Name) == name)
            return iface;
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface* found = FindIn(iface->child(i), role, name))
                return found;
        return nullptr;
    }
    QAccessibleInterface* Client() {
        return QAccessible::queryAccessibleInterface(uilib::qt::QtNativeWindow::Of(W())->Client());
    }
};

TEST_F(QtAccessibilityTest, ControlsAreChildrenWithNamesStatesAndAPressThatWorks) {
    Attach();
    Start();
    ASSERT_EQ(Page(), Page_Home);
    QAccessibleInterface* client = Client();
    ASSERT_NE(client, nullptr);
    QAccessibleInterface* eject =
        FindIn(client, QAccessible::Button, QString::fromStdWString(LookupText(L"A11y_Eject")));
    ASSERT_NE(eject, nullptr);
    EXPECT_TRUE(eject->state().focusable);
    QAccessibleInterface* bar = FindIn(client, QAccessible::ProgressBar,
                                       QString::fromStdWString(LookupText(L"A11y_CapacityUsed")));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->valueInterface(), nullptr);
    auto* progress = dynamic_cast<CProgressUI*>(Control(L"slider_operator_size"));
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), progress->GetMaxValue());
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), progress->GetValue());

    QAccessibleInterface* settings =
        FindIn(client, QAccessible::Button, QString::fromStdWString(Text(L"Btn_Encrypt")));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->actionInterface(), nullptr);
    EXPECT_TRUE(settings->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    settings->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Settle();
    EXPECT_EQ(Page(), Page_SecurityOff); // a drive without password
    QAccessibleInterface* passwordSwitch = FindIn(
        client, QAccessible::CheckBox, QString::fromStdWString(LookupText(L"A11y_PasswordSwitch")));
    ASSERT_NE(passwordSwitch, nullptr);
    EXPECT_TRUE(passwordSwitch->state().checkable);
    EXPECT_FALSE(passwordSwitch->state().checked);
    EXPECT_TRUE(settings->state().invisible) << "the home page's button is out of view";
}

} // namespace
