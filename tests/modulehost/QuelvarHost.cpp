// quelvar-host: loads Quelvar.dll as the host program does on 32-bit Windows, finds its exports by
// name and by ordinal, calls them in the host's order with the host's stack layout, and shows the
// window it creates through the component model, with recording host objects behind it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/support/RecordingHost.h"
#include "modulehost/Checks.h"
#include "modulehost/StdcallProbe.h"
#include "modulehost/WindowsSide.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "workbench/support/ExpectedStatements.h"

namespace {

using modulehost::Arg;

// One tally for the whole program. Helpers record into it directly, and a failed check does not
// stop the run unless the caller tests the returned bool.
modulehost::Checks checks;

// stackArguments counts 32-bit words, not bytes. Multiplied by 4 it gives the bytes a stdcall
// callee must pop and the number in a decorated name: 7 for CreateModule gives 28, as in
// _CreateModule@28.
struct ExportEntry {
  const char* name;
  unsigned ordinal;
  std::size_t stackArguments;
};
constexpr std::array<ExportEntry, 4> kExports = {{
    {"GetModuleInfo", 1, 2},
    {"RefreshModule", 2, 2},
    {"FreeModule", 3, 1},
    {"CreateModule", 4, 7},
}};
// These values index both kExports and Exports, so they must keep the row order of kExports. They
// start at 0 while the ordinals start at 1.
enum ExportIndex { kGetModuleInfo, kRefreshModule, kFreeModule, kCreateModule };

using Exports = std::array<const void*, 4>;

// The stream is a temporary, so the file is flushed and closed before the function returns and
// later readers see the whole text. Binary mode keeps "\r\n" from being written as "\r\r\n" on
// Windows.
void WriteSetupIni(const std::string& connStyle) {
  std::ofstream(modulehost::ProgramDirectory() / "Setup.ini", std::ios::binary | std::ios::trunc)
      << "[System]\r\nconnStyle=" << connStyle << "\r\n";
}

/// Calls one export as the host does; the callee must remove exactly its arguments from the stack
/// and keep the registers a stdcall function keeps.
std::int32_t Call(const Exports& exports, ExportIndex which, std::initializer_list<std::uint32_t> args) {
  const ExportEntry& entry = kExports[which];
  // The length of args is not compared with the table, so a caller must pass exactly
  // stackArguments values. The probe restores ESP itself, so a wrong pop count becomes a failed
  // check and the run can go on.
  const auto outcome = modulehost::CallAndMeasure(exports[which], args);
  checks.Equal(outcome.bytesPopped, 4 * entry.stackArguments,
               std::string(entry.name) + " removes its own arguments from the stack");
  checks.That(outcome.calleeSavedKept, std::string(entry.name) + " keeps EBX, ESI and EDI");
  return outcome.status;
}

// The unequal weights make the result depend on argument order: 1, 2, 3 gives 1 + 4 + 9 = 14,
// while the reversed order gives 3 + 4 + 3 = 10.
std::int32_t __stdcall WeightedStdcall(std::int32_t a, std::int32_t b, std::int32_t c) {
  return a + 2 * b + 3 * c;
}
std::int32_t __cdecl WeightedCdecl(std::int32_t a, std::int32_t b, std::int32_t c) {
  return a + 2 * b + 3 * c;
}

/// The probe itself tells the two conventions apart and pushes the first argument last.
void CheckProbe() {
  const auto stdcallOutcome =
      modulehost::CallAndMeasure(reinterpret_cast<const void*>(&WeightedStdcall), {1, 2, 3});
  checks.Equal(stdcallOutcome.status, 14, "probe: arguments arrive in declaration order");
  checks.Equal(stdcallOutcome.bytesPopped, 12u, "probe: a stdcall callee removes 12 bytes");
  // Same arithmetic and arguments as above, so only the calling convention differs: the popped
  // count must fall from 12 to 0 while the status stays 14.
  const auto cdeclOutcome =
      modulehost::CallAndMeasure(reinterpret_cast<const void*>(&WeightedCdecl), {1, 2, 3});
  checks.Equal(cdeclOutcome.status, 14, "probe: cdecl call");
  checks.Equal(cdeclOutcome.bytesPopped, 0u, "probe: a cdecl callee leaves its arguments");
}

/// The four exports by name, each the same function as by its ordinal; nothing else is found.
Exports ResolveExports(const modulehost::LoadedDll& dll) {
  Exports exports{};
  for (std::size_t i = 0; i < kExports.size(); ++i) {
    const ExportEntry& entry = kExports[i];
    exports[i] = dll.ByName(entry.name);
    const void* byOrdinal = dll.ByOrdinal(entry.ordinal);
    // This check is what catches a missing export. If both lookups give null, the comparison with
    // the ordinal below still passes.
    checks.That(exports[i] != nullptr, std::string(entry.name) + " is exported by name");
    checks.That(exports[i] == byOrdinal,
                std::string(entry.name) + " is ordinal " + std::to_string(entry.ordinal));
    // The two decorated spellings a stdcall export can carry, for example _GetModuleInfo@8 and
    // GetModuleInfo@8. The host asks for the plain name, so neither form may appear.
    for (const std::string& decorated :
         {"_" + std::string(entry.name) + "@" + std::to_string(4 * entry.stackArguments),
          std::string(entry.name) + "@" + std::to_string(4 * entry.stackArguments)}) {
      checks.That(dll.ByName(decorated) == nullptr, decorated + " is not exported");
    }
  }
  checks.That(dll.ByOrdinal(5) == nullptr, "there is no ordinal 5");
  return exports;
}

void CheckModuleInfo(const Exports& exports) {
  // The expected bytes come from the system's conversion, not from the module. The text has 35
  // ASCII characters and 12 Chinese ones of two bytes each, so 35 + 24 = 59.
  const std::string expected =
      modulehost::ToCodePage936(L"MMzCheck,Logic(业务管理),HChkHosp(参合门诊报销审核),2(6),P1");
  checks.Equal(expected.size(), 59u, "the module-information text is 59 bytes in code page 936");
  for (std::uint32_t first : {0u, 0xFFFFFFFFu, 0x1234u}) {
    const std::string with = " (first argument " + std::to_string(first) + ")";
    std::array<char, 80> buffer;
    // The filler makes stray writes visible: bytes 0 to 58 hold the text, byte 59 the NUL, and
    // byte 60 must still be 0x7f.
    buffer.fill('\x7f');
    char* cell = buffer.data();
    checks.Equal(Call(exports, kGetModuleInfo, {first, Arg(&cell)}), 0, "GetModuleInfo returns 0" + with);
    checks.That(std::string(buffer.data(), 59) == expected, "GetModuleInfo copies the 59 text bytes" + with);
    checks.Equal(int{buffer[59]}, 0, "GetModuleInfo ends the text with a NUL" + with);
    checks.Equal(int{buffer[60]}, 0x7f, "GetModuleInfo writes nothing past the NUL" + with);
    checks.That(cell == buffer.data(), "GetModuleInfo leaves the host's cell as it was" + with);
  }
}

// Must run before the first CreateModule. The log is expected to be empty outright, not merely
// unchanged, so an earlier call to a host object would fail the last check.
void CheckBeforeAnyWindow(const Exports& exports, hosttest::RecordingHost& host) {
  vcl::TApplication* application = vcl::Application();
  const int owned = application->ComponentCount();
  // Address 0x10 is not readable in a Windows process, so a FreeModule that followed the pointer
  // before refusing it would crash here instead of returning a status.
  vcl::TForm* bogus = reinterpret_cast<vcl::TForm*>(std::uintptr_t{0x10});
  checks.That(Call(exports, kFreeModule, {Arg(&bogus)}) != 0,
              "FreeModule before any window refuses the cell");
  checks.That(bogus == reinterpret_cast<vcl::TForm*>(std::uintptr_t{0x10}),
              "FreeModule before any window touches no cell");
  checks.Equal(Call(exports, kRefreshModule, {0, 0}), 0, "RefreshModule without a window returns 0");
  checks.Equal(application->ComponentCount(), owned, "no window was made or destroyed");
  checks.That(host.log.Calls().empty(), "no host object was called");
}

/// A FuncStorage whose CustomParam fails with an error that is not a std::exception, as an
/// automation error of a foreign runtime would.
struct ForeignHostError {};
class ForeignFailingFuncStorage : public hosttest::RecordingFuncStorage {
 public:
  using RecordingFuncStorage::RecordingFuncStorage;
  // The thrown type has no std::exception base, so a handler for std::exception does not match it.
  // Only a catch-all, or a handler for this very type, can turn it into a status.
  std::string CustomParam(const std::string&) override { throw ForeignHostError{}; }
};

/// An error that leaves the window's creation step comes back as a non-zero status; the half-made
/// window is gone and the host's window cell stays empty.
void CheckFailingCreation(const Exports& exports, hosttest::RecordingHost& host) {
  vcl::TApplication* application = vcl::Application();
  struct Fault {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything. They reach the
    // application through vcl::Application() and build their own HostLog.
    void (*arrange)();
  };
  const Fault faults[] = {
      {"a host call raises a foreign error",
       [] {
         ole::RegisterProgId(host::kFuncStorageProgId, [] {
           return std::make_shared<ForeignFailingFuncStorage>(std::make_shared<hosttest::HostLog>());
         });
       }},
      {"the host's error report raises on a connStyle that is no number",
       [] {
         WriteSetupIni("two");
         // The handler throws while reporting the first error, so a new error leaves the report
         // itself. Without it, the application's normal reporting would deal with the bad
         // connStyle.
         vcl::Application()->OnException = [](vcl::TObject*, const std::exception& error) {
           throw std::runtime_error(std::string("reported: ") + error.what());
         };
       }},
  };
  for (const Fault& fault : faults) {
    const std::string with = std::string(" (") + fault.what + ")";
    fault.arrange();
    // Counted after the fault is arranged and before the call, so the comparison below covers just
    // this one attempt.
    const int owned = application->ComponentCount();
    vcl::TForm* window = nullptr;
    std::int32_t result = -5;
    const std::int32_t status = Call(exports, kCreateModule, {Arg(&window), 0, 0, 0, 0, 0, Arg(&result)});
    checks.That(status != 0, "CreateModule returns a failure status" + with);
    checks.That(window == nullptr, "CreateModule hands out no window" + with);
    checks.Equal(application->ComponentCount(), owned, "the half-made window is freed" + with);
    // Back to the working host.
    ole::RegisterProgId(host::kFuncStorageProgId, [f = host.funcs] { return f; });
    application->OnException = nullptr;
    WriteSetupIni("2");
  }
  // Calls recorded during the failed attempts would otherwise stand ahead of the sequence
  // CheckCreate expects.
  host.log.Clear();
}

template <class T>
T* Control(vcl::TForm& window, const char* name) {
  // A missing component and one of another type both give null. The failure is recorded here, so
  // callers only need to skip their further checks.
  T* control = dynamic_cast<T*>(window.FindComponent(name));
  checks.That(control != nullptr, std::string("the window has ") + name);
  return control;
}

// Compared index by index, so an extra, missing or swapped read fails. Swapping AreaName and
// OrgCode, for instance, is reported at index 1.
const std::vector<std::string> kCreationCalls = {
    "FuncStorage.CustomParam AreaCode",
    "FuncStorage.CustomParam AreaName",
    "FuncStorage.CustomParam OrgCode",
    "FuncStorage.CustomParam Year",
    "FuncStorage.CustomParam RightCode",
    "FuncStorage.CustomParam isCheckAll",
    "FuncStorage.CustomParam MzTcFlag",
    "FuncStorage.Userid",
    "FuncStorage.Username",
};

// Expects an empty host log on entry. Null is returned only when no window was stored; other
// failed checks still hand the window on, so the later stages run.
vcl::TForm* CheckCreate(const Exports& exports, hosttest::RecordingHost& host) {
  vcl::TApplication* application = vcl::Application();
  const int owned = application->ComponentCount();
  vcl::TForm* window = nullptr;
  // A value other than 0, so the check below proves that the export wrote the cell.
  std::int32_t result = -5;
  checks.Equal(Call(exports, kCreateModule, {Arg(&window), 11, 22, 33, 44, 55, Arg(&result)}), 0,
               "CreateModule returns 0");
  checks.Equal(result, 0, "CreateModule writes 0 into the result cell");
  if (!checks.That(window != nullptr, "CreateModule stores the window in the host's cell")) return nullptr;
  checks.Equal(window->Caption(), std::string("门诊统筹审核(个人)"), "the window is the audit workbench");
  checks.That(window->Owner() == application, "the host's application object owns the window");
  checks.Equal(application->ComponentCount(), owned + 1, "one window more");
  checks.That(window->Created() && !window->Visible(), "the window is created, not shown");
  checks.Equal(host.log.Trace(), kCreationCalls, "the creation step reads the login context in order");
  if (auto* code = Control<vcl::TEdit>(*window, "EdtViserCode")) {
    checks.Equal(code->Text(), std::string("001"), "the auditor code box holds the user id");
  }
  return window;
}

/// Showing the window runs the show step against the host's DataCtl.
void CheckShow(vcl::TForm& window, hosttest::RecordingHost& host) {
  // Drops the calls made during creation, so the exact comparisons below see only what showing the
  // window causes.
  host.log.Clear();
  window.Show();
  checks.That(window.Visible(), "the window is shown");
  // The two OrgCode rows that Run supplies, 1001 and 1002, become the two terms joined by "or".
  // The statements are compared as whole strings, so the odd spacing matters.
  const std::string filter = " ( a.BillCode ='1001' or  a.BillCode ='1002') ";
  const std::vector<std::string> expected = {
      wbtest::RightsQuery("3", "001"),
      wbtest::kPendingBillsFilteredHead + filter + wbtest::kBillFilterTail,
      wbtest::kPendingBillsFilteredHead + filter + wbtest::kBillFilterTail,
      wbtest::kHistoryBillsFilteredHead + filter + wbtest::kBillFilterTail,
  };
  checks.Equal(host.log.Sql(), expected, "the show step sends the rights query and the three bill lists");
  // Six copies for the six lists named below. The comparison covers all logged CustomParam
  // arguments, so reading another parameter during the show step fails too.
  checks.Equal(host.log.ArgsOf("CustomParam"), std::vector<std::string>(6, "Color-5"),
               "the show step reads the list colour once per list");
  for (const char* name : {"TLstXzqh", "DTLCheckOne", "DTLYljg", "DTLCheckTwo", "DTLYlfwdw", "DBG_Query"}) {
    if (auto* list = Control<vcl::TControl>(window, name)) {
      // Run supplies the colour as decimal text, 12648430, which must come back as 0xC0FFEE.
      checks.Equal(static_cast<long>(list->Color()), 0xC0FFEEL,
                   std::string(name) + " takes the host's colour");
    }
  }
  if (auto* bills = Control<dx::TdxTreeList>(window, "TLstXzqh")) {
    checks.Equal(bills->Count(), 1, "the first page's bill list groups the one bill under its institution");
    checks.That(window.ActiveControl() == bills, "the first page's bill list has the focus");
  }
  for (const char* name : {"BtnUp", "BtnTwoUp"}) {
    if (auto* button = Control<vcl::TControl>(window, name)) {
      checks.That(!button->Enabled(), std::string(name) + " is off for connection style 2");
    }
  }
}

// Looks at direct components only and compares addresses without following the pointer sought, so
// that pointer need not refer to a live object.
bool Owns(const vcl::TComponent& owner, const vcl::TComponent* component) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    if (owner.Components(i) == component) return true;
  }
  return false;
}

/// A second window leaves the first with the application; FreeModule destroys the window the host
/// names and leaves the cell as it was; a repeated call refuses the stale pointer.
void CheckSecondWindowAndFree(const Exports& exports, vcl::TForm* first) {
  vcl::TApplication* application = vcl::Application();
  vcl::TForm* second = nullptr;
  std::int32_t result = -5;
  checks.Equal(Call(exports, kCreateModule, {Arg(&second), 0, 0, 0, 0, 0, Arg(&result)}), 0,
               "a second CreateModule returns 0");
  if (!checks.That(second != nullptr && second != first, "a second CreateModule makes a further window"))
    return;
  // Taken with both windows alive, so the count must fall to owned - 1 after the first FreeModule,
  // stay there when the call is repeated, and reach owned - 2 at the end.
  const int owned = application->ComponentCount();
  vcl::TForm* cell = second;
  checks.Equal(Call(exports, kFreeModule, {Arg(&cell)}), 0, "FreeModule returns 0");
  checks.That(cell == second, "FreeModule leaves the host's cell as it was");
  checks.Equal(application->ComponentCount(), owned - 1, "FreeModule destroys the window");
  checks.That(Owns(*application, first), "the first window stays with the application");
  // No window is created between the two calls, so the old address cannot meanwhile belong to a
  // new one.
  checks.That(Call(exports, kFreeModule, {Arg(&cell)}) != 0, "a repeated FreeModule refuses the stale cell");
  checks.Equal(application->ComponentCount(), owned - 1, "a repeated FreeModule destroys nothing");
  // The caller's pointer dangles once this call succeeds; Run does not use its window after this
  // function.
  vcl::TForm* firstCell = first;
  checks.Equal(Call(exports, kFreeModule, {Arg(&firstCell)}), 0,
               "FreeModule destroys the earlier window too");
  checks.Equal(application->ComponentCount(), owned - 2, "no window of the module is left");
}

int Run() {
  // Comes first because Call judges each export by the numbers the probe reports.
  CheckProbe();

  // Declared before the DLL object, so on every return path the library is released while these
  // host objects still exist.
  hosttest::RecordingHost host;
  host.Param("AreaCode", "410101");
  host.Param("RightCode", "3");
  host.Param("isCheckAll", "2");
  host.Param("Color-5", std::to_string(0xC0FFEE));
  host.data->AnswerWhen("r_billchecklist", hosttest::Packet({"OrgCode"}, {{"1001"}, {"1002"}}));
  host.data->AnswerWhen("o_cbmzzdb",
                        hosttest::Packet({"BillCode", "BillName", "BillNo", "WriteDate", "principalname"},
                                         {{"1001", "城关卫生院", "7", "2026-12-01", "王医生"}}));
  WriteSetupIni("2");

  modulehost::LoadedDll dll(modulehost::ProgramDirectory() / "Quelvar.dll");
  if (!checks.That(dll.Loaded(), "LoadLibrary finds Quelvar.dll and the DLLs it needs")) {
    return checks.Finish("quelvar-host");
  }
  const Exports exports = ResolveExports(dll);
  // Calling a null address would crash the program. ResolveExports has already recorded the
  // failure, so Finish returns 1 here.
  for (const void* fn : exports) {
    if (fn == nullptr) return checks.Finish("quelvar-host");
  }

  CheckModuleInfo(exports);
  CheckBeforeAnyWindow(exports, host);
  CheckFailingCreation(exports, host);
  vcl::TForm* window = CheckCreate(exports, host);
  if (window != nullptr) {
    CheckShow(*window, host);
    // CheckShow leaves its statements in the log; clearing them lets an empty log prove that
    // RefreshModule called no host object.
    host.log.Clear();
    checks.Equal(Call(exports, kRefreshModule, {1, 2}), 0, "RefreshModule with a window returns 0");
    checks.That(host.log.Calls().empty() && window->Visible(), "RefreshModule changes nothing");
    CheckSecondWindowAndFree(exports, window);
  }

  // The module holds the host objects until it is unloaded.
  const long funcs = host.funcs.use_count(), data = host.data.use_count(), search = host.search.use_count();
  checks.That(dll.Unload(), "FreeLibrary unloads the module");
  checks.Equal(host.funcs.use_count(), funcs - 1, "unloading releases FuncStorage");
  checks.Equal(host.data.use_count(), data - 1, "unloading releases DataCtl");
  checks.Equal(host.search.use_count(), search - 1, "unloading releases CodeSearch");
  return checks.Finish("quelvar-host");
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const std::exception& error) {
    std::printf("FAILED: an error reached the host: %s\n", error.what());
  } catch (...) {
    std::printf("FAILED: an error reached the host\n");
  }
  // The result is ignored on purpose: an escaped error never passed through That, so the tally may
  // show 0 failed and Finish would return 0. The fixed 1 below still marks the run as failed.
  checks.Finish("quelvar-host");
  return 1;
}
