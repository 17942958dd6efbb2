/*
 * Turns a skin layout XML into a tree of controls using a streaming reader. Create checks that the
 * skin has the file, and CreateFromXml reads its first element. A Window element copies its
 * attributes into the manager, registers its Font children and collects the top controls; any
 * other element is read as a single control. Builder recurses through Control and
 * ControlAndChildren with a depth bound. Any XML error, including the depth error it raises
 * itself, deletes the partial tree and yields nullptr. The caller's callback gets the first chance
 * to make each element, and the built-in name table comes after it.
 */
#include "uilib/CDialogBuilder.h"

#include "uilib/CButtonUI.h"
#include "uilib/CContainerUI.h"
#include "uilib/CEditUI.h"
#include "uilib/CGifAnimUI.h"
#include "uilib/CListUI.h"
#include "uilib/COptionUI.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/CProgressUI.h"
#include "uilib/CTabLayoutUI.h"
#include "uilib/CTextUI.h"
#include "uilib/LayoutValues.h"

#include <QDebug>
#include <QXmlStreamReader>
#include <memory>

namespace {

// Holds references into one CreateFromXml call and lives only for that call.
struct Builder {
    QXmlStreamReader& xml;
    const QString& file;
    IDialogBuilderCallback* callback;
    CPaintManagerUI* manager;
    int depth = 0; // of the control being read; the top control is at 1

    // The callback goes first, so the program can supply its own element names or replace built-in
    // ones.
    CControlUI* Make(const QString& className) {
        if (callback)
            if (CControlUI* made = callback->CreateControl(className.toStdWString()))
                return made;
        return CDialogBuilder::CreateControl(className);
    }

    // Reads the current element (a control) and its children.
    CControlUI* Control() {
        // The check comes before the increment. With a limit of N, controls at levels 1 to N are
        // read and an element at level N+1 raises the error.
        if (depth == CDialogBuilder::kMaxLayoutDepth) {
            // The error ends every enclosing loop; CreateFromXml reports it and frees the rest.
            xml.raiseError(QStringLiteral("controls nested deeper than %1 levels")
                               .arg(CDialogBuilder::kMaxLayoutDepth));
            return nullptr;
        }
        ++depth;
        CControlUI* control = ControlAndChildren();
        --depth;
        return control;
    }

    CControlUI* ControlAndChildren() {
        const QString className = xml.name().toString();
        // The unique_ptr frees the control if reading stops early; ownership passes to the caller
        // only at the final release.
        std::unique_ptr<CControlUI> control(Make(className));
        // An unknown element is skipped along with all of its children.
        if (!control) {
            qWarning().noquote() << file << "line" << xml.lineNumber() << ": unknown element"
                                 << className;
            xml.skipCurrentElement();
            return nullptr;
        }
        for (const QXmlStreamAttribute& a : xml.attributes())
            control->SetAttribute(a.name().toString(), a.value().toString());
        auto* container = dynamic_cast<CContainerUI*>(control.get());
        // After a reader error this returns false, which ends the loop without reading further.
        while (xml.readNextStartElement()) {
            CControlUI* child = Control();
            if (!child)
                continue;
            if (container)
                container->Add(child);
            else
                delete child; // only containers hold children
        }
        return control.release();
    }

    // The Font element registers a font in the manager under its id; without a manager its
    // attributes are ignored. Either way the element is skipped so the reader moves past it.
    void Font() {
        const auto a = xml.attributes();
        if (manager) {
            manager->AddFont(a.value(QLatin1String("id")).toInt(),
                             CPaintManagerUI::MakeFont(
                                 a.value(QLatin1String("name")).toString(),
                                 a.value(QLatin1String("size")).toInt(),
                                 uilib::ParseBool(a.value(QLatin1String("bold")).toString()),
                                 uilib::ParseBool(a.value(QLatin1String("italic")).toString())));
        }
        xml.skipCurrentElement();
    }

    CControlUI* Window() {
        if (manager) {
            const auto a = xml.attributes();
            // The size "w,h" is read as the rectangle "0,0,w,h": for example, size="400,300" gives
            // 400x300. A size that does not parse leaves initSize unchanged.
            if (auto size = uilib::ParseRect(QStringLiteral("0,0,") +
                                             a.value(QLatin1String("size")).toString()))
                manager->initSize = size->size();
            manager->caption = a.value(QLatin1String("caption")).toInt();
            manager->roundCorner = a.value(QLatin1String("roundcorner")).toInt();
            manager->shadow = uilib::ParseBool(a.value(QLatin1String("shadow")).toString());
            manager->bkColor =
                uilib::ParseColor(a.value(QLatin1String("bkcolor")).toString()).value_or(0);
        }
        CControlUI* content = nullptr;
        // Font elements may appear anywhere among the window's children, and every other element
        // is read as a control.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("Font")) {
                Font();
                continue;
            }
            CControlUI* child = Control();
            if (!child)
                continue;
            if (!content) {
                content = child;
                continue;
            }
            // More than one top control: hold them in one container.
            if (!dynamic_cast<CContainerUI*>(content) || content->HasPos()) {
                auto* wrapper = new CContainerUI;
                wrapper->Add(content);
                content = wrapper;
            }
            static_cast<CContainerUI*>(content)->Add(child);
        }
        return content;
    }
};

} // namespace

// A layout that is missing from the skin is reported and gives nullptr.
CControlUI* CDialogBuilder::Create(std::wstring_view file, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager) {
    const QString name = QString::fromStdWString(std::wstring(file));
    if (!CPaintManagerUI::Skin().Contains(name)) {
        qWarning().noquote() << "skin: no layout" << name;
        return nullptr;
    }
    return CreateFromXml(CPaintManagerUI::Skin().Read(name), name, callback, manager);
}

// Text that is empty or has no start element gives nullptr before anything is built. On success,
// the returned root belongs to the caller.
CControlUI* CDialogBuilder::CreateFromXml(const QByteArray& text, const QString& fileName,
                                          IDialogBuilderCallback* callback,
                                          CPaintManagerUI* manager) {
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement())
        return nullptr;
    Builder builder{xml, fileName, callback, manager};
    CControlUI* root = xml.name() == QLatin1String("Window") ? builder.Window() : builder.Control();
    if (xml.hasError()) {
        qWarning().noquote() << fileName << "line" << xml.lineNumber() << ":" << xml.errorString();
        delete root;
        return nullptr;
    }
    return root;
}

// Matching is by exact, case-sensitive name. Unknown names give nullptr, which makes the builder
// warn and skip the element.
CControlUI* CDialogBuilder::CreateControl(const QString& c) {
    if (c == QLatin1String("Control"))
        return new CControlUI;
    if (c == QLatin1String("Container"))
        return new CContainerUI;
    if (c == QLatin1String("TabLayout"))
        return new CTabLayoutUI;
    if (c == QLatin1String("Label"))
        return new CLabelUI;
    if (c == QLatin1String("Text"))
        return new CTextUI;
    if (c == QLatin1String("Button"))
        return new CButtonUI;
    if (c == QLatin1String("Edit"))
        return new CEditUI;
    if (c == QLatin1String("Option"))
        return new COptionUI;
    if (c == QLatin1String("Progress"))
        return new CProgressUI;
    if (c == QLatin1String("List"))
        return new CListUI;
    if (c == QLatin1String("GifAnim"))
        return new CGifAnimUI;
    return nullptr;
}
