// The Windows sides of the registry, the process snapshot and the local time, run for real under
// wine (cross-compiled by WindowsSides.cmake). A plain program: it prints each failed check and
// exits with their number.
#include "platform/win32/Registry.h"

namespace {
// Named before windows.h makes the root names macros.
constexpr win32::RootKey kCurrentUser = win32::HKEY_CURRENT_USER;
}  // namespace

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/win32/Processes.h"
#include "platform/win32/SystemTime.h"

namespace {

// Shared by Check and the catch in main, and returned as the exit code, so zero means that every
// check that ran has passed.
int failures = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::printf("FAILED: %s\n", what);
  ++failures;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Two writes go to the same key. Registry value names ignore case, so "top" lands on the existing
// "Top" instead of adding a value: four pairs written leave three names, Left, Top and 审核. Both
// sides are sorted because the order of enumeration is not part of the check.
void RegistryRoundTrip() {
  const char* key = "Software\\QuelvarSidesCheck\\Window";
  win32::WriteRegistryStrings(kCurrentUser, key, {{"Top", "1"}, {"审核", "2"}});
  win32::WriteRegistryStrings(kCurrentUser, key, {{"top", "3"}, {"Left", "4"}});
  const auto names = win32::RegistryValueNames(kCurrentUser, key);
  Check(names.has_value(), "the written key opens");
  if (names) Check(Sorted(*names) == Sorted({"Left", "Top", "审核"}), "each value once, names in UTF-8");
  Check(!win32::RegistryValueNames(kCurrentUser, "Software\\QuelvarSidesCheck\\Missing"),
        "a missing key gives no list");
  Check(win32::RegistryValueNames(kCurrentUser, "Software\\QuelvarSidesCheck").has_value(),
        "the parent was created");
}

// Looks this program up by its own process id, the one entry that must exist whatever else is
// running. Without a snapshot the remaining checks are skipped, since there is nothing to search.
void SnapshotHoldsThisProcess() {
  const auto snapshot = win32::ProcessSnapshot();
  Check(snapshot.has_value(), "the tool-help functions are found");
  if (!snapshot) return;
  const auto self = static_cast<std::int64_t>(::GetCurrentProcessId());
  const auto entry =
      std::find_if(snapshot->begin(), snapshot->end(), [&](const auto& p) { return p.id == self; });
  Check(entry != snapshot->end(), "this process is in the snapshot");
  if (entry != snapshot->end()) {
    // Compared without regard to case, as Windows treats file names. The executable must keep this
    // name or the check fails.
    Check(_stricmp(entry->fileName.c_str(), "SidesUnderWine.exe") == 0, "its file name part");
  }
  Check(!win32::TerminateProcessById(0x7FFFFFF0), "a process that does not exist is not ended");
}

void LocalTimeIsPlausible() {
  const win32::SystemTime now = win32::SystemLocalTime();
  Check(now.year >= 2024 && now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31, "the date");
  Check(now.hour < 24 && now.minute < 60 && now.second < 62 && now.millisecond < 1000, "the time of day");
}

}  // namespace

// An exception ends the remaining checks and adds one to the count, so a run that was cut short
// cannot exit with zero.
int main() {
  try {
    RegistryRoundTrip();
    SnapshotHoldsThisProcess();
    LocalTimeIsPlausible();
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    ++failures;
  }
  std::printf("%d failed\n", failures);
  return failures;
}
