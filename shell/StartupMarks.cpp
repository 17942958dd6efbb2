/*
 * Records named start-up phases, each with a microsecond time, in a function-local static list.
 * Marks are kept only when KELMORA_STARTUP_MARKS is set, and the environment is read once, at the
 * first mark.
 */
#include "shell/StartupMarks.h"

#include "platform/Clock.h"
#include "platform/Environment.h"

namespace {

std::vector<std::pair<std::string, uint64_t>>& Marks() {
    static std::vector<std::pair<std::string, uint64_t>> marks;
    return marks;
}

} // namespace

void StartupMark(const char* phase) {
    static const bool wanted = platform::GetEnv("KELMORA_STARTUP_MARKS").has_value();
    if (wanted)
        Marks().emplace_back(phase, platform::NowUs());
}

const std::vector<std::pair<std::string, uint64_t>>& StartupMarks() {
    return Marks();
}
