/*
 * Routes the program's desktop requests through Qt: opening an address, reading and writing
 * clipboard text, and a folder dialog. Two file-local hooks, once set, answer in place of the
 * browser and the dialog. ChooseFolder refuses an owner that is ending and otherwise runs the
 * dialog inside the owner's RunOwnedLoop. That pins the owner and its own owners while the
 * dialog's nested loop runs, so a Destroy asked meanwhile waits until the dialog has returned.
 */
#include "uilib/DesktopServices.h"

#include "uilib/CWindowWnd.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

namespace uilib {
namespace {
// Empty until set; passing an empty function to its setter brings back the desktop's handling.
std::function<bool(std::wstring_view)> openUrlHook;
std::function<std::optional<std::wstring>(std::wstring_view)> chooseFolderHook;

QString ToQString(std::wstring_view text) {
    return QString::fromStdWString(std::wstring(text));
}
} // namespace

bool OpenUrl(std::wstring_view url) {
    if (openUrlHook)
        return openUrlHook(url);
    return QDesktopServices::openUrl(QUrl(ToQString(url)));
}

bool SetClipboardText(std::wstring_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(ToQString(text));
    return true;
}

std::wstring GetClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // With no clipboard the answer is an empty string, the same as an empty clipboard.
    return clipboard ? clipboard->text().toStdWString() : std::wstring();
}

std::wstring FolderDialogStart() {
    // A person looks for what they download in their downloads folder, not the program's own.
    for (const auto location : {QStandardPaths::DownloadLocation, QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // A location Qt leaves unset, or that is not an existing folder, is passed over: a system
        // with no downloads folder falls to the home location.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder.toStdWString();
    }
    return QDir::homePath().toStdWString();
}

std::optional<std::wstring> ChooseFolder(CWindowWnd* owner, std::wstring_view title) {
    // An ending owner gets the same answer as a cancel, without any dialog.
    if (owner && owner->IsEnding())
        return std::nullopt;
    if (chooseFolderHook)
        return chooseFolderHook(title);
    QString folder;
    auto run = [&] {
        folder = QFileDialog::getExistingDirectory(owner ? owner->GetWidget() : nullptr,
                                                   ToQString(title),
                                                   QString::fromStdWString(FolderDialogStart()));
    };
    // Without an owner the dialog runs unpinned and has no parent widget.
    if (owner)
        owner->RunOwnedLoop(run);
    else
        run();
    // The dialog returns an empty string when cancelled.
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdWString();
}

void SetOpenUrlHook(std::function<bool(std::wstring_view)> hook) {
    openUrlHook = std::move(hook);
}

void SetChooseFolderHook(std::function<std::optional<std::wstring>(std::wstring_view)> hook) {
    chooseFolderHook = std::move(hook);
}

} // namespace uilib
