#pragma once
// Databases for the benchmarks: a demo database whose pending bills are replaced by many one-claim
// bills and one large bill "9999"/1, written with sqlite3 directly so that building them is quick.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/demo/DemoData.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"

namespace benchdb {

/// "2024-03-dd hh:00:00" for the n-th day of a 28-day cycle.
inline std::string March(int n, const char* hour) {
  const int day = 1 + n % 28;
  return std::string("2024-03-") + (day < 10 ? "0" : "") + std::to_string(day) + " " + hour + ":00:00";
}

inline void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "sqlite3_exec failed";
    sqlite3_free(error);
    throw std::runtime_error(message + ": " + sql);
  }
}

/// A demo database whose pending bills are replaced: `bills` bills spread over `institutions`
/// institutions with one claim each, and one bill "9999"/1 of `claims` claims.
struct LoadDatabase {
  LoadDatabase(int bills, int institutions, int claims) {
    db::DemoOptions options;
    options.bills = 3;
    options.claimsPerBill = 2;
    options.itemsPerClaim = 1;
    db::CreateDemoDatabase(path, options);
    db::SqliteConnection connection(path);
    sqlite3* db = connection.Handle();
    Exec(db, "begin");
    Exec(db, "delete from o_CbMzTcGrDjZb");
    Exec(db, "delete from o_CbMzBxDj");
    Exec(db, "delete from o_CbMzZdb");
    std::vector<std::string> cards;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select CoopMedCode from p_CbNhZhXx", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      cards.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);

    int diag = 0;
    auto claim = [&](const std::string& code, int no, int day) {
      ++diag;
      Exec(db,
           "insert into o_CbMzBxDj "
           "(OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,sex,Age,AgeUnit,"
           "InDate,TotalFee,FreeFee,IllCode,IllName,DoctorName,InputDate,HospitalCode,HospitalName,MzFlag,"
           "CheckerCode1,CheckOneFee) values ('" +
               code + "','" + cards[static_cast<std::size_t>(diag) % cards.size()] + "',1," +
               std::to_string(diag) + ",'" + code + "'," + std::to_string(no) + ",'王建国','男',45,'岁','" +
               March(day, "09") +
               "',86.5,43.25,'J06.903',"
               "'急性上呼吸道感染','李医生','" +
               March(day, "10") + "','" + code + "','城关镇卫生院','2'," +
               (diag % 3 == 0 ? "'001',43.25" : "null,null") + ")");
    };
    for (int b = 0; b < bills; ++b) {
      const std::string code = std::to_string(5000 + b % institutions);
      const int no = b / institutions + 1;
      Exec(db, "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values ('" + code +
                   "'," + std::to_string(no) + ",'第" + code + "卫生室','" + March(no, "16") + "','2')");
      claim(code, no, b);
    }
    Exec(db,
         "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
         "('9999',1,'县人民医院门诊部','2024-03-01 16:00:00','2')");
    for (int c = 0; c < claims; ++c) claim("9999", 1, c);
    Exec(db, "commit");
  }

  dbtest::TempDir dir;
  std::string path = dir.File("load.db");
};

inline LoadDatabase& Database(int bills, int claims) {
  static std::map<std::pair<int, int>, std::unique_ptr<LoadDatabase>> databases;
  auto& slot = databases[{bills, claims}];
  if (!slot) slot = std::make_unique<LoadDatabase>(bills, bills / 20, claims);
  return *slot;
}

}  // namespace benchdb
