// The creation step: the host objects and the login context into the module parameters.
#include <climits>
#include <cstdint>
#include <string>

#include "common/Common.h"
#include "platform/ole/ComObj.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

void TFrmMzCheck::FormCreate(vcl::TObject*) {
  TModuleParams& params = ModuleParams();
  // Each replaces what an earlier window left; a failure ends the step where it happens.
  params.FuncStorage = ole::CreateOleObjectAs<host::FuncStorage>(host::kFuncStorageProgId);
  // If this line throws, FuncStorage is already the new object while DataCtl and CodeSearch still
  // hold what they held before.
  params.DataCtl = ole::CreateOleObjectAs<host::DataCtl>(host::kDataCtlProgId);
  params.CodeSearch = ole::CreateOleObjectAs<host::CodeSearch>(host::kCodeSearchProgId);

  host::FuncStorage& funcs = *params.FuncStorage;
  params.AreaCode = funcs.CustomParam("AreaCode");
  params.AreaName = funcs.CustomParam("AreaName");
  params.OrgCode = funcs.CustomParam("OrgCode");
  params.Year = funcs.CustomParam("Year");
  params.RightCode = funcs.CustomParam("RightCode");
  params.isCheckAll = funcs.CustomParam("isCheckAll");
  params.MzTcFlag = funcs.CustomParam("MzTcFlag");
  const std::string connStyle = TCtrlFunc::ReadIniStr("Setup.ini", "System", "connStyle");
  const std::int64_t style = vcl::StrToInt(connStyle);
  // The parsed number is held in 64 bits, so 3000000000 would get past the conversion; it is
  // refused here instead of being narrowed to a wrong int by the cast below.
  if (style < INT_MIN || style > INT_MAX)
    throw vcl::EConvertError("'" + connStyle + "' is not a valid integer value");
  params.ConnStyle = static_cast<int>(style);

  // Without an area code the step returns normally after the message. The host settings and
  // ConnStyle are already stored by then, but the user texts and the four edits are not filled.
  if (params.AreaCode.empty()) {
    funcs.Alert("请设置行政区划");
    return;
  }
  params.UserId = funcs.Userid();
  params.UserName = funcs.Username();
  EdtViserCode->SetText(params.UserId);
  EdtCheckerCode->SetText(params.UserId);
  EdtViserName->SetText(params.UserName);
  EdtCheckerName->SetText(params.UserName);
}
