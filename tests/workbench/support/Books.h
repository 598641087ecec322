#pragma once
// The books of a shared demo database, read straight from the file, and what must hold after any
// mix of auditors' commands: every fund moved by exactly the claims removed, no household touched,
// every bill header equal to its stored claims, no bill in the history with an unaudited claim.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "database/sqlite/SqliteConnection.h"

namespace wbtest {

using TextRows = std::vector<std::vector<std::string>>;

/// Rows of a query on the database file (its own connection, SQLite's own SQL), NULL as "<null>".
inline TextRows FileQuery(const std::string& path, const std::string& sql) {
  db::SqliteConnection connection(path);
  TextRows out;
  for (const auto& row : connection.Query(sql).rows) {
    std::vector<std::string> texts;
    for (const auto& value : row) texts.push_back(value.IsNull() ? "<null>" : value.Text());
    out.push_back(texts);
  }
  return out;
}

inline double Number(const std::string& text) { return text == "<null>" ? 0 : std::stod(text); }

struct Books {
  /// Every claim, pending or in the history: key -> FreeFee and AreaCode.
  std::map<std::string, std::pair<double, std::string>> claims;
  /// MzTcCheckFee of every area.
  std::map<std::string, double> funds;
  TextRows households;

  static Books Read(const std::string& path) {
    Books books;
    for (const char* table : {"o_CbMzBxDj", "s_CbMzbxdj"}) {
      for (const auto& row :
           FileQuery(path, std::string("select OrgCode||'/'||CoopMedCode||'/'||IDNo||'/'||DiagNo,"
                                       "FreeFee,AreaCode from ") +
                               table)) {
        books.claims[row[0]] = {Number(row[1]), row[2]};
      }
    }
    for (const auto& row : FileQuery(path, "select AreaCode,MzTcCheckFee from p_XzQh"))
      books.funds[row[0]] = Number(row[1]);
    books.households = FileQuery(path, "select CoopMedCode,HomeAccount from p_CbNhZhXx order by CoopMedCode");
    return books;
  }
};

/// The invariants after commands by users whose MzTcFlag names areas of areaLength characters.
inline void ExpectBooksBalance(const std::string& path, const Books& before, std::size_t areaLength) {
  const Books after = Books::Read(path);
  std::map<std::string, double> removed;
  for (const auto& [key, claim] : before.claims) {
    if (!after.claims.count(key)) removed[claim.second.substr(0, areaLength)] += claim.first;
  }
  for (const auto& [area, fund] : before.funds) {
    const double expected = area.size() == areaLength ? fund - removed[area] : fund;
    EXPECT_NEAR(after.funds.at(area), expected, 0.005) << "the fund of area " << area;
  }
  EXPECT_EQ(after.households, before.households) << "a delete touched a household account";

  // Pending bills past the first level carry the sum of their claims' first-level amounts; the
  // history's bills both levels' sums.
  for (const auto& row :
       FileQuery(path,
                 "select h.BillCode||'/'||h.BillNo,h.CheckFee1,(select sum(c.CheckOneFee) from "
                 "o_CbMzBxDj c where c.BillCode=h.BillCode and c.BillNo=h.BillNo) from o_CbMzZdb h "
                 "where h.CheckStatus='3'")) {
    EXPECT_NEAR(Number(row[1]), Number(row[2]), 0.005) << "the first-level sum of bill " << row[0];
  }
  for (const auto& row :
       FileQuery(path,
                 "select h.BillCode||'/'||h.BillNo,h.CheckFee,(select sum(c.CheckFee) from "
                 "s_CbMzbxdj c where c.BillCode=h.BillCode and c.BillNo=h.BillNo),h.CheckFee1,"
                 "(select sum(c.CheckOneFee) from s_CbMzbxdj c where c.BillCode=h.BillCode and "
                 "c.BillNo=h.BillNo) from s_cbmzzdb h")) {
    EXPECT_NEAR(Number(row[1]), Number(row[2]), 0.005) << "the second-level sum of bill " << row[0];
    EXPECT_NEAR(Number(row[3]), Number(row[4]), 0.005) << "the first-level sum of bill " << row[0];
  }
  EXPECT_EQ(
      FileQuery(path,
                "select count(*) from s_CbMzbxdj where CheckerCode is null or CheckerCode1 is null")[0][0],
      "0")
      << "a bill in the history has an unaudited claim";
  EXPECT_EQ(FileQuery(path,
                      "select count(*) from o_CbMzBxDj c where not exists (select 1 from o_CbMzZdb h where "
                      "h.BillCode=c.BillCode and h.BillNo=c.BillNo)")[0][0],
            "0")
      << "a pending claim without its bill";
}

}  // namespace wbtest
