#pragma once
// The widgets of a Qt native window. Internal to the surface.
#include "uilib/core/Surface.h"

#include <QWidget>

namespace uilib::qt {

class QtNativeWindow;

// The top-level widget: frameless, with the shadow margin and the rounded rim around the
// client widget; presses in the caption band drag it; the system's close asks the core.
class WindowWidget : public QWidget {
public:
    WindowWidget(QtNativeWindow& native, QWidget* parent, Qt::WindowFlags flags);

    QWidget* Client() const { return client_; }
    void SetClient(QWidget* client) { client_ = client; }
    void SetLook(const core::WindowLook& look);
    const core::WindowLook& Look() const { return look_; }
    int ShadowMargin() const { return margin_; }
    void SetClientSize(const QSize& size);
    // Starts the system's move of the window (a press in the caption band).
    void StartMove();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QtNativeWindow& native_;
    QWidget* client_ = nullptr;
    core::WindowLook look_;
    int margin_ = 0;
    bool composited_ = true;
};

// The client area: paints the core's controls and feeds it input.
class ClientWidget : public QWidget {
public:
    ClientWidget(QtNativeWindow& native, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QtNativeWindow& native_;
};

} // namespace uilib::qt
