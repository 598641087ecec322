// The process snapshot through the tool-help functions, looked up in kernel32.dll at first use:
// a system without them terminates nothing.
#include "platform/win32/Processes.h"

#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include "platform/win32/Utf16.h"

namespace win32 {

namespace {

using CreateSnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFn = BOOL(WINAPI*)(HANDLE, LPPROCESSENTRY32W);

// Entry points found at run time; they are usable only together, which Present tests before a
// snapshot is tried.
struct ToolHelp {
  CreateSnapshotFn createSnapshot = nullptr;
  ProcessWalkFn first = nullptr;
  ProcessWalkFn next = nullptr;
  bool Present() const { return createSnapshot && first && next; }
};

template <typename Fn>
Fn Lookup(HMODULE module, const char* name) {
  // A missing function stays null through both casts. The step through void* avoids warnings about
  // converting between unlike function types.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

const ToolHelp& Functions() {
  // Filled once, on the first call, and shared afterwards; the language makes this initialisation
  // safe when threads race to it.
  static const ToolHelp functions = [] {
    ToolHelp found;
    // kernel32.dll is already loaded in the process, so a handle is enough and there is nothing to
    // release.
    if (HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll")) {
      found.createSnapshot = Lookup<CreateSnapshotFn>(kernel, "CreateToolhelp32Snapshot");
      found.first = Lookup<ProcessWalkFn>(kernel, "Process32FirstW");
      found.next = Lookup<ProcessWalkFn>(kernel, "Process32NextW");
    }
    return found;
  }();
  return functions;
}

}  // namespace

std::optional<std::vector<ProcessEntry>> ProcessSnapshot() {
  const ToolHelp& help = Functions();
  if (!help.Present()) return std::nullopt;
  const HANDLE snapshot = help.createSnapshot(TH32CS_SNAPPROCESS, 0);
  // Failure is INVALID_HANDLE_VALUE here, not null, so a null test would miss it.
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<ProcessEntry> entries;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  // The walk ends when a call returns false; if the first one does, the result is an empty list,
  // not nullopt.
  for (BOOL more = help.first(snapshot, &entry); more; more = help.next(snapshot, &entry)) {
    std::string path = FromUtf16(entry.szExeFile);
    const auto separator = path.find_last_of("\\/:");
    // "C:\\dir\\a.exe" gives "a.exe", and a bare name is taken whole. This must run before path is
    // moved from below.
    std::string fileName = separator == std::string::npos ? path : path.substr(separator + 1);
    entries.push_back({static_cast<std::int64_t>(entry.th32ProcessID), std::move(path), std::move(fileName)});
  }
  ::CloseHandle(snapshot);
  return entries;
}

bool TerminateProcessById(std::int64_t id) {
  const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return false;
  // The process is given exit code 0. Success means that termination has begun; the process may
  // linger for a moment.
  const BOOL ended = ::TerminateProcess(process, 0);
  ::CloseHandle(process);
  return ended != FALSE;
}

}  // namespace win32
