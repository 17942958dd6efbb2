/*
 * Builds the control tree for a layout. pugixml parses the UTF-8 text, then Builder walks the
 * elements depth first: it makes each control through the window's ControlMaker or the library's
 * factory, sets its attributes in the order written, then adds its element children. A Window root
 * is read for the window's values and its Font entries. Unknown elements and children of
 * non-containers become warnings with line numbers. A parse error, a missing element or control,
 * or too deep nesting becomes the error, and the root then stays null.
 */
#include "uilib/core/LayoutBuilder.h"

#include "platform/TextCodec.h"
#include "uilib/core/Container.h"
#include "uilib/core/ControlFactory.h"
#include "uilib/core/LayoutValues.h"
#include "uilib/core/SkinArchive.h"

#include <algorithm>
#include <pugixml.hpp>

namespace uilib::core {

namespace {

// Byte offsets (what pugixml reports) as line numbers of the file.
class LineIndex {
public:
    // Records the byte offset of every '\n'; for example "a\nb\nc" gives breaks 1 and 3.
    explicit LineIndex(std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                breaks_.push_back(i);
    }
    size_t LineOf(ptrdiff_t offset) const {
        if (offset < 0)
            return 0; // unknown
        return 1 + static_cast<size_t>(std::lower_bound(breaks_.begin(), breaks_.end(),
                                                        static_cast<size_t>(offset)) -
                                       breaks_.begin());
    }

private:
    std::vector<size_t> breaks_;
};

struct Builder {
    std::string_view file;
    ControlMaker* maker;
    const LineIndex& lines;
    LayoutResult& result;
    int depth = 0; // of the control being read; the top control is at 1
    // Set once the depth limit is hit; every level then returns null at once, so no part of the
    // tree is kept.
    bool failed = false;

    std::string Where(const pugi::xml_node& node) const {
        return std::string(file) + " line " + std::to_string(lines.LineOf(node.offset_debug()));
    }

    std::unique_ptr<CControlUI> Make(std::string_view className) {
        // The window's maker is asked first and a null answer falls back to the library's factory,
        // so a maker handles only the names it wants.
        if (maker)
            if (auto made = maker->CreateControl(className))
                return made;
        return CreateControl(className);
    }

    std::unique_ptr<CControlUI> Control(const pugi::xml_node& node) {
        // Checked before entering a level, with the top control at depth 1, so at most
        // kMaxLayoutDepth levels are built.
        if (depth == LayoutBuilder::kMaxLayoutDepth) {
            result.error = Where(node) + ": controls nested deeper than " +
                           std::to_string(LayoutBuilder::kMaxLayoutDepth) + " levels";
            failed = true;
            return nullptr;
        }
        ++depth;
        auto control = ControlAndChildren(node);
        --depth;
        return control;
    }

    std::unique_ptr<CControlUI> ControlAndChildren(const pugi::xml_node& node) {
        auto control = Make(node.name());
        // An unknown element is skipped together with its whole subtree.
        if (!control) {
            result.warnings.push_back(Where(node) + ": unknown element " + node.name());
            return nullptr;
        }
        // All attributes are set before any child is added.
        for (const pugi::xml_attribute& a : node.attributes())
            control->SetAttribute(a.name(), a.value());
        auto* container = dynamic_cast<CContainerUI*>(control.get());
        // Text, comments and other non-element nodes are ignored.
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            auto made = Control(child);
            // After a depth failure, the partly built control is dropped at every level on the way
            // up.
            if (failed)
                return nullptr;
            if (!made)
                continue;
            if (container)
                container->Add(std::move(made));
            else
                result.warnings.push_back(Where(child) + ": " + node.name() + " holds no children");
        }
        return control;
    }

    void Font(const pugi::xml_node& node) {
        FontInfo font;
        // A missing or malformed id or size becomes 0, and a negative size is raised to 0. Only
        // "true", in any case, sets bold or italic.
        font.id = ParseInt(node.attribute("id").value()).value_or(0);
        font.name = platform::Utf8ToWide(node.attribute("name").value());
        font.size = std::max(0, ParseInt(node.attribute("size").value()).value_or(0));
        font.bold = ParseBool(node.attribute("bold").value());
        font.italic = ParseBool(node.attribute("italic").value());
        result.window.fonts.push_back(std::move(font));
    }

    std::unique_ptr<CControlUI> Window(const pugi::xml_node& node) {
        WindowInfo& w = result.window;
        w.size = ParseSize(node.attribute("size").value()).value_or(Size{});
        w.caption = std::max(0, ParseInt(node.attribute("caption").value()).value_or(0));
        w.roundCorner = std::max(0, ParseInt(node.attribute("roundcorner").value()).value_or(0));
        w.shadow = ParseBool(node.attribute("shadow").value());
        // Missing or malformed window values become zero: no size, no caption band, square corners
        // and background colour 0.
        w.bkColor = ParseColor(node.attribute("bkcolor").value()).value_or(0);
        std::unique_ptr<CControlUI> content;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            // Font entries may stand anywhere among the window's children, and they are not
            // controls.
            if (std::string_view(child.name()) == "Font") {
                Font(child);
                continue;
            }
            auto made = Control(child);
            if (failed)
                return nullptr;
            if (!made)
                continue;
            if (!content) {
                content = std::move(made);
                continue;
            }
            // More than one top control: hold them in one container.
            if (!dynamic_cast<CContainerUI*>(content.get()) || content->GetPos()) {
                auto wrapper = std::make_unique<CContainerUI>();
                wrapper->Add(std::move(content));
                content = std::move(wrapper);
            }
            static_cast<CContainerUI*>(content.get())->Add(std::move(made));
        }
        return content;
    }
};

} // namespace

LayoutResult LayoutBuilder::FromXml(std::string_view xml, std::string_view fileName,
                                    ControlMaker* maker) {
    LayoutResult result;
    const LineIndex lines(xml);
    pugi::xml_document doc;
    // UTF-8 as written (no conversion), so that offsets are those of the file.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        // parsed.offset is the byte where parsing stopped, turned into a line just as element
        // offsets are.
        result.error = std::string(fileName) + " line " +
                       std::to_string(lines.LineOf(parsed.offset)) + ": " + parsed.description();
        return result;
    }
    const pugi::xml_node top = doc.document_element();
    if (!top) {
        result.error = std::string(fileName) + ": no element";
        return result;
    }
    Builder builder{fileName, maker, lines, result};
    // Only the exact name "Window", case included, takes the window path; any other root is read
    // as one control.
    result.isWindow = std::string_view(top.name()) == "Window";
    auto root = result.isWindow ? builder.Window(top) : builder.Control(top);
    // A Window holding only Fonts, or a root element no factory knows, ends here as "no control";
    // a depth failure keeps its own error.
    if (!builder.failed && !root && result.error.empty())
        result.error = std::string(fileName) + ": no control";
    // After a depth failure the result carries only the error and the warnings gathered so far.
    if (!builder.failed)
        result.root = std::move(root);
    return result;
}

LayoutResult LayoutBuilder::FromSkin(SkinArchive& skin, std::string_view fileName,
                                     ControlMaker* maker) {
    // A failed read passes the archive's error through; fileName serves both for the lookup and in
    // messages.
    const SkinEntry entry = skin.Read(fileName);
    if (!entry) {
        LayoutResult result;
        result.error = entry.error;
        return result;
    }
    return FromXml(*entry.bytes, fileName, maker);
}

} // namespace uilib::core
