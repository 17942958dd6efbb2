#pragma once
// The skin's pictures decoded by Qt when first painted or measured: still images (the "@2x"
// twin on a high-DPI screen, which reports the plain image's size) and animation frames with
// their delays. Shared by every window; UI thread only.
#include "uilib/core/Canvas.h"

#include <QImage>
#include <map>
#include <string>
#include <vector>

namespace uilib::qt {

class QtImages : public core::ImageSource {
public:
    static QtImages& Shared();

    // The device pixel ratio images are picked for (the primary screen's unless set).
    void SetPixelRatio(qreal ratio);
    qreal PixelRatio() const;

    std::optional<core::Size> ImageSize(const std::string& file) override;
    // The decoded image for painting (its pixel size may be twice the logical one); null when
    // missing or undecodable.
    const QImage* Image(const std::string& file);

    struct Animation {
        std::vector<QImage> frames;
        std::vector<int> delaysMs;
    };
    // The frames of an animated picture; empty when it is not one.
    const Animation& Frames(const std::string& file);

    void Clear();

private:
    struct Entry {
        QImage image; // null: missing or undecodable
        core::Size logical;
    };
    const Entry& Load(const std::string& file);

    std::map<std::string, Entry, std::less<>> images_;
    std::map<std::string, Animation, std::less<>> animations_;
    qreal ratio_ = 0;
};

} // namespace uilib::qt
