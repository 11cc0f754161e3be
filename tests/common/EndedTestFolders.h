// The clean-up of what ended test processes left in the temporary folder and in shared memory; called by
// TestMain.cpp at the start of every test process, before it makes anything of its own.
#pragma once

#include <filesystem>

namespace testing_support {

// Removes from temp the temporary and configuration folders of test processes that are gone
// ("vexa-test-<pid>-<n>", "vexa-config-<pid>"): a test process killed by its time limit or by hand never
// removes its own, and a program folder copy is hundreds of megabytes. A folder that names this process's own
// id was left by an ended process whose id this one took over; one of a process of another user is kept.
void RemoveFoldersOfEndedTestProcesses(const std::filesystem::path& temp);

// Removes from shm (/dev/shm) the shared-memory objects and their lock files named in the namespace of test
// processes that are gone ("vt<pid>_..."): the programs and readers a test starts share its namespace, and
// one ended by a signal, or the test process itself, leaves its objects there. The same rules as above.
void RemoveSharedNamesOfEndedTestProcesses(const std::filesystem::path& shm);

}  // namespace testing_support
