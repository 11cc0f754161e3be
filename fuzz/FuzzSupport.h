// What every fuzz target shares: a private place to run in and a way to hand the input to readers that take a
// file. The first call makes the process's own name prefix for named objects, a private configuration folder
// and a scratch folder (all removed at exit), so a fuzz run never meets a user's running program or another
// run; the platform's log lines are dropped, since a damaged input logs on nearly every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// The scratch folder of this process (made on first use, with the rest of the private setting).
const std::filesystem::path& Scratch();

// Writes the bytes to a file of that name in the scratch folder, replacing it, and returns its path.
std::filesystem::path WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size);

// Removes everything inside the folder (the folder stays).
void EmptyFolder(const std::filesystem::path& folder);

}  // namespace fuzz
