#include "platform/posix/DetachedStart.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::detail {

uint32_t StartDetached(const std::filesystem::path& program) {
    // Everything the grandchild needs is prepared before fork: after it, only exec-safe calls.
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    // The grandchild writes its id into the pipe and, when exec fails, the error after it; the
    // pipe closes on a successful exec. One writer keeps the two in order.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return 0;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return 0;
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0)
            _exit(grandchild < 0 ? 1 : 0);
        const pid_t self = getpid();
        ssize_t ignored = write(report[1], &self, sizeof self);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2)
                close(null);
        }
        execv(argv[0], argv);
        const int error = errno;
        ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    char bytes[sizeof(pid_t) + sizeof(int)];
    size_t got = 0;
    for (;;) {
        const ssize_t n = read(report[0], bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
        if (got == sizeof bytes)
            break;
    }
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != sizeof(pid_t))
        return 0;
    pid_t started = 0;
    std::memcpy(&started, bytes, sizeof started);
    return static_cast<uint32_t>(started);
}

} // namespace platform::detail
