#include "ManagerTest.h"

namespace standin_testing {

void ManagerTest::TearDown() {
    // Clearing workerRun before the reset lets the workers stop, so the destructor's wait for them
    // can end.
    if (manager)
        manager->workerRun = 0;
    manager.reset(); // waits for its workers
    StandInTest::TearDown();
}

DiskManager& ManagerTest::Manager(const std::string& library) {
    manager = std::make_unique<DiskManager>(kWindow, library);
    if (library == kBridgeLibraryName && !manager->IsBound())
        ADD_FAILURE() << "the stand-in library was not bound from beside the test executable";
    return *manager;
}

std::vector<std::unique_ptr<DriveEntry>> ManagerTest::List() {
    std::vector<std::unique_ptr<DriveEntry>> list;
    manager->ListDrives(list);
    return list;
}

bool ManagerTest::WaitForWorkersToEnd() {
    return WaitUntil([&] {
        // Only try_lock: a blocking lock would stall the poll. A worker that holds the lock makes
        // this poll false until WaitUntil gives up.
        if (!manager->workerMutex.try_lock())
            return false;
        manager->workerMutex.unlock();
        return true;
    });
}

} // namespace standin_testing
