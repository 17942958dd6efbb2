// Which drive the window works on, the page for its state, and the home page's capacity.
#include "ui/CMainWnd.h"

#include "platform/Clock.h"
#include "platform/Volumes.h"
#include "shell/Language.h"
#include "shell/TextFormat.h"
#include "ui/CapacityFigures.h"
#include "ui/PageIds.h"
#include "ui/Palette.h"
#include "ui/WindowThread.h"
#include "uilib/CDialogBuilder.h"
#include "uilib/CLabelUI.h"
#include "uilib/CListUI.h"
#include "uilib/CProgressUI.h"

#include <thread>

namespace {
// The interval between passes of the capacity refresh task started by StartCapacityRefresh.
constexpr uint32_t kCapacityRefreshMs = 1000;
// A total above this means the volume has been read; the refresh task then ends.
constexpr int64_t kTotalKnownAbove = 1024;
} // namespace

void CMainWnd::ListDrives() {
    // The list is cleared first. Without a manager it stays empty, and CheckDriveCount then treats
    // that as no device.
    driveList.clear();
    if (manager)
        manager->ListDrives(driveList);
}

void CMainWnd::SelectFirstDevice() {
    if (controls.contactList && controls.contactList->GetCount() > 0)
        controls.contactList->SelectItem(0);
}

// Returns true only for one or two listed drives. No drive shows the disconnected page and sets
// noDeviceFlag to 1. Three or more refuse and set it to 0.
bool CMainWnd::CheckDriveCount() {
    ListDrives();
    if (driveList.empty()) {
        ShowPage(Page_Disconnected);
        shared_->noDeviceFlag = 1;
        return false;
    }
    if (driveList.size() <= 2)
        return true;
    RefuseMultipleDrives();
    shared_->noDeviceFlag = 0;
    return false;
}

void CMainWnd::RefreshByStatus() {
    // The native window is enabled again before any check, even when the check below returns
    // early.
    if (uilib::core::NativeWindow* native = GetNative())
        native->SetEnabled(true);
    if (!CheckDriveCount())
        return;
    int optionsMode = 0;
    // manager is used without a null test. The count check passed, so the list is non-empty, which
    // ListDrives produces only when a manager exists.
    switch (manager->QuerySecurityStatus(currentDrive)) {
    case kSecurityLocked:
        fpUsers = manager->ListFingerprints(currentDrive);
        // The fingerprint page needs enrolled users and a function query result of 0. Any other
        // case falls back to the password page.
        if (fpUsers.empty() || manager->QueryFingerprintFunction(currentDrive) != 0) {
            ShowPage(Page_PwdUnlock);
        } else {
            ShowPage(Page_FpUnlock);
            // Only one watch is started. A watch already running keeps serving the page.
            if (!manager->workerRun) {
                manager->workerRun = 1;
                manager->StartFingerprintWatch(currentDrive);
            }
        }
        // Options mode: 1 locked, 2 unlocked, and 0 for no password and for an unknown status.
        // ApplyDisplayMode uses the same mapping.
        optionsMode = 1;
        break;
    case kSecurityUnlocked:
        ShowPage(Page_Home);
        optionsMode = 2;
        break;
    case kSecurityNoPassword:
        ShowPage(Page_Home);
        break;
    default:
        ShowPage(Page_Disconnected);
        break;
    }
    UpdateSecurityOptions(optionsMode);
    UpdateCapacity();
}

void CMainWnd::RefreshDriveList() {
    secondDriveRefused = 0;
    currentDrive = 0;
    currentIndex = 0;
    ListDrives();
    if (controls.contactList)
        controls.contactList->RemoveAll();
    // With three or more drives no items are built, and currentDrive and currentIndex stay 0.
    if (driveList.size() >= 3)
        return;
    for (const auto& entry : driveList) {
        // Set to 1 whenever any listed drive is a CD-ROM, and never cleared here.
        if (platform::DriveType(entry->letters + ":\\") == platform::kDriveCdrom)
            cdromLetter = 1;
        // Only entries with hasShortTail get an item, and only those count toward the refusal
        // below.
        if (!entry->hasShortTail)
            continue;
        CControlUI* item = CreateDeviceItem();
        if (!item)
            break;
        if (controls.contactList)
            controls.contactList->Add(item);
        else
            delete item; // without a list the item only proves that it can be built
        currentDrive = entry->index;
        // currentIndex counts items and is the tag CreateDeviceItem stores. Trace: the first item
        // gets tag 0 and the count goes to 1. The second gets tag 1 and the count goes to 2, which
        // clears the list and refuses. So two such entries are refused here.
        if (++currentIndex <= 1)
            continue;
        secondDriveRefused = 1;
        if (controls.contactList)
            controls.contactList->RemoveAll();
        RefuseMultipleDrives();
        break;
    }
    // The index returns to 0, and the drive to the first listed entry, whether or not that entry
    // got an item.
    currentIndex = 0;
    if (!driveList.empty())
        currentDrive = driveList.front()->index;
}

void CMainWnd::FollowDriveList() {
    // The list first: another drive on the bridge (of another product, or one that left) may
    // have moved the current drive to another slot, and the page must be for that drive.
    RefreshDriveList();
    SelectFirstDevice();
    // After a refusal the status refresh is skipped, so its page changes do not follow the
    // refusal.
    if (!secondDriveRefused)
        RefreshByStatus();
}

CControlUI* CMainWnd::CreateDeviceItem() {
    // The item layout depends on the language file: the Chinese layout or the "_en" one.
    const bool chinese = LanguageOfFile(LanguageFile()) == LanguageChinese;
    CControlUI* item =
        CDialogBuilder::Create(chinese ? L"DeviceItem.xml" : L"DeviceItem_en.xml", this);
    if (!item)
        return nullptr;
    if (CControlUI* name = item->FindSubControl(L"DeviceName")) {
        name->SetText(LookupText(L"Home_ProductName"));
        name->SetToolTip(LookupText(L"Home_ProductName"));
    }
    // SelectDriveItem reads this tag back as the drive list index.
    item->SetTag(static_cast<uintptr_t>(currentIndex));
    return item;
}

void CMainWnd::ReadDiskSpace(const std::string& letter) {
    if (letter.empty())
        return;
    platform::DiskSpace space;
    // Only the first character of `letters` is used. For example, "E" followed by anything queries
    // "E:".
    if (!platform::QueryDiskSpace(std::string(1, letter[0]) + ":", space))
        return; // the last figures stay
    totalBytes = static_cast<int64_t>(space.totalBytes);
    freeBytes = static_cast<int64_t>(space.freeBytes);
}

void CMainWnd::UpdateCapacity() {
    if (driveList.empty())
        return;
    if (controls.deviceName)
        controls.deviceName->SetText(LookupText(L"Home_ProductName"));
    // Space is read only for a valid index. Otherwise the figures of the last read are kept and
    // drawn.
    if (currentIndex >= 0 && static_cast<size_t>(currentIndex) < driveList.size())
        ReadDiskSpace(driveList[static_cast<size_t>(currentIndex)]->letters);
    auto* bar = dynamic_cast<CProgressUI*>(m_pm.FindControl(L"slider_operator_size"));
    // Below kSmallestVolumeShown only the bar is zeroed. The size labels keep their old texts.
    if (totalBytes < kSmallestVolumeShown) {
        if (bar)
            bar->SetValue(0);
        return;
    }
    const CapacityTexts texts =
        CapacityLabels(LanguageOfFile(LanguageFile()), FormatSize(totalBytes),
                       FormatSize(totalBytes - freeBytes), FormatSize(freeBytes));
    if (controls.totalSize)
        controls.totalSize->SetText(texts.totalSize);
    if (controls.usedSize) {
        controls.usedSize->SetText(texts.usedSize);
        // The used-size colour is reset to the normal one on every pass, so the nearly-full colour
        // does not stay after space is freed.
        controls.usedSize->SetTextColor(palette::kCapacityFree);
    }
    // FillFor gives both the bar value and the nearly-full flag from the same total and free
    // figures.
    const CapacityFill fill = FillFor(totalBytes, freeBytes);
    if (fill.nearlyFull) {
        if (controls.usedSize)
            controls.usedSize->SetTextColor(IsDarkMode() ? palette::kNearlyFull
                                                         : palette::kNearlyFullNormal);
        if (bar) {
            if (!IsDarkMode())
                bar->SetBkImage(palette::kNearlyFullBarBackground);
            bar->SetForeImage(palette::kNearlyFullBarFill);
        }
    }
    if (bar)
        bar->SetValue(fill.value);
}

void CMainWnd::StartCapacityRefresh() {
    // The task captures only a copy of shared_ and reaches the window through RunWithWindow.
    std::thread([shared = shared_] {
        for (bool first = true;; first = false) {
            bool updated = false;
            // Controls change on the window's thread only; a window that has ended ends the task.
            RunWithWindow(shared->window, [&](CMainWnd& window) {
                // The first pass always updates. Later passes stop once capacityRefreshOn is 0 or
                // the total exceeds 1024 bytes. Example: after a 64 GB total has been read, the
                // second pass returns with updated still false, and the task ends.
                if (!first &&
                    (shared->capacityRefreshOn == 0 || window.totalBytes > kTotalKnownAbove))
                    return;
                window.UpdateCapacity();
                updated = true;
            });
            // This also ends the task when RunWithWindow ran nothing because the window has ended.
            if (!updated)
                return;
            // The wait happens outside RunWithWindow, so the window's thread is not held during
            // it.
            platform::SleepMs(kCapacityRefreshMs);
        }
    }).detach();
}
