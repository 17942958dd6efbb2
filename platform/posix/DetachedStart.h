#pragma once
// Shared by the POSIX implementations that start a program and leave it to itself.
#include <cstdint>
#include <filesystem>

namespace platform::detail {

// Starts `program` (no arguments) in its own session with its standard streams on /dev/null, in
// the current folder and with this process's environment. Double fork: the program is nobody's
// child here, so it outlives the caller and leaves no zombie. Its process id once it has been
// executed, or 0 when it could not be started.
uint32_t StartDetached(const std::filesystem::path& program);

} // namespace platform::detail
