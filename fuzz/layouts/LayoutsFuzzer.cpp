// Layout files of the skin, built by the layout builder (offscreen Qt) and painted once, so that
// the image strings they carry are drawn from a small skin of real images. The input is the XML.
// Properties: a malformed layout gives no control; a built one is a tree no deeper than the
// builder's limit, in which every named control is found by its name, never holding more
// controls than the file has elements.
#include "FuzzInput.h"
#include "uilib/CContainerUI.h"
#include "uilib/CDialogBuilder.h"
#include "uilib/CPaintManagerUI.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <zip.h>

namespace {

QByteArray Png(int size, QColor colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A skin of two images, one with its large twin, as the program's skin has them.
QByteArray SmallSkin() {
    const std::map<std::string, QByteArray> files = {
        {"a.png", Png(6, Qt::red)}, {"a@2x.png", Png(12, Qt::blue)}, {"b.png", Png(3, Qt::green)}};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const auto& [name, bytes] : files) {
        void* copy = std::malloc(size_t(bytes.size()));
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, copy, bytes.size(), 1),
                     ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    QByteArray zip(qsizetype(zip_source_tell(target)), Qt::Uninitialized);
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, zip.data(), zip_uint64_t(zip.size()));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return zip;
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(Quiet);
    static int argc = 1;
    static char name[] = "fuzz_layouts";
    static char* argv[] = {name, nullptr};
    CPaintManagerUI::SetInstance(argc, argv);
    static const QByteArray skin = SmallSkin();
    if (!CPaintManagerUI::SetResourceZip(skin.constData(), size_t(skin.size())))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    CPaintManagerUI manager;
    CControlUI* root =
        CDialogBuilder::CreateFromXml(xml, QStringLiteral("fuzz.xml"), nullptr, &manager);
    if (!root)
        return 0;
    std::vector<CControlUI*> all;
    // A window's content may sit in one wrapper the builder adds.
    FUZZ_CHECK(Collect(root, all) <= CDialogBuilder::kMaxLayoutDepth + 1);
    FUZZ_CHECK(all.size() <= size_t(xml.count('<')));
    for (CControlUI* control : all) {
        const std::wstring name = control->GetName();
        if (name.empty())
            continue;
        CControlUI* found = root->FindSubControl(name);
        FUZZ_CHECK(found && found->GetName() == name);
    }
    // Painting draws every image string; on a scaled screen the large twins.
    if (all.size() <= 64) {
        QImage canvas(48, 48, QImage::Format_ARGB32);
        canvas.setDevicePixelRatio(size % 2 ? 2.0 : 1.0);
        root->resize(24, 24);
        root->render(&canvas);
    }
    delete root;
    return 0;
}
