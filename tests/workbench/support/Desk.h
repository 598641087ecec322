/*
 * Lets one process play several auditors by swapping the shared ModuleParams() before each desktop
 * acts. The constructor turns a login record into host parameters and rights, creates and shows
 * the window, and then takes a snapshot of the module's values, which Use() later writes back.
 * Choose() calls Use() itself, but Focus(), Tick() and Type() go straight to the window, so a test
 * that switches desktops calls Use() first. What the window reports collects in this desktop's own
 * host log until Messages() takes it.
 */
#pragma once
// One auditor's desktop for tests with several auditors on one database: its own DataCtl
// connection, recording messages and workbench window, driven through user actions.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/DataCtlImpl.h"
#include "database/LoginContext.h"
#include "host/support/RecordingHost.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"
#include "workbench/support/Workbench.h"

namespace wbtest {

/// One auditor's desktop on the shared database. The module keeps one set of host objects, as
/// one process does; Use() makes this desktop's the module's before it acts.
class Desk {
 public:
  Desk(const std::string& url, const std::string& user) : data_(db::OpenDataCtl(url)) {
    const auto login = db::ReadLoginContext(*data_, user);
    if (!login) throw std::runtime_error("no demo user " + user);
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"AreaCode", login->areaCode},
                                     {"AreaName", login->areaName},
                                     {"OrgCode", login->orgCode},
                                     {"Year", login->year},
                                     {"RightCode", login->rightCode},
                                     {"isCheckAll", login->isCheckAll},
                                     {"MzTcFlag", login->mzTcFlag},
                                     {"Color-5", "15793151"}}) {
      host.Param(key, value);
    }
    host.funcs->rights = login->rights;
    host.funcs->userid = login->userCode;
    host.funcs->username = login->userName;
    // The lambda holds its own copy of the shared pointer, so the object it hands out is this
    // desktop's connection and not a new one.
    ole::RegisterProgId(host::kDataCtlProgId, [d = data_] { return d; });
    window = wbtest::CreateWorkbench();
    window->Show();
    // The snapshot includes ConnStyle and OrgFilter, which are not among the parameters passed
    // above, so it is taken only after the window has been created and shown.
    Save();
  }

  // A field added to Save() must be added here too, or the other desktop's value stays in force.
  // Save() runs once, so later changes to these fields are overwritten by the next Use().
  TFrmMzCheck& Use() {
    TModuleParams& p = ModuleParams();
    p.FuncStorage = host.funcs;
    p.DataCtl = data_;
    p.CodeSearch = host.search;
    p.AreaCode = saved_.AreaCode, p.AreaName = saved_.AreaName, p.OrgCode = saved_.OrgCode;
    p.Year = saved_.Year, p.RightCode = saved_.RightCode, p.isCheckAll = saved_.isCheckAll;
    p.MzTcFlag = saved_.MzTcFlag, p.ConnStyle = saved_.ConnStyle, p.UserId = saved_.UserId;
    p.UserName = saved_.UserName, p.OrgFilter = saved_.OrgFilter;
    return *window;
  }

  /// The auditor chooses a bill on page 1 or 2 (its claims load).
  void Choose(int page, const std::string& code, const std::string& no) {
    TFrmMzCheck& w = Use();
    dx::TdxTreeList* bills = page == 1 ? w.TLstXzqh : w.DTLYljg;
    // Tabs count from zero: page 2 selects tab 1 and the list DTLYljg.
    w.PageControl1->UserSelect(page - 1);
    dx::TdxTreeListNode* bill = wbtest::BillNode(*bills, code, no);
    if (bill == nullptr) throw std::runtime_error("bill " + code + "/" + no + " is not listed");
    bills->UserFocus(bill);
  }
  dx::TdxTreeList& Claims(int page) { return page == 1 ? *window->DTLCheckOne : *window->DTLCheckTwo; }
  void Focus(int page, const std::string& diagNo) {
    Claims(page).UserFocus(wbtest::ClaimRow(Claims(page), diagNo));
  }
  void Tick(int page, const std::string& diagNo) {
    dx::TdxTreeList& list = Claims(page);
    // This flips the box, so a second Tick() on the same claim would undo the first.
    list.UserToggle(wbtest::ClaimRow(list, diagNo), wbtest::Column(list, "Choice"));
  }
  void Type(int page, const std::string& diagNo, const std::string& field, const std::string& text) {
    dx::TdxTreeList& list = Claims(page);
    list.UserEdit(wbtest::ClaimRow(list, diagNo), wbtest::Column(list, field), text);
  }
  /// Messages shown since the last call.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& call : host.log.Calls()) {
      if (call.operation == "Alert" || call.operation == "ShowHint") out.push_back(call.args.front());
    }
    // Clearing drops the other recorded operations as well, so a test that needs them reads the
    // log before this call.
    host.log.Clear();
    return out;
  }

  hosttest::RecordingHost host;
  std::unique_ptr<TFrmMzCheck> window;

 private:
  void Save() {
    const TModuleParams& p = ModuleParams();
    saved_.AreaCode = p.AreaCode, saved_.AreaName = p.AreaName, saved_.OrgCode = p.OrgCode,
    saved_.Year = p.Year;
    saved_.RightCode = p.RightCode, saved_.isCheckAll = p.isCheckAll, saved_.MzTcFlag = p.MzTcFlag;
    saved_.ConnStyle = p.ConnStyle, saved_.UserId = p.UserId, saved_.UserName = p.UserName;
    saved_.OrgFilter = p.OrgFilter;
  }
  struct {
    std::string AreaCode, AreaName, OrgCode, Year, RightCode, isCheckAll, MzTcFlag, UserId, UserName,
        OrgFilter;
    int ConnStyle = 0;
  } saved_;
  std::shared_ptr<db::EngineDataCtl> data_;
};

}  // namespace wbtest
