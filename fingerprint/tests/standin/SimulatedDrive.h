#pragma once
// The shared manager fixture with one simulated drive for the fingerprint module, its trace
// lines kept (the manager installs a sink that drops them) and its custom-data area at hand.
#include "../HookDoubles.h"
#include "ManagerTest.h"
#include "fingerprint/CustomerSpace.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace standin {

using standin_testing::Event;
using standin_testing::Folded;
using standin_testing::kWindow;

class SimulatedDriveTest : public standin_testing::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        ASSERT_TRUE(Manager().IsBound());
        hook_doubles::Install();
        InstallFingerprintHooks(manager->sendHook, manager->receiveHook, manager->writeHook,
                                manager->readHook, hook_doubles::Trace);
    }

    // Attaches a drive (locked when a password is given) and lists it; returns its index.
    int AttachDrive(const std::string& password = "") {
        Attach(password);
        auto list = List();
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? -1 : list.front()->index;
    }

    customdata Area() {
        customdata area;
        auto bytes = Drive().customData;
        std::memcpy(&area, bytes.data(), sizeof area);
        return area;
    }
    void SetArea(const customdata& area) {
        Change([&](sim::Drive& d) { std::memcpy(d.customData.data(), &area, sizeof area); });
    }
};

} // namespace standin
