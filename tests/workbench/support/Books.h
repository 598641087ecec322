#pragma once
// The books of a shared demo database, read through a DataCtl of their own (so on either engine),
// and what must hold after any mix of auditors' commands: every fund moved by exactly the claims
// removed, no household touched, every bill header equal to its stored claims, no bill in the
// history with an unaudited claim.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/DataCtlImpl.h"

namespace wbtest {

using TextRows = std::vector<std::vector<std::string>>;

/// Rows of a T-SQL query on the database, each value as its text (NULL as "").
inline TextRows Rows(const std::string& url, std::string sql) {
  auto data = db::OpenDataCtl(url);
  TextRows out;
  for (const auto& row : data->OpenSql(sql).rows) {
    std::vector<std::string> texts;
    for (const auto& value : row) texts.push_back(value.Text());
    out.push_back(texts);
  }
  return out;
}

inline double Number(const std::string& text) { return text.empty() ? 0 : std::stod(text); }

struct Books {
  /// Every claim, pending or in the history: key -> FreeFee and AreaCode.
  std::map<std::string, std::pair<double, std::string>> claims;
  /// MzTcCheckFee of every area.
  std::map<std::string, double> funds;
  TextRows households;

  static Books Read(const std::string& url) {
    Books books;
    for (const char* table : {"o_CbMzBxDj", "s_CbMzbxdj"}) {
      for (const auto& row :
           Rows(url, std::string("select OrgCode,CoopMedCode,IDNo,DiagNo,FreeFee,AreaCode from ") + table)) {
        books.claims[row[0] + "/" + row[1] + "/" + row[2] + "/" + row[3]] = {Number(row[4]), row[5]};
      }
    }
    for (const auto& row : Rows(url, "select AreaCode,MzTcCheckFee from p_XzQh"))
      books.funds[row[0]] = Number(row[1]);
    books.households = Rows(url, "select CoopMedCode,HomeAccount from p_CbNhZhXx order by CoopMedCode");
    return books;
  }
};

/// The invariants after commands by users whose MzTcFlag names areas of areaLength characters.
inline void ExpectBooksBalance(const std::string& url, const Books& before, std::size_t areaLength) {
  const Books after = Books::Read(url);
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
       Rows(url,
            "select h.BillCode,h.BillNo,h.CheckFee1,(select sum(c.CheckOneFee) from o_CbMzBxDj c "
            "where c.BillCode=h.BillCode and c.BillNo=h.BillNo) as S from o_CbMzZdb h where "
            "h.CheckStatus='3'")) {
    EXPECT_NEAR(Number(row[2]), Number(row[3]), 0.005)
        << "the first-level sum of bill " << row[0] << "/" << row[1];
  }
  for (const auto& row :
       Rows(url,
            "select h.BillCode,h.BillNo,h.CheckFee,(select sum(c.CheckFee) from s_CbMzbxdj c "
            "where c.BillCode=h.BillCode and c.BillNo=h.BillNo) as S2,h.CheckFee1,(select "
            "sum(c.CheckOneFee) from s_CbMzbxdj c where c.BillCode=h.BillCode and "
            "c.BillNo=h.BillNo) as S1 from s_cbmzzdb h")) {
    EXPECT_NEAR(Number(row[2]), Number(row[3]), 0.005)
        << "the second-level sum of bill " << row[0] << "/" << row[1];
    EXPECT_NEAR(Number(row[4]), Number(row[5]), 0.005)
        << "the first-level sum of bill " << row[0] << "/" << row[1];
  }
  EXPECT_EQ(
      Rows(url,
           "select count(*) as n from s_CbMzbxdj where CheckerCode is null or CheckerCode1 is null")[0][0],
      "0")
      << "a bill in the history has an unaudited claim";
  EXPECT_EQ(Rows(url,
                 "select count(*) as n from o_CbMzBxDj c where not exists (select 1 from o_CbMzZdb h where "
                 "h.BillCode=c.BillCode and h.BillNo=c.BillNo)")[0][0],
            "0")
      << "a pending claim without its bill";
  EXPECT_EQ(
      Rows(url,
           "select count(*) as n from o_CbMzTcGrDjZb i where not exists (select 1 from o_CbMzBxDj c where "
           "c.OrgCode=i.OrgCode and c.CoopMedCode=i.CoopMedCode and c.IDNo=i.IDNo and c.DiagNo=i.DiagNo)")[0]
                                                                                                          [0],
      "0")
      << "fee items of a deleted claim";
}

}  // namespace wbtest
