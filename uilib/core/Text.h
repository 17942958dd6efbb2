#pragma once
// Text that may wrap (multiline, on by default) and may hold links in its markup (showhtml).
// A click on a link raises "link" with the link's index as wParam; the surface, which lays the
// text out, finds the link under the mouse and calls ClickLink.
#include "uilib/core/Label.h"
#include "uilib/core/TextMarkup.h"

namespace uilib::core {

class CTextUI : public CLabelUI {
public:
    CTextUI();
    std::wstring GetClass() const override { return L"Text"; }

    void SetText(std::wstring_view text) override;
    bool WantsMouse() const override { return GetLinkCount() > 0; }
    void SetAttribute(std::string_view name, std::string_view value) override;
    bool IsShowHtml() const { return html_; }
    // The runs to lay out (one plain run without showhtml).
    const MarkupText& GetMarkup() const { return markup_; }
    int GetLinkCount() const { return static_cast<int>(markup_.links.size()); }
    // The target of the link at that index ("" when there is none).
    std::wstring GetLinkContent(int index) const;
    bool ClickLink(int index);

protected:
    void PaintText(PaintContext& context) override;

private:
    void Reparse();

    bool html_ = false;
    MarkupText markup_;
};

} // namespace uilib::core
