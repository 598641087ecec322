#pragma once
// The module-wide parameters: the host objects and the login context, read when a workbench window
// is created and kept until the library is unloaded.
#include <memory>
#include <string>

#include "host/CodeSearch.h"
#include "host/DataCtl.h"
#include "host/FuncStorage.h"

/// One record for the whole module; every part of the workbench reads it.
struct TModuleParams {
  std::shared_ptr<host::FuncStorage> FuncStorage;
  std::shared_ptr<host::DataCtl> DataCtl;
  std::shared_ptr<host::CodeSearch> CodeSearch;
  std::string AreaCode;
  std::string AreaName;
  std::string OrgCode;
  std::string Year;
  std::string RightCode;
  std::string isCheckAll;  ///< "1": every institution's bills; "2": the institutions of the user's role
  std::string MzTcFlag;
  int ConnStyle = 0;  ///< 1: uploads available and the claim queries use len(); else length()
  std::string UserId;
  std::string UserName;
  std::string OrgFilter;  ///< empty, or " ( a.BillCode ='x' or  a.BillCode ='y') "

  TModuleParams() = default;
  TModuleParams(const TModuleParams&) = delete;
  TModuleParams& operator=(const TModuleParams&) = delete;
  /// The library's unload releases the host objects.
  ~TModuleParams() { Release(); }

  /// Empties the texts, then releases CodeSearch, DataCtl and FuncStorage, in this order.
  void Release();
};

/// The module's parameters.
TModuleParams& ModuleParams();

/// "1" when the claim popup was last opened over DTLCheckOne, "2" over DTLCheckTwo; empty at start.
/// Module-wide, so it outlives the window that set it.
std::string& PopupListNo();
