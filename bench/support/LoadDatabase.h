#pragma once
// Databases for the benchmarks: a demo database whose pending bills are replaced by many one-claim
// bills and one large bill "9999"/1, written in the engine's own SQL (sqlite3 directly for SQLite) so
// that building them is quick; on SQLite or on the PostgreSQL server of QUELVAR_TEST_PG_URL.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "database/demo/DemoData.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/support/DemoDatabase.h"
#include "BenchEngines.h"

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
  LoadDatabase(int bills, int institutions, int claims, Engine engine = Engine::kSqlite)
      : url(NewDatabaseUrl(engine, dir,
                           "load_" + std::to_string(bills) + "_" + std::to_string(claims))),
        path(engine == Engine::kSqlite ? url.substr(7) : std::string()) {
    drop.url = url;
    db::DemoOptions options;
    options.bills = 3;
    options.claimsPerBill = 2;
    options.itemsPerClaim = 1;
    db::CreateDemoDatabaseAt(url, options);
    const auto connection = db::OpenDatabase(url);
    auto* sqlite = dynamic_cast<db::SqliteConnection*>(connection.get());
    // SQLite's own sqlite3_exec is quicker than a prepared statement per text.
    auto exec = [&](const std::string& sql) {
      if (sqlite) {
        Exec(sqlite->Handle(), sql);
      } else {
        connection->Execute(sql);
      }
    };
    exec("begin");
    exec("delete from o_CbMzTcGrDjZb");
    exec("delete from o_CbMzBxDj");
    exec("delete from o_CbMzZdb");
    std::vector<std::string> cards;
    for (const auto& row : connection->Query("select CoopMedCode from p_CbNhZhXx").rows)
      cards.push_back(row[0].Text());

    int diag = 0;
    auto claim = [&](const std::string& code, int no, int day) {
      ++diag;
      exec("insert into o_CbMzBxDj "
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
      exec("insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values ('" + code +
                   "'," + std::to_string(no) + ",'第" + code + "卫生室','" + March(no, "16") + "','2')");
      claim(code, no, b);
    }
    exec("insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
         "('9999',1,'县人民医院门诊部','2024-03-01 16:00:00','2')");
    for (int c = 0; c < claims; ++c) claim("9999", 1, c);
    exec("commit");
  }

  dbtest::TempDir dir;
  std::string url;
  std::string path;  ///< the SQLite file (empty on PostgreSQL)
  DropAtExit drop;
};

inline LoadDatabase& Database(int bills, int claims, Engine engine = Engine::kSqlite) {
  static std::map<std::tuple<int, int, Engine>, std::unique_ptr<LoadDatabase>> databases;
  auto& slot = databases[{bills, claims, engine}];
  if (!slot) slot = std::make_unique<LoadDatabase>(bills, bills / 20, claims, engine);
  return *slot;
}

}  // namespace benchdb
