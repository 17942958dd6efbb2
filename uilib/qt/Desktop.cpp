/*
 * Provides the desktop services and UI-thread helpers on Qt: opening URLs, the clipboard, a folder
 * chooser, and running or posting work on the application's thread. File-scope hooks can replace
 * URL opening and the folder dialog. ChooseFolder runs the dialog, or its hook, inside the owner's
 * RunOwnedLoop, so closing the owner meanwhile does not end it under the dialog.
 */
#include "uilib/qt/Desktop.h"

#include "uilib/core/Surface.h"
#include "uilib/core/Window.h"
#include "uilib/qt/QtStrings.h"
#include "uilib/qt/QtWindow.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace uilib {
namespace {
// Empty until set, and an empty hook means the real desktop call is used.
std::function<bool(std::wstring_view)> openUrlHook;
std::function<std::optional<std::wstring>(std::wstring_view)> chooseFolderHook;

} // namespace

bool OpenUrl(std::wstring_view url) {
    if (openUrlHook)
        return openUrlHook(url);
    return QDesktopServices::openUrl(QUrl(qt::ToQString(url)));
}

bool SetClipboardText(std::wstring_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard the call reports failure, and GetClipboardText gives an empty string.
    if (!clipboard)
        return false;
    clipboard->setText(qt::ToQString(text));
    return true;
}

std::wstring GetClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().toStdWString() : std::wstring();
}

std::wstring FolderDialogStart() {
    // A person looks for what they download in their downloads folder, not the program's own.
    for (const auto location : {QStandardPaths::DownloadLocation, QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder.toStdWString();
    }
    // Used when neither location exists as a folder.
    return QDir::homePath().toStdWString();
}

std::optional<std::wstring> ChooseFolder(CWindowWnd* owner, std::wstring_view title) {
    // An owner that is already ending shows no dialog and answers no choice, as it does for a
    // popup.
    if (owner && owner->IsEnding())
        return std::nullopt;
    std::optional<std::wstring> chosen;
    // The hook stands in for the dialog: it runs where the dialog would.
    auto run = [&] {
        if (chooseFolderHook) {
            chosen = chooseFolderHook(title);
            return;
        }
        qt::QtNativeWindow* native = owner ? qt::QtNativeWindow::Of(*owner) : nullptr;
        const QString folder = QFileDialog::getExistingDirectory(
            native ? native->Widget() : nullptr, qt::ToQString(title),
            QString::fromStdWString(FolderDialogStart()));
        // A cancelled dialog gives an empty string, which leaves the answer as nullopt.
        if (!folder.isEmpty())
            chosen = folder.toStdWString();
    };
    if (owner)
        owner->RunOwnedLoop(run);
    else
        run();
    return chosen;
}

void SetOpenUrlHook(std::function<bool(std::wstring_view)> hook) {
    openUrlHook = std::move(hook);
}

void SetChooseFolderHook(std::function<std::optional<std::wstring>(std::wstring_view)> hook) {
    chooseFolderHook = std::move(hook);
}

bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void PostToUiThread(std::function<void()> work) {
    // Without a current surface the work is dropped.
    if (core::Surface* surface = core::CurrentSurface())
        surface->Post(std::move(work));
}

void RunOnUiThread(const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    // Runs at once without an application, or when already on its thread. A blocking queued call
    // to the thread the caller is on would deadlock.
    if (!app || IsUiThread()) {
        work();
        return;
    }
    // The calling thread waits here until the application's thread has run the work.
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

} // namespace uilib
