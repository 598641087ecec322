#pragma once
// Workbench windows for tests: Setup.ini beside the test program, hosts on recording doubles or on a
// real demo database, and readers for what the lists show.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Common.h"
#include "database/LoginContext.h"
#include "database/support/DemoDatabase.h"
#include "host/support/RecordingHost.h"
#include "platform/ole/ComObj.h"
#include "platform/win32/ProgramPath.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace wbtest {

/// Holds an exclusive lock on Setup.ini beside the test program and writes its connStyle (nullopt:
/// no file). Test processes run side by side; the lock keeps one from reading another's file.
class SetupIni {
 public:
  explicit SetupIni(const std::optional<std::string>& connStyle) {
    const std::string lock = win32::PathBesideProgram("Setup.ini.lock");
    fd_ = ::open(lock.c_str(), O_CREAT | O_RDWR, 0644);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + lock);
    // The installed file beside the program is put back afterwards, so that the desktop program
    // built in the same folder still finds the office's own settings.
    if (std::ifstream in{path_, std::ios::binary}) {
      std::ostringstream text;
      text << in.rdbuf();
      saved_ = text.str();
    }
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    if (connStyle) TCtrlFunc::WriteIniStr("Setup.ini", "System", "connStyle", *connStyle);
  }
  ~SetupIni() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    if (saved_) std::ofstream(path_, std::ios::binary) << *saved_;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  SetupIni(const SetupIni&) = delete;
  SetupIni& operator=(const SetupIni&) = delete;

 private:
  int fd_ = -1;
  std::string path_ = win32::PathBesideProgram("Setup.ini");
  std::optional<std::string> saved_;
};

/// A workbench window created as the module creates it (creation step included), with Setup.ini
/// giving the connection style. Owned by the test rather than the application.
inline std::unique_ptr<TFrmMzCheck> CreateWorkbench(const std::optional<std::string>& connStyle = "1") {
  SetupIni ini(connStyle);
  return std::unique_ptr<TFrmMzCheck>(vcl::CreateForm<TFrmMzCheck>(nullptr));
}

/// The login context a host gives every window: a county, colours, the user's rights.
inline void StandardContext(hosttest::RecordingHost& host, const std::string& isCheckAll = "1",
                            const std::string& rights = "1&&2&&3&&4&&5&&6&&7") {
  host.Param("AreaCode", "410721");
  host.Param("AreaName", "清河县");
  host.Param("OrgCode", "410721");
  host.Param("Year", "2024");
  host.Param("RightCode", "HChkHosp");
  host.Param("isCheckAll", isCheckAll);
  host.Param("MzTcFlag", "8");
  host.Param("Color-5", "15793151");
  host.funcs->rights = rights;
}

/// A host whose DataCtl is the real one on a fresh demo database of the engine, logged in as a demo
/// user.
class DemoHost {
 public:
  explicit DemoHost(const std::string& user, dbtest::Engine engine = dbtest::Engine::kSqlite) : demo(engine) {
    const std::optional<db::LoginContext> login = db::ReadLoginContext(*demo.data, user);
    if (!login) throw std::runtime_error("no demo user " + user);
    context = *login;
    host.Param("AreaCode", context.areaCode);
    host.Param("AreaName", context.areaName);
    host.Param("OrgCode", context.orgCode);
    host.Param("Year", context.year);
    host.Param("RightCode", context.rightCode);
    host.Param("isCheckAll", context.isCheckAll);
    host.Param("MzTcFlag", context.mzTcFlag);
    host.Param("Color-5", "15793151");
    host.funcs->rights = context.rights;
    host.funcs->userid = context.userCode;
    host.funcs->username = context.userName;
    ole::RegisterProgId(host::kDataCtlProgId, [data = demo.data] { return data; });
  }

  /// Changes the demo data to build a fixture.
  void Sql(std::string text) { demo.data->ExecSql(text); }
  /// The rows of a query as texts.
  std::vector<std::vector<std::string>> Query(std::string text) {
    vcl::DataPacket packet = demo.data->OpenSql(text);
    demo.data->CloseSql();
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : packet.rows) {
      rows.emplace_back();
      for (const auto& value : row) rows.back().push_back(value.Text());
    }
    return rows;
  }

  dbtest::DemoDataCtl demo;
  hosttest::RecordingHost host;  // registered after the demo, so its DataCtl is replaced above
  db::LoginContext context;
};

/// A workbench on a demo database: build the fixture with demo.Sql, then Open() shows the window.
struct DemoWorkbench {
  explicit DemoWorkbench(const std::string& user = db::kDemoAdministrator) : demo(user) {}
  explicit DemoWorkbench(dbtest::Engine engine, const std::string& user = db::kDemoAdministrator)
      : demo(user, engine) {}
  TFrmMzCheck& Open(const std::string& connStyle = "1") {
    window = CreateWorkbench(connStyle);
    window->Show();
    return *window;
  }
  /// The DiagNos of a bill's claims, ascending.
  std::vector<std::string> DiagNos(const std::string& code, const std::string& no) {
    std::vector<std::string> out;
    for (const auto& row : demo.Query("select DiagNo from o_CbMzBxDj where BillCode='" + code +
                                      "' and BillNo=" + no + " order by DiagNo"))
      out.push_back(row[0]);
    return out;
  }
  DemoHost demo;
  std::unique_ptr<TFrmMzCheck> window;
};

/// A test on each engine (TEST_P, QUELVAR_ON_EVERY_ENGINE); a test or fixture makes its
/// DemoWorkbench(GetParam()) after SetUp has skipped an engine that cannot run here.
class OnEachEngine : public ::testing::TestWithParam<dbtest::Engine> {
 protected:
  void SetUp() override { QUELVAR_REQUIRE_ENGINE(GetParam()); }
};

/// A bill list as text: "(code)name" per institution ("+" when expanded), "  date|no|code|name" per bill.
inline std::vector<std::string> BillTree(const dx::TdxTreeList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    dx::TdxTreeListNode* group = list.Items(i);
    lines.push_back((group->Expanded() ? "+" : "") + group->Values(0));
    for (int b = 0; b < group->Count(); ++b) {
      dx::TdxTreeListNode* bill = group->Items(b);
      lines.push_back("  " + bill->Values(0) + "|" + bill->Values(1) + "|" + bill->Values(2) + "|" +
                      bill->Values(3));
    }
  }
  return lines;
}

/// The bill node of a list with that bill code and number; null when none.
inline dx::TdxTreeListNode* BillNode(const dx::TdxTreeList& list, const std::string& code,
                                     const std::string& no) {
  for (int i = 0; i < list.Count(); ++i) {
    for (int b = 0; b < list.Items(i)->Count(); ++b) {
      dx::TdxTreeListNode* bill = list.Items(i)->Items(b);
      if (bill->Values(2) == code && bill->Values(1) == no) return bill;
    }
  }
  return nullptr;
}

/// A cell by the column's name without the list prefix: Cell(list, row, "Choice").
inline const std::string& Cell(const dx::TdxTreeList& list, const dx::TdxTreeListNode* row,
                               const std::string& field) {
  return row->Values(list.ColumnByName(list.Name() + "_" + field)->Index());
}

/// The claim row of a list with that DiagNo; null when none.
inline dx::TdxTreeListNode* ClaimRow(const dx::TdxTreeList& list, const std::string& diagNo) {
  for (int i = 0; i < list.Count(); ++i) {
    if (Cell(list, list.Items(i), "DiagNo") == diagNo) return list.Items(i);
  }
  return nullptr;
}

inline dx::TdxTreeListColumn* Column(const dx::TdxTreeList& list, const std::string& field) {
  return list.ColumnByName(list.Name() + "_" + field);
}

/// Claim rows as the claim queries return them, every value a text. Each row names the fields it
/// sets; the others default: ChoiceOld from Choice ("N"), Bj "0", amounts "0", texts empty.
inline vcl::DataPacket ClaimPacket(const std::vector<std::map<std::string, std::string>>& rows) {
  static const std::vector<std::string> fields = {
      "coopmedcode",  "IDNo",      "PatientName", "HomeAccount",  "TotalFee",     "FreeFee",
      "Choice",       "ChoiceOld", "Bj",          "CheckOneFee",  "CheckRemark1", "CheckFee",
      "CheckRemark2", "OrgCode",   "DiagNo",      "CheckerCode1", "CheckerCode"};
  std::vector<std::vector<vcl::Variant>> values;
  for (const auto& row : rows) {
    auto value = [&row](const std::string& field, const std::string& fallback) {
      auto it = row.find(field);
      return it == row.end() ? fallback : it->second;
    };
    const std::string choice = value("Choice", "N");
    std::vector<vcl::Variant> record;
    for (const std::string& field : fields) {
      std::string fallback;
      if (field == "Choice" || field == "ChoiceOld") fallback = choice;
      if (field == "Bj") fallback = "0";
      if (field == "TotalFee" || field == "FreeFee" || field == "CheckOneFee" || field == "CheckFee" ||
          field == "HomeAccount")
        fallback = "0";
      record.emplace_back(value(field, fallback));
    }
    values.push_back(std::move(record));
  }
  return hosttest::Packet(fields, values);
}

}  // namespace wbtest
