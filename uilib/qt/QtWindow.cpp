/*
 * Runs a core window on Qt: a top-level WindowWidget holds a ClientWidget where the core paints,
 * alongside an accessibility bridge and the window's fonts. The paint manager reports dirty areas
 * and focus changes through this observer. Each dirty change queues at most one Flush, which
 * repaints, keeps a native QLineEdit over the focused edit, and starts the GIF timer. Key presses
 * reach the core through Key, field edits go into the edit's model by FieldEdited, and
 * SyncEditField copies the model back, with syncing_ keeping the two from echoing each other.
 */
#include "uilib/qt/QtWindow.h"

#include "platform/Clock.h"
#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"
#include "uilib/core/GifAnim.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/Window.h"
#include "uilib/qt/QPainterCanvas.h"
#include "uilib/qt/QtImages.h"
#include "uilib/qt/QtKeys.h"
#include "uilib/qt/QtStrings.h"
#include "uilib/qt/QtWindowWidgets.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

namespace uilib::qt {
namespace {

// Waits between animation steps are bounded so that a fast test clock is followed closely.
constexpr int kLongestAnimationWaitMs = 50;

// The character a key press types (Enter: 13), 0 for none.
wchar_t Character(int key, const QString& text) {
    // Both Enter keys type 13. Any other key types the first UTF-16 unit of its text, or 0 when
    // there is none.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    return text.isEmpty() ? 0 : static_cast<wchar_t>(text.at(0).unicode());
}

// The native field's keys the core leaves to it (clipboard and select-all shortcuts).
class FieldKeys : public QObject {
public:
    FieldKeys(QtNativeWindow& native, QObject* parent) : QObject(parent), native_(native) {}
    // Returning Key's result swallows presses the core handled. The rest reach the field, which
    // keeps its own shortcuts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        return native_.Key(key->key(), key->text(), key->modifiers());
    }

private:
    QtNativeWindow& native_;
};

} // namespace

// Tool windows get Qt::Tool. A window with an owner becomes a Dialog unless it is a tool window,
// and a popup menu overrides both. The observer and the accessibility bridge are set up only when
// the window has a paint manager.
QtNativeWindow::QtNativeWindow(core::CWindowWnd& window, const core::NativeWindowOptions& options)
    : window_(window) {
    QtNativeWindow* owner = options.owner ? Of(*options.owner) : nullptr;
    QWidget* parent = owner ? owner->Widget() : nullptr;
    Qt::WindowFlags flags = options.toolWindow ? Qt::Tool : Qt::Window;
    if (parent && !options.toolWindow)
        flags = Qt::Dialog;
    if (options.popupMenu)
        flags = Qt::Popup;
    top_ = new WindowWidget(*this, parent, flags);
    top_->setObjectName(ToQString(options.className));
    top_->setWindowTitle(ToQString(options.title));
    client_ = new ClientWidget(*this, top_);
    top_->SetClient(client_);
    if (core::CPaintManagerUI* pm = Manager()) {
        pm->SetObserver(this);
        accessibility_ = std::make_unique<AccessibilityBridge>(client_, *pm);
    }
    animation_.setSingleShot(true);
    // Single shot, so each step's wait is chosen afresh by Animate().
    QObject::connect(&animation_, &QTimer::timeout, [this] { Animate(); });
}

// The bridge goes first, while the client widget still exists, and the observer is cleared so the
// manager stops calling back. Deleting the top widget also deletes the client and the field, which
// are its children.
QtNativeWindow::~QtNativeWindow() {
    accessibility_.reset();
    if (core::CPaintManagerUI* pm = Manager())
        pm->SetObserver(nullptr);
    delete top_.data();
}

QtNativeWindow* QtNativeWindow::Of(core::CWindowWnd& window) {
    return dynamic_cast<QtNativeWindow*>(window.GetNative());
}

core::CPaintManagerUI* QtNativeWindow::Manager() const {
    return window_.GetPaintManager();
}

QWidget* QtNativeWindow::Widget() const {
    return top_;
}

QWidget* QtNativeWindow::Client() const {
    return client_;
}

// Fonts are reloaded at every show, and Flush after show() paints whatever layout was already
// pending.
void QtNativeWindow::Show(bool show) {
    if (!top_)
        return;
    if (!show) {
        top_->hide();
        return;
    }
    if (const core::WindowInfo* info = window_.GetWindowInfo())
        fonts_.Set(info->fonts);
    top_->show();
    Flush();
}

bool QtNativeWindow::IsVisible() const {
    return top_ && top_->isVisible();
}

void QtNativeWindow::Minimize() {
    if (top_)
        top_->showMinimized();
}

void QtNativeWindow::SetClientSize(core::Size size) {
    if (top_)
        top_->SetClientSize(QSize(size.width, size.height));
}

// The window is shifted back by its shadow margin, so the client area, not the widget's outer
// edge, lands on the point.
void QtNativeWindow::MoveClientTo(core::Point screen) {
    if (top_)
        top_->move(screen.x - top_->ShadowMargin(), screen.y - top_->ShadowMargin());
}

core::Rect QtNativeWindow::ClientScreenRect() const {
    if (!client_)
        return {};
    const QPoint at = client_->mapToGlobal(QPoint(0, 0));
    return {at.x(), at.y(), client_->width(), client_->height()};
}

void QtNativeWindow::Center() {
    if (!top_)
        return;
    QRect area;
    // An owner not on screen yet (a question asked while the main window is being built) has no
    // place to centre on: the screen stands in, where the owner will be centred too.
    if (QWidget* parent = top_->parentWidget(); parent && parent->isVisible())
        area = parent->frameGeometry();
    else if (QScreen* screen = top_->screen() ? top_->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Aligns the widget's own centre with the area's centre. With no valid area the window is not
    // moved.
    if (area.isValid())
        top_->move(area.center() - top_->rect().center());
}

void QtNativeWindow::SetTitle(std::wstring_view title) {
    if (top_)
        top_->setWindowTitle(ToQString(title));
}

void QtNativeWindow::SetIcon(const std::string& bytes) {
    QPixmap pixmap;
    // The icon changes only when the bytes decode as a picture.
    if (top_ && pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                    static_cast<uint>(bytes.size())))
        top_->setWindowIcon(QIcon(pixmap));
}

void QtNativeWindow::SetLook(const core::WindowLook& look) {
    if (top_)
        top_->SetLook(look);
    if (const core::WindowInfo* info = window_.GetWindowInfo())
        fonts_.Set(info->fonts);
}

void QtNativeWindow::SetEnabled(bool enabled) {
    // Qt's modality already keeps input from the owner; this keeps the core's routing shut too.
    inputEnabled_ = enabled;
}

// A window with an owner blocks only its owner's window chain; an ownerless one blocks the whole
// application.
void QtNativeWindow::SetModal(bool modal) {
    if (!top_)
        return;
    if (!modal)
        top_->setWindowModality(Qt::NonModal);
    else
        top_->setWindowModality(top_->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
}

void QtNativeWindow::Invalidate(const core::Rect& rect) {
    if (client_)
        client_->update(ToQRect(rect));
}

void QtNativeWindow::SetCapture(bool capture) {
    if (!client_)
        return;
    if (capture)
        client_->grabMouse();
    else
        client_->releaseMouse();
}

// Any cursor other than Hand and IBeam restores the widget's default.
void QtNativeWindow::SetCursor(core::Cursor cursor) {
    if (!client_)
        return;
    switch (cursor) {
    case core::Cursor::Hand:
        client_->setCursor(Qt::PointingHandCursor);
        break;
    case core::Cursor::IBeam:
        client_->setCursor(Qt::IBeamCursor);
        break;
    default:
        client_->unsetCursor();
    }
}

void QtNativeWindow::Activate() {
    if (!top_)
        return;
    // Raising is skipped on the offscreen platform. Focus goes to the native field when it is
    // shown, so typing continues in it.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        top_->raise();
    top_->activateWindow();
    if (field_ && field_->isVisible())
        field_->setFocus(Qt::ActiveWindowFocusReason);
    else if (client_)
        client_->setFocus(Qt::ActiveWindowFocusReason);
}

// flushQueued_ allows only one pending Flush, however many changes arrive before it runs. Because
// the call is queued with client_ as its context, it is dropped if the client is destroyed first.
void QtNativeWindow::DirtyChanged() {
    if (flushQueued_ || !client_)
        return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        client_,
        [this] {
            flushQueued_ = false;
            Flush();
        },
        Qt::QueuedConnection);
}

// Focus on an edit brings the native field over it. Focus anywhere else, or on nothing, hides the
// field.
void QtNativeWindow::FocusChanged(core::CControlUI* focus) {
    if (auto* edit = dynamic_cast<core::CEditUI*>(focus))
        ShowEditField(edit);
    else
        HideEditField();
}

void QtNativeWindow::Flush() {
    core::CPaintManagerUI* pm = Manager();
    if (!pm || !client_)
        return;
    const core::Rect dirty = pm->TakeDirty(); // arranges first
    if (!dirty.IsEmpty())
        client_->update(ToQRect(dirty));
    SyncEditField();
    // Animations the decoder has not seen yet get their frames; playing ones get the clock.
    bool playing = false;
    core::ForEachGif(pm->GetRoot(), [&](core::CGifAnimUI& gif) {
        // Frames are fetched only for a GIF that has none yet and has a background image. A
        // picture with one frame sets nothing, so it is looked up again, from the cache, on later
        // flushes.
        if (gif.GetFrameCount() == 0 && gif.GetBkImage().size() > 0) {
            core::ImageString image;
            image.Set(gif.GetBkImage());
            if (image.Parsed()) {
                const QtImages::Animation& frames = QtImages::Shared().Frames(image.Parsed()->file);
                if (frames.frames.size() > 1)
                    gif.SetFrames(frames.delaysMs);
            }
        }
        playing = playing || gif.IsPlaying();
    });
    // Started only when idle, and lastAdvanceMs_ is reset so the first step measures from now.
    if (playing && !animation_.isActive()) {
        lastAdvanceMs_ = platform::NowMs();
        animation_.start(core::CGifAnimUI::kShortestDelayMs);
    }
}

void QtNativeWindow::Animate() {
    core::CPaintManagerUI* pm = Manager();
    if (!pm)
        return;
    const uint64_t now = platform::NowMs();
    // Elapsed time is capped at 2^30 ms so the narrowing to int cannot overflow.
    const int elapsed = static_cast<int>(std::min<uint64_t>(now - lastAdvanceMs_, 1u << 30));
    lastAdvanceMs_ = now;
    const int next = core::AdvanceGifs(pm->GetRoot(), elapsed);
    // A negative result means nothing is playing, so the timer is not restarted. Otherwise the
    // wait is clamped, so 0 becomes 1 and 120 becomes 50.
    if (next >= 0)
        animation_.start(std::clamp(next, 1, kLongestAnimationWaitMs));
}

// The field is created once and reused for every edit. Its signal connections use the field as
// their context, and the key filter is the field's child, so both go away with it.
void QtNativeWindow::ShowEditField(core::CEditUI* edit) {
    if (!client_ || !edit)
        return;
    if (!field_) {
        field_ = new QLineEdit(client_);
        field_->setFrame(false);
        field_->setAttribute(Qt::WA_MacShowFocusRect, false);
        field_->installEventFilter(new FieldKeys(*this, field_));
        QObject::connect(field_, &QLineEdit::textEdited, field_, [this] { FieldEdited(); });
        QObject::connect(field_, &QLineEdit::cursorPositionChanged, field_,
                         [this] { FieldEdited(); });
        QObject::connect(field_, &QLineEdit::selectionChanged, field_, [this] { FieldEdited(); });
    }
    fieldEdit_ = edit;
    SyncEditField();
    field_->show();
    field_->setFocus(Qt::OtherFocusReason);
    client_->update();
}

void QtNativeWindow::StyleEditField() {
    // Again at every sync: the program changes colours and modes while the field is shown.
    core::CEditUI* edit = fieldEdit_;
    const core::EditModel& model = edit->Model();
    field_->setEchoMode(model.IsPassword() ? QLineEdit::Password : QLineEdit::Normal);
    // 32767 is used when the model sets no limit, that is when MaxChars is 0 or less.
    field_->setMaxLength(model.MaxChars() > 0 ? model.MaxChars() : 32767);
    field_->setReadOnly(model.IsReadOnly());
    field_->setPlaceholderText(ToQString(edit->GetTipValue()));
    // The word-wrap bit is dropped before converting the text flags to a Qt alignment.
    field_->setAlignment(Qt::Alignment(TextFlagsToQt(edit->GetTextStyle() & ~core::kWordWrap)));
    QPalette palette = field_->palette();
    const QColor text = ToQColor(
        (edit->IsEnabled() ? edit->GetTextColor() : edit->GetDisabledTextColor()) | 0xFF000000u);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, ToQColor(edit->GetTipValueColor()));
    // A native background colour of 0 leaves the field transparent, without filling its
    // background.
    const QColor base = edit->GetNativeEditBkColor() ? ToQColor(edit->GetNativeEditBkColor())
                                                     : QColor(Qt::transparent);
    palette.setColor(QPalette::Base, base);
    field_->setPalette(palette);
    field_->setAutoFillBackground(edit->GetNativeEditBkColor() != 0);
    field_->setFont(fonts_.Get(edit->GetFont()));
}

// A field whose edit has lost focus is hidden instead of synced. syncing_ is raised while the text
// and selection are set, so the field's own signals do not feed back into FieldEdited.
void QtNativeWindow::SyncEditField() {
    if (!field_ || !fieldEdit_)
        return;
    core::CPaintManagerUI* pm = Manager();
    if (!pm || pm->GetFocus() != fieldEdit_) {
        HideEditField();
        return;
    }
    const core::EditModel& model = fieldEdit_->Model();
    const core::Rect box = fieldEdit_->GetRect().Deflated(fieldEdit_->GetTextPadding());
    syncing_ = true;
    StyleEditField();
    field_->setGeometry(ToQRect(box));
    const QString text = QString::fromStdWString(model.Text());
    // Only a real change is written, so an unchanged text does not disturb the field's caret.
    if (field_->text() != text)
        field_->setText(text);
    const bool sameSelection =
        model.HasSelection()
            ? field_->hasSelectedText() && field_->selectionStart() == model.SelStart() &&
                  field_->selectionEnd() == model.SelEnd()
            : !field_->hasSelectedText() && field_->cursorPosition() == model.Caret();
    if (!sameSelection) {
        // A negative length anchors at the end. With SelStart 2, SelEnd 5 and the caret at 2, the
        // call is setSelection(5, -3).
        if (model.HasSelection()) {
            // The caret at the end the model keeps it.
            if (model.Caret() == model.SelStart())
                field_->setSelection(model.SelEnd(), model.SelStart() - model.SelEnd());
            else
                field_->setSelection(model.SelStart(), model.SelEnd() - model.SelStart());
        } else {
            field_->setCursorPosition(model.Caret());
        }
    }
    syncing_ = false;
}

// fieldEdit_ is cleared even when the field is already hidden. Focus goes back to the client only
// if the field held it.
void QtNativeWindow::HideEditField() {
    core::CEditUI* had = fieldEdit_;
    fieldEdit_ = nullptr;
    if (!field_ || field_->isHidden())
        return;
    const bool hadFocus = field_->hasFocus();
    field_->hide();
    if (hadFocus && client_)
        client_->setFocus(Qt::OtherFocusReason);
    if (had && client_)
        client_->update();
}

void QtNativeWindow::FieldEdited() {
    if (syncing_ || !field_ || !fieldEdit_)
        return;
    // The second value passed on is always the caret. With a selection from 2 to 5 and the caret
    // at 2, the model gets start 5 and end 2, and without a selection both equal the caret.
    int start = field_->cursorPosition(), end = start;
    if (field_->hasSelectedText()) {
        start = field_->selectionStart();
        end = field_->selectionEnd();
        if (field_->cursorPosition() == start)
            std::swap(start, end); // the caret stays where the field has it
    }
    core::CEditUI* edit = fieldEdit_;
    edit->SetFromInput(field_->text().toStdWString(), start, end);
    // The model may have refused part of it (the limit): the field shows what it kept.
    if (fieldEdit_ == edit)
        SyncEditField();
}

// A press is tried first as a virtual key through KeyDown, then as a typed character through Char.
// Presses are ignored while input is disabled. The result is true when the core used the press or
// the window ended during the call.
bool QtNativeWindow::Key(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers) {
    core::CPaintManagerUI* pm = Manager();
    if (!pm || !inputEnabled_)
        return false;
    const bool shift = modifiers & Qt::ShiftModifier;
    const uint32_t vk = VirtualKey(qtKey);
    // The window may end inside: keep nothing of it across the calls but the handle.
    const platform::WindowHandle handle = window_.GetHWND();
    if (vk && pm->KeyDown(vk, shift)) {
        if (core::CWindowWnd::FromHandle(handle))
            SyncEditField();
        return true;
    }
    if (!core::CWindowWnd::FromHandle(handle))
        return true;
    // Shortcuts with Ctrl type control characters: the window sees them, the edit leaves them
    // to the native field (paste, copy, select all).
    wchar_t ch = Character(qtKey, text);
    // Ctrl+C, for example, becomes character 3.
    if ((modifiers & Qt::ControlModifier) && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        ch = static_cast<wchar_t>(qtKey - Qt::Key_A + 1); // as Windows types Ctrl+letter
    if (ch && pm->Char(ch)) {
        if (core::CWindowWnd::FromHandle(handle))
            SyncEditField();
        return true;
    }
    // An unused press returns false, so the native field may still take it, unless the window has
    // ended.
    return !core::CWindowWnd::FromHandle(handle);
}

// Flushes first so pending repaints and the field's state appear in the image. Returns false
// without a widget or when the PNG cannot be saved.
bool QtNativeWindow::Grab(const std::string& pngPath) {
    if (!top_)
        return false;
    Flush();
    return top_->grab().save(QString::fromStdString(pngPath), "PNG");
}

} // namespace uilib::qt
