// The state folder's lock as another system's process sees it: a Windows program under Wine
// locks the same byte through Wine's server with a classic record lock, which must collide with
// ours or the two would save over each other's changes.
#ifndef _WIN32
#include "TestEnvironment.h"
#include "sim/SystemAccess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child process, as Wine's server would: whether a classic lock on the first byte is free.
bool OtherProcessCanLock(const std::filesystem::path& path) {
    pid_t child = fork();
    if (child == 0) {
        int fd = ::open(path.c_str(), O_RDWR);
        struct flock range = {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_len = 1;
        _exit(fd >= 0 && ::fcntl(fd, F_SETLK, &range) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StateLock, CollidesWithTheRecordLockWineTakesForWindowsPrograms) {
    auto path = testing_env::MakeTempDir("lock") / "state.lock";
    {
        sim::FileLock lock(path);
        ASSERT_TRUE(lock.Held());
        EXPECT_FALSE(OtherProcessCanLock(path));
    }
    EXPECT_TRUE(OtherProcessCanLock(path)) << "released with the lock's end";
}

} // namespace
#endif
