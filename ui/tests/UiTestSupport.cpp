#include "UiTestSupport.h"

#include "TestEnvironment.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "shell/Language.h"
#include "ui/ProgramResources.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/TestDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace ui_test {

namespace {
// Windows that end save their display mode beside the executable, into the file the build
// ships: the run leaves it as it found it.
class ShippedModeFileGuard : public ::testing::Environment {
public:
    void SetUp() override { original_ = testing_env::ReadFile(File()); }
    void TearDown() override {
        if (!original_.empty())
            std::ofstream(File(), std::ios::binary | std::ios::trunc) << original_;
    }

private:
    static std::filesystem::path File() {
        return platform::ExecutableDir() / "language" / "ModeConfig.ini";
    }
    std::string original_;
};
[[maybe_unused]] ::testing::Environment* const kModeFileGuard =
    ::testing::AddGlobalTestEnvironment(new ShippedModeFileGuard);
} // namespace

void EnsureUi() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    uilib::StartUi(argc, argv);
    ChooseLanguageFile();
    // Every window's start-up update check is refused at once instead of going out.
    static const bool localUpdateHost = [] {
        platform::SetEnv("KELMORA_UPDATE_HOST", "127.0.0.1:1");
        return true;
    }();
    (void)localUpdateHost;
}

bool InstallProgramSkin() {
    EnsureUi();
    static const auto skin = LoadProgramResource(151, "ZIPRES");
    return skin && uilib::SetResourceZip(skin->data(), skin->size());
}

void SaveShot(CWindowWnd& window, const char* name, CWindowWnd* over) {
    const auto dir = platform::GetEnv("KELMORA_SHOTS_DIR");
    if (!dir || dir->empty())
        return;
    const QString file = QString::fromStdString(*dir + "/" + name + ".png");
    EXPECT_TRUE(QDir().mkpath(QString::fromStdString(*dir)) &&
                uilib::TestDriver::Grab(window, file.toStdString()))
        << file.toStdString();
    if (!over)
        return;
    // The pop-up drawn where it lies over the window's client area.
    const QString popup = file + QStringLiteral(".over.png");
    QImage shot(file);
    if (shot.isNull() || !uilib::TestDriver::Grab(*over, popup.toStdString()))
        return;
    const UiRect at = over->GetNative()->ClientScreenRect();
    const UiRect base = window.GetNative()->ClientScreenRect();
    QPainter painter(&shot);
    painter.drawImage(QPoint(at.x - base.x, at.y - base.y), QImage(popup));
    painter.end();
    QFile::remove(popup);
    shot.save(file);
}

void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (timer.elapsed() < ms);
}

} // namespace ui_test
