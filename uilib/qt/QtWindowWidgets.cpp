#include "uilib/qt/QtWindowWidgets.h"

#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"
#include "uilib/core/Text.h"
#include "uilib/core/Window.h"
#include "uilib/qt/QPainterCanvas.h"
#include "uilib/qt/QtImages.h"
#include "uilib/qt/QtWindow.h"
#include "uilib/qt/TextLinks.h"
#include "uilib/qt/WindowSystem.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWindow>

namespace uilib::qt {
namespace {

constexpr int kShadowMargin = 12;

core::Point ToPoint(const QPointF& p) {
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}

core::MouseButton ToButton(Qt::MouseButton button) {
    return button == Qt::RightButton ? core::MouseButton::Right : core::MouseButton::Left;
}

} // namespace

WindowWidget::WindowWidget(QtNativeWindow& native, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint), native_(native) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void WindowWidget::SetLook(const core::WindowLook& look) {
    look_ = look;
    // Where nothing blends translucent windows with the desktop, their transparent parts draw
    // black: no shadow there, and the round corners are cut by a mask instead.
    composited_ = WindowSystemComposites();
    const QSize client = client_ ? client_->size() : QSize();
    margin_ = 0;
    if (composited_ && (look_.shadow || look_.roundCorner > 1)) {
        setAttribute(Qt::WA_TranslucentBackground);
        margin_ = look_.shadow ? kShadowMargin : 0;
    }
    if (client.isValid())
        SetClientSize(client);
}

void WindowWidget::SetClientSize(const QSize& size) {
    resize(size.width() + 2 * margin_, size.height() + 2 * margin_);
}

void WindowWidget::StartMove() {
    if (windowHandle())
        windowHandle()->startSystemMove();
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    if (!client_)
        return;
    client_->setGeometry(rect().adjusted(margin_, margin_, -margin_, -margin_));
    if (look_.roundCorner > 1) {
        QPainterPath path;
        path.addRoundedRect(QRectF(client_->rect()), look_.roundCorner, look_.roundCorner);
        const QRegion rounded(path.toFillPolygon().toPolygon());
        client_->setMask(rounded);
        if (!composited_)
            setMask(rounded.translated(client_->pos()));
    } else {
        client_->clearMask();
    }
}

void WindowWidget::paintEvent(QPaintEvent*) {
    if (!client_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(client_->geometry());
    const qreal radius = look_.roundCorner;
    // The client covers all but its rounded corners: only the band around them is painted here,
    // which keeps a window's every repaint from filling its whole area a dozen times.
    const int inner = static_cast<int>(radius) + 1;
    painter.setClipRegion(QRegion(rect()) -
                          QRegion(client_->geometry().adjusted(inner, inner, -inner, -inner)));
    if (margin_ > 0) {
        // A soft shadow: rings of falling opacity, a little lower than the window.
        painter.setPen(Qt::NoPen);
        for (int i = margin_; i > 0; --i) {
            const qreal t = qreal(margin_ - i + 1) / margin_;
            painter.setBrush(QColor(0, 0, 0, int(22 * t * t)));
            painter.drawRoundedRect(body.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
        }
    }
    painter.setPen(Qt::NoPen);
    // Under the content's hard-edged mask, so its anti-aliased rim takes the content's colour
    // (the root container's, which follows the display mode) rather than the layout's default.
    core::Argb rim = look_.bkColor ? look_.bkColor : 0xFFFFFFFFu;
    if (core::CPaintManagerUI* pm = native_.Manager();
        pm && pm->GetRoot() && pm->GetRoot()->GetBkColor())
        rim = pm->GetRoot()->GetBkColor();
    painter.setBrush(ToQColor(rim));
    painter.drawRoundedRect(body, radius, radius);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // Closing from the system (or a click outside a menu) ends the window the library's way.
    event->ignore();
    native_.Window().SystemClose();
}

ClientWidget::ClientWidget(QtNativeWindow& native, QWidget* parent)
    : QWidget(parent), native_(native) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

bool ClientWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab too: the core's focus chain, not Qt's. Keys the native field left come up here
        // after the core saw them already.
        if (QWidget* field = native_.EditField(); field && field->isVisible())
            return true;
        auto* key = static_cast<QKeyEvent*>(event);
        native_.Key(key->key(), key->text(), key->modifiers());
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        core::CPaintManagerUI* pm = native_.Manager();
        const std::wstring tip = pm ? pm->ToolTipAt(ToPoint(help->pos())) : std::wstring();
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdWString(tip), this);
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    core::CPaintManagerUI* pm = native_.Manager();
    if (!pm)
        return;
    QPainter painter(this);
    QPainterCanvas canvas(painter, QtImages::Shared(), native_.Fonts());
    if (core::CEditUI* edit = native_.FieldEdit())
        canvas.SetHiddenTextRect(edit->GetRect().Deflated(edit->GetTextPadding()));
    const QRect r = event->rect();
    const core::Rect area{r.x(), r.y(), r.width(), r.height()};
    // What the core still marks dirty is painted now where this pass covers it (a show's first
    // pass covers all): only the rest asks for another pass.
    if (const core::Rect pending = pm->TakeDirty();
        !pending.IsEmpty() && pending.Intersected(area) != pending)
        update(ToQRect(pending));
    pm->Paint(canvas, QtImages::Shared(), area);
}

void ClientWidget::resizeEvent(QResizeEvent*) {
    if (core::CPaintManagerUI* pm = native_.Manager())
        pm->SetClientSize({width(), height()});
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    core::CPaintManagerUI* pm = native_.Manager();
    if (!pm || !native_.InputEnabled())
        return;
    const core::Point at = ToPoint(event->position());
    // A press no control wants, inside the caption band, drags the window.
    const core::WindowInfo* info = native_.Window().GetWindowInfo();
    if (event->button() == Qt::LeftButton && info && at.y < info->caption) {
        bool wanted = false;
        for (core::CControlUI* c = pm->FindControl(at); c && !wanted; c = c->GetParent())
            wanted = c->WantsMouse() || c->IsFocusable() || c->GetClass() == L"Button" ||
                     c->GetClass() == L"Option";
        if (!wanted) {
            if (auto* top = dynamic_cast<WindowWidget*>(window()))
                top->StartMove();
            return;
        }
    }
    pm->MouseDown(at, ToButton(event->button()));
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
    core::CPaintManagerUI* pm = native_.Manager();
    if (!pm || !native_.InputEnabled())
        return;
    const core::Point at = ToPoint(event->position());
    const platform::WindowHandle handle = native_.Window().GetHWND();
    pm->MouseUp(at, ToButton(event->button()));
    if (!core::CWindowWnd::FromHandle(handle) || event->button() != Qt::LeftButton)
        return;
    for (core::CControlUI* c = pm->FindControl(at); c; c = c->GetParent()) {
        if (auto* text = dynamic_cast<core::CTextUI*>(c); text && text->GetLinkCount() > 0) {
            const int link = LinkAt(*text, at, native_.Fonts().Get(text->GetFont()));
            if (link >= 0)
                text->ClickLink(link);
            break;
        }
    }
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
    core::CPaintManagerUI* pm = native_.Manager();
    if (!pm || !native_.InputEnabled())
        return;
    const core::Point at = ToPoint(event->position());
    pm->MouseMove(at);
    native_.SetCursor(pm->CursorAt(at));
}

void ClientWidget::wheelEvent(QWheelEvent* event) {
    core::CPaintManagerUI* pm = native_.Manager();
    if (pm && native_.InputEnabled())
        pm->MouseWheel(ToPoint(event->position()), event->angleDelta().y());
}

void ClientWidget::leaveEvent(QEvent*) {
    if (core::CPaintManagerUI* pm = native_.Manager())
        pm->MouseLeave();
}

} // namespace uilib::qt
