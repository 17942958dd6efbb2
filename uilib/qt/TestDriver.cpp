/*
 * Drives a core window on the Qt surface the way a user would. It finds controls through the paint
 * manager and lays out first so their rects are current. It then sends synthetic Qt mouse, wheel
 * and key events to the window's client widget or, while the native edit field is shown, to that
 * field. Clicks and keys flush the window first so painting, animations and the field's place are
 * current when the event lands. Pump runs the core's timers and Qt's event loop so queued work
 * settles between steps, and the queries read the field, title and minimized state from the Qt
 * widgets.
 */
#include "uilib/qt/TestDriver.h"

#include "uilib/core/PaintManager.h"
#include "uilib/core/WindowRegistry.h"
#include "uilib/qt/Desktop.h"
#include "uilib/qt/QtKeys.h"
#include "uilib/qt/QtStrings.h"
#include "uilib/qt/QtWindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace uilib::qt {
namespace {

QtNativeWindow* Native(core::CWindowWnd& window) {
    return QtNativeWindow::Of(window);
}

// Where keys go: the native field while shown, else the client area.
QWidget* KeyTarget(core::CWindowWnd& window) {
    // Null when the window was not made on the Qt surface; every caller then sends nothing.
    QtNativeWindow* native = Native(window);
    if (!native)
        return nullptr;
    // Flushing before choosing resyncs the field, so a focus change caused by the previous key has
    // shown or hidden it before this key is routed.
    native->Flush();
    if (QLineEdit* field = native->EditField(); field && field->isVisible())
        return field;
    return native->Client();
}

QPoint ToQPoint(core::Point p) {
    return QPoint(p.x, p.y);
}

} // namespace
} // namespace uilib::qt

namespace uilib {
using namespace qt;

bool TestDriver::Click(core::CWindowWnd& window, std::wstring_view name, bool right) {
    core::CPaintManagerUI* pm = window.GetPaintManager();
    if (!pm)
        return false;
    pm->LayoutIfNeeded();
    return Click(window, pm->FindControl(name), right);
}

bool TestDriver::Click(core::CWindowWnd& window, core::CControlUI* control, bool right) {
    if (core::CPaintManagerUI* pm = window.GetPaintManager())
        pm->LayoutIfNeeded();
    // A hidden control, or one whose rect is empty (never laid out, or zero-sized), cannot be hit;
    // false tells the caller nothing was sent.
    if (!control || !control->IsShown() || control->GetRect().IsEmpty())
        return false;
    const core::Rect& r = control->GetRect();
    // The centre uses integer division: a rect at x 10 with width 31 is clicked at x 25.
    ClickAt(window, {r.x + r.width / 2, r.y + r.height / 2}, right);
    return true;
}

void TestDriver::ClickAt(core::CWindowWnd& window, core::Point client, bool right) {
    QtNativeWindow* native = Native(window);
    if (!native || !native->Client())
        return;
    native->Flush();
    // The click is a press then a release on the client, so a press in the caption band that no
    // control wants starts a window move instead of reaching the core.
    QTest::mouseClick(native->Client(), right ? Qt::RightButton : Qt::LeftButton, {},
                      ToQPoint(client));
}

void TestDriver::MoveTo(core::CWindowWnd& window, core::Point client) {
    if (QtNativeWindow* native = Native(window); native && native->Client())
        QTest::mouseMove(native->Client(), ToQPoint(client));
}

bool TestDriver::Wheel(core::CWindowWnd& window, std::wstring_view name, int notches) {
    core::CPaintManagerUI* pm = window.GetPaintManager();
    QtNativeWindow* native = Native(window);
    core::CControlUI* control = pm ? pm->FindControl(name) : nullptr;
    if (!control || !native || !native->Client())
        return false;
    const core::Rect& r = control->GetRect();
    const QPointF at(r.x + r.width / 2, r.y + r.height / 2);
    // 120 per notch is one wheel step in Qt's angle delta; the y delta reaches the core's
    // MouseWheel unchanged. Unlike Click, no layout or flush happens here, so the rect is used as
    // it stands.
    QWheelEvent wheel(at, native->Client()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers synchronously to the client's wheelEvent.
    QCoreApplication::sendEvent(native->Client(), &wheel);
    return true;
}

void TestDriver::Type(core::CWindowWnd& window, std::wstring_view text) {
    const QString typed = ToQString(text);
    for (const QChar c : typed) {
        // The target is looked up again for each character, since a character can move focus and
        // show or hide the field.
        QWidget* target = KeyTarget(window);
        if (!target)
            return;
        // Letters and digits with their key, as the window's key handler sees them; anything
        // else as text alone.
        Qt::Key key = Qt::Key_unknown;
        // Only ASCII letters and digits get a key code: for those Qt's code equals the upper-case
        // character, so 'a' becomes Qt::Key_A.
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            key = static_cast<Qt::Key>(c.toUpper().unicode());
        else if (c == u' ')
            key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

void TestDriver::PressKey(core::CWindowWnd& window, uint32_t virtualKey, bool shift, bool control) {
    Qt::KeyboardModifiers modifiers;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    if (control)
        modifiers |= Qt::ControlModifier;
    if (QWidget* target = KeyTarget(window))
        QTest::keyClick(target, QtKey(virtualKey), modifiers);
}

void TestDriver::Paste(core::CWindowWnd& window, std::wstring_view text) {
    SetClipboardText(text);
    if (QWidget* target = KeyTarget(window))
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

bool TestDriver::SetCaret(core::CWindowWnd& window, std::wstring_view name, int start, int end) {
    core::CPaintManagerUI* pm = window.GetPaintManager();
    QtNativeWindow* native = Native(window);
    core::CControlUI* edit = pm ? pm->FindControl(name) : nullptr;
    if (!edit || !native || edit->GetClass() != L"Edit")
        return false;
    // The check below expects focus on the edit to have shown the native field by the time
    // SetFocus returns.
    edit->SetFocus();
    QLineEdit* field = native->EditField();
    if (!field || !field->isVisible())
        return false;
    // Equal ends place the caret; otherwise end - start characters are selected from start, so 2
    // and 5 select three.
    if (start == end)
        field->setCursorPosition(start);
    else
        field->setSelection(start, end - start);
    return true;
}

bool TestDriver::FieldShown(core::CWindowWnd& window) {
    QtNativeWindow* native = Native(window);
    return native && native->EditField() && native->EditField()->isVisible();
}

std::wstring TestDriver::FieldText(core::CWindowWnd& window) {
    return FieldShown(window) ? Native(window)->EditField()->text().toStdWString() : std::wstring();
}

int TestDriver::FieldCaret(core::CWindowWnd& window) {
    return FieldShown(window) ? Native(window)->EditField()->cursorPosition() : -1;
}

std::wstring TestDriver::Title(core::CWindowWnd& window) {
    QtNativeWindow* native = Native(window);
    return native && native->Widget() ? native->Widget()->windowTitle().toStdWString()
                                      : std::wstring();
}

bool TestDriver::IsMinimized(core::CWindowWnd& window) {
    QtNativeWindow* native = Native(window);
    return native && native->Widget() && native->Widget()->isMinimized();
}

void TestDriver::Pump(int ms) {
    // Core timers run first so what they invalidate is handled by the processEvents after them;
    // the last processEvents takes what arrived during the wait.
    core::WindowRegistry::RunTimers();
    QCoreApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    QCoreApplication::processEvents();
}

bool TestDriver::Grab(core::CWindowWnd& window, const std::string& pngPath) {
    QtNativeWindow* native = Native(window);
    return native && native->Grab(pngPath);
}

} // namespace uilib
