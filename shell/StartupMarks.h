#pragma once
// Where the time of a start goes: named moments on the platform clock, kept only when the
// environment asks for them (KELMORA_STARTUP_MARKS, set by the window benchmark); otherwise a
// mark costs one check. The program's thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Notes that `phase` has just ended.
void StartupMark(const char* phase);
// The marks so far, in order: the phase and platform::NowUs() when it ended.
const std::vector<std::pair<std::string, uint64_t>>& StartupMarks();
