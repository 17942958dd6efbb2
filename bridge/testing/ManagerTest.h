#pragma once
// The drive manager on top of the stand-in fixture: the real DiskManager bound to the real
// stand-in library beside the test, posting to a recorded window, on the virtual clock.
#include "StandInTest.h"
#include "device/BridgeApi.h"
#include "device/DiskManager.h"

#include <memory>
#include <string>
#include <vector>

namespace standin_testing {

inline platform::WindowHandle const kWindow = reinterpret_cast<platform::WindowHandle>(0x5150);
inline platform::WindowHandle const kReplyWindow = reinterpret_cast<platform::WindowHandle>(0x7070);

class ManagerTest : public StandInTest {
protected:
    // Stops the manager's workers and lets them end before the base restores clock and sink.
    void TearDown() override;

    // A new manager for kWindow over `library` (beside the test); the stand-in must bind.
    DiskManager& Manager(const std::string& library = kBridgeLibraryName);

    // Lists the drives (filling the manager's table) and returns the entries.
    std::vector<std::unique_ptr<DriveEntry>> List();

    // Waits (real time, bounded) until no worker holds the worker lock.
    bool WaitForWorkersToEnd();

    std::unique_ptr<DiskManager> manager;
};

} // namespace standin_testing
