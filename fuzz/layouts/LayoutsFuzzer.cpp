// Layout files of the skin, built by the layout builder and painted once through a recording
// canvas over a small table of images, as the program's skin has them. The input is the XML.
// Properties: a malformed layout gives no control; a built one is a tree no deeper than the
// builder's limit, in which every named control is found by its name, never holding more
// controls than the file has elements; painting takes image parts from inside their images
// and leaves no clip open.
#include "FuzzInput.h"
#include "uilib/core/Container.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/PaintManager.h"
#include "uilib/core/RecordingCanvas.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace uilib::core;

namespace {

// Every control of the tree, depth first, and the depth of the deepest (the root at 1).
int Collect(CControlUI* control, std::vector<CControlUI*>& all) {
    all.push_back(control);
    int depth = 0;
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            depth = std::max(depth, Collect(container->GetItemAt(i), all));
    return depth + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    LayoutResult layout = LayoutBuilder::FromXml(xml, "fuzz.xml");
    if (!layout.root)
        return 0;
    CControlUI* root = layout.root.get();
    std::vector<CControlUI*> all;
    FUZZ_CHECK(Collect(root, all) <= LayoutBuilder::kMaxLayoutDepth);
    FUZZ_CHECK(all.size() <= size_t(std::count(xml.begin(), xml.end(), '<')));
    for (CControlUI* control : all) {
        const std::wstring& name = control->GetName();
        if (name.empty())
            continue;
        CControlUI* found = root->FindSubControl(name);
        FUZZ_CHECK(found && found->GetName() == name);
    }
    if (all.size() > 64)
        return 0;
    CPaintManagerUI manager;
    manager.AttachRoot(std::move(layout.root));
    manager.SetClientSize({48, 48});
    FixedImageSource images;
    images.sizes = {{"a.png", {6, 6}}, {"b.png", {3, 3}}};
    RecordingCanvas canvas({0, 0, 48, 48});
    manager.Paint(canvas, images, {0, 0, 48, 48});
    FUZZ_CHECK(canvas.OpenClips() == 0);
    for (const RecordingCanvas::Op& op : canvas.ops) {
        if (op.kind != RecordingCanvas::Kind::Image)
            continue;
        const auto it = images.sizes.find(op.file);
        FUZZ_CHECK(it != images.sizes.end());
        const Rect whole{0, 0, it->second.width, it->second.height};
        FUZZ_CHECK(op.source.Intersected(whole) == op.source);
    }
    return 0;
}
