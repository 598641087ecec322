#pragma once
// The running processes as one snapshot, and their termination.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

/// One process of a snapshot.
struct ProcessEntry {
  std::int64_t id = 0;
  std::string exeFile;   ///< the executable as the snapshot names it (UTF-8)
  std::string fileName;  ///< the file-name part of exeFile
};

/// Every running process whose executable the system names, in the system's order; nullopt when
/// the system offers no snapshot.
std::optional<std::vector<ProcessEntry>> ProcessSnapshot();
/// Ends the process at once (it gets no chance to refuse); false when it cannot be opened or ended.
bool TerminateProcessById(std::int64_t id);

}  // namespace win32
