/*
 * Fills a database with invented areas, institutions, users, households and audited bills, driven
 * by a seed. CreateDatabaseAt opens one transaction, creates the schema and calls
 * GenerateDemoData, which joins that transaction and runs a Generator. Its steps pass data on
 * through member lists: villages feed the households, persons and institutions feed the bills, and
 * the claims' fees feed the area totals. Most choices come from one shared random sequence, so an
 * added, dropped or moved draw changes everything generated after it.
 */
#include "database/demo/DemoData.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "database/DatabaseError.h"
#include "database/Session.h"
#include "database/demo/DemoCatalogue.h"
#include "database/demo/PasswordHash.h"
#include "database/postgres/PostgresAdmin.h"
#include "database/schema/Schema.h"
#include "database/sqlite/NewDatabaseFile.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/tsql/Runtime.h"
#include "host/SqlLiteral.h"

namespace db {

namespace {

using namespace demo;

/// splitmix64: the same sequence on every platform (the standard distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state advances by a fixed odd constant and only the returned copy is mixed, so any seed
  // works, 0 included. Unsigned overflow wraps and is part of the algorithm.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Both ends are included: Range(1, 3) takes the remainder by 3, which is 0 to 2, and adds 1. The
  // caller must keep high at or above low; with high = low - 1 the divisor would be zero.
  int Range(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1)); }
  // Uses up one draw whatever the percentage, so changing a percentage does not by itself shift
  // the draws that follow.
  bool Chance(int percent) { return Range(1, 100) <= percent; }
  // The array must not be empty, since Range(0, -1) would divide by zero.
  template <class Array>
  const auto& Pick(const Array& a) {
    return a[static_cast<std::size_t>(Range(0, static_cast<int>(a.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

/// One INSERT statement built value by value through the literal helpers.
class Insert {
 public:
  // Values have to be added in the order of the columns and in the same number; nothing here
  // compares the two, so a mismatch shows up only when the statement runs.
  Insert(std::string_view table, std::string_view columns) {
    sql_ = "insert into " + std::string(table) + " (" + std::string(columns) + ") values (";
  }
  Insert& Text(std::string_view v) { return Add(host::QuotedStr(v)); }
  Insert& Int(long long v) { return Add(std::to_string(v)); }
  // Also serves for plain decimals such as quantities. Unit prices are written with scale 4, the
  // other amounts with 2.
  Insert& Money(double v, int scale = 2) { return Add(tsql::runtime::FormatScaled(v, scale)); }
  Insert& Null() { return Add("null"); }
  Insert& TextOrNull(std::string_view v) { return v.empty() ? Null() : Text(v); }
  std::string Done() const { return sql_ + ")"; }

 private:
  Insert& Add(const std::string& literal) {
    if (!first_) sql_ += ",";
    sql_ += literal;
    first_ = false;
    return *this;
  }
  std::string sql_;
  bool first_ = true;
};

struct Day {
  int year, month, day;
};
// Steps one day at a time and carries into month and year: 2024-03-01 plus 31 days is 2024-04-01.
// The table gives February 29 days, and the leap test cuts that to 28 in ordinary years. Zero or
// negative counts return the day unchanged.
Day AddDays(Day d, int days) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  while (days-- > 0) {
    const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
    const int length = (d.month == 2 && !leap) ? 28 : kDays[d.month - 1];
    if (++d.day > length) {
      d.day = 1;
      if (++d.month > 12) {
        d.month = 1;
        ++d.year;
      }
    }
  }
  return d;
}
// Writes the fields as they are, without carrying over, so callers have to keep the hour below 24
// and the minute below 60.
std::string Stamp(Day d, int hour, int minute) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:00", d.year, d.month, d.day, hour, minute);
  return buffer;
}

// A card number belongs to a household, so a person is identified by coopMedCode together with
// idNo, which counts from 1 within it.
struct Person {
  std::string coopMedCode;
  int idNo;
  std::string name;
  std::string sex;
  int birthYear;
  std::string groupCode;
};

struct Institution {
  std::string code;
  std::string name;
  std::string kind;
  std::string areaCode;        // the area's own code (6, 8 or 10 digits)
  std::string areaPrefix;      // the area its patients come from
  int ratioPercent;            // reimbursed share of the reimbursable fees
  double cap;                  // at most this per visit
  // Both counters run on across all bills of the institution, so its bill and claim numbers do not
  // repeat. Bills must therefore work on the stored object, not on a copy.
  int nextBillNo = 1;
  int nextDiagNo = 1;
};

class Generator {
 public:
  Generator(Session& session, const DemoOptions& options)
      : s_(session), o_(options), rng_(options.seed), billSizes_(BillSizes(options)) {}

  // The order is binding: households need the village codes, and bills need the institutions and
  // persons. AreaTotals comes last because both counties' bills add to the fees that it sums.
  void Run() {
    Areas();
    Institutions();
    UsersAndRoles();
    Households(villages_, std::accumulate(billSizes_.begin(), billSizes_.end(), 0));
    Bills(institutions_, billSizes_);
    OtherCounty();
    AreaTotals();
  }

 private:
  void Exec(const std::string& sql) { s_.Execute(sql); }

  std::string PersonName(bool male) {
    return std::string(rng_.Pick(kSurnames)) + std::string(male ? rng_.Pick(kMaleGiven) : rng_.Pick(kFemaleGiven));
  }

  // The fund total starts at 0 and keeps that value for areas without claims; AreaTotals updates
  // the others.
  void Area(const std::string& code, std::string_view name, std::string_view parent, int level) {
    Exec(Insert("p_XzQh", "AreaCode,AreaName,ParentCode,AreaLevel,MzTcCheckFee")
             .Text(code).Text(name).TextOrNull(parent).Int(level).Money(0).Done());
    areaCodes_.push_back(code);
  }

  void Areas() {
    // Each level keeps the code of its own length: 6 digits the county, 8 the township, 10 the
    // village, 12 the village group; a claim's 12-digit area code cut to a level names that area.
    const std::string county(kCountyCode);
    Area(county, kCountyName, "", 1);
    Area(std::string(kOtherCountyCode), kOtherCountyName, "", 1);
    for (const auto& t : kTownships) {
      const std::string township(t.code);
      Area(township, t.name, county, 2);
      for (std::size_t v = 0; v < t.villages.size(); ++v) {
        // The position is appended as two digits: 41072101 gives 4107210101 to 4107210103, and the
        // groups add 01 or 02 to that. The literal "0" limits a township to nine villages.
        const std::string village10 = std::string(t.code) + "0" + std::to_string(v + 1);
        Area(village10, t.villages[v], township, 3);
        Area(village10 + "01", std::string(t.villages[v]) + "一组", village10, 4);
        Area(village10 + "02", std::string(t.villages[v]) + "二组", village10, 4);
        villages_.push_back(village10);
      }
    }
  }

  // The list keeps the order of the calls, and Bills picks by position in it, so inserting an
  // institution in between redistributes the bills.
  void AddInstitution(Institution i) {
    Exec(Insert("p_yljg", "OrgCode,OrgName,OrgKind,AreaCode").Text(i.code).Text(i.name).Text(i.kind).Text(i.areaCode).Done());
    institutions_.push_back(std::move(i));
  }

  void Institutions() {
    for (const auto& t : kTownships) {
      AddInstitution({std::string(t.centreCode), std::string(t.centre), "乡镇卫生院", std::string(t.code),
                      std::string(t.code), 50, 80.0});
    }
    for (const auto& h : kCountyHospitals) {
      AddInstitution({std::string(h.code), std::string(h.name), "县级医院", std::string(kCountyCode),
                      std::string(kCountyCode), 35, 120.0});
    }
    // The serial runs on through all townships, which gives the village rooms the codes 3001 to
    // 3012. Together with four health centres and two county hospitals, that makes 18
    // institutions.
    int serial = 1;
    for (const auto& t : kTownships) {
      for (std::size_t v = 0; v < t.villages.size(); ++v) {
        char code[16];
        std::snprintf(code, sizeof code, "30%02d", serial++);
        const std::string village10 = std::string(t.code) + "0" + std::to_string(v + 1);
        AddInstitution({code, std::string(t.villages[v]) + "卫生室", "村卫生室", village10, village10, 60, 50.0});
      }
    }
  }

  void UsersAndRoles() {
    struct Role {
      const char* code;
      const char* name;
      std::vector<int> rights;
    };
    const Role roles[] = {{"01", "系统管理员", {1, 2, 3, 4, 5, 6, 7}},
                          {"02", "一级审核员", {1, 2, 3}},
                          {"03", "二级审核员", {4, 5, 6}},
                          {"04", "历史退单员", {7}},
                          {"05", "待分配审核员", {1}}};
    for (const auto& r : roles) {
      Exec(Insert("r_role", "RoleCode,RoleName").Text(r.code).Text(r.name).Done());
      for (int right : r.rights) {
        // One row per command right, so a role with seven rights has seven rows.
        Exec(Insert("r_rolecmd", "RoleCode,RightCode,CmdRight").Text(r.code).Text(kRightCode).Int(right).Done());
      }
    }
    struct User {
      const char* code;
      const char* name;
      const char* py;
      std::string org;
      std::string area;
      const char* checkAll;
      const char* role;
    };
    const std::string county(kCountyCode);
    const User users[] = {
        {kDemoAdministrator, "张三", "ZS", std::string(kCountyCode), county, "1", "01"},
        {kDemoFirstLevel, "李四", "LS", std::string(kCountyCode), county, "2", "02"},
        {kDemoSecondLevel, "王五", "WW", std::string(kCountyCode), county, "2", "03"},
        {kDemoOtherOrg, "赵六", "ZL", std::string(kOtherCountyCode), std::string(kOtherCountyCode), "2",
         "04"},
        {kDemoUnassigned, "陈七", "CQ", std::string(kCountyCode), county, "2", "05"},
    };
    // Computed once and stored for all the demo users, who therefore share one password.
    const std::string hash = DemoPasswordHash();
    for (const auto& u : users) {
      Exec(Insert("P_user", "UserCode,UserName,PyCode,OrgCode,AreaCode,Year,RightCode,isCheckAll,MzTcFlag,PassHash")
               .Text(u.code).Text(u.name).Text(u.py).Text(u.org).Text(u.area).Text("2024").Text(kRightCode)
               .Text(u.checkAll).Text("1").Text(hash).Done());
      Exec(Insert("r_userrights", "UserCode,RoleCode").Text(u.code).Text(u.role).Done());
    }
    // The restricted auditors' institutions: first level 1001 and 1002, second level 1003 and 2001.
    for (const char* org : {"1001", "1002"}) {
      Exec(Insert("r_billchecklist", "RoleCode,RightCode,OrgCode,BillCheck").Text("02").Text(kRightCode).Text(org).Text("2").Done());
    }
    for (const char* org : {"1003", "2001"}) {
      Exec(Insert("r_billchecklist", "RoleCode,RightCode,OrgCode,BillCheck").Text("03").Text(kRightCode).Text(org).Text("2").Done());
    }
  }

  /// Households with their members in the villages, enough for about `claims` claims.
  void Households(const std::vector<std::string>& villages, int claims) {
    // Allows about one household for every six claims per village. With 720 claims and 12 villages
    // this is 720 / 2 / 36 + 1 = 11. At least 3 keeps small data sets populated, and at most 99
    // keeps the serial at two digits.
    const int perVillage = std::clamp(claims / 2 / (static_cast<int>(villages.size()) * 3) + 1, 3, 99);
    for (const auto& village : villages) {
      for (int h = 1; h <= perVillage; ++h) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "%02d", h);
        // Ten digits of village plus the serial make a 12-digit card number. It has the same
        // length as a group code but is a different thing: household 03 of a village belongs to
        // group 01, as odd serials do.
        const std::string card = village + serial;
        const std::string group = village + (h % 2 ? "01" : "02");
        const int members = rng_.Range(2, 5);
        const bool headMale = rng_.Chance(80);
        const int headYear = rng_.Range(1950, 1990);
        std::string headName;
        for (int m = 1; m <= members; ++m) {
          // Member 1 is the head, member 2 a partner of the other sex within three years of age,
          // and the rest are children born 22 to 34 years after the head.
          bool male = m == 1 ? headMale : (m == 2 ? !headMale : rng_.Chance(50));
          int year = m == 1 ? headYear : (m == 2 ? headYear + rng_.Range(-3, 3) : headYear + rng_.Range(22, 34));
          // A head born in 1990 could have a child in 2024; the limit keeps all births before the
          // year of the first bill.
          if (year > 2023) year = 2023;
          Person p{card, m, PersonName(male), male ? "男" : "女", year, group};
          // The account row below is written under the head's name, so it is remembered before
          // later members replace p.
          if (m == 1) headName = p.name;
          char birthday[40];
          // Days stop at 28, so the date is valid in whichever month is drawn.
          std::snprintf(birthday, sizeof birthday, "%04d-%02d-%02d", year, rng_.Range(1, 12), rng_.Range(1, 28));
          Exec(Insert("p_cbnhgrxx", "CoopMedCode,IDNo,name,sex,Birthday,ishouseholder,AreaCode")
                   .Text(card).Int(m).Text(p.name).Text(p.sex).Text(birthday).Text(m == 1 ? "1" : "0").Text(group)
                   .Done());
          allPersons_.push_back(p);
        }
        // Some households have no family account balance (page one shows 0, page two nothing).
        Insert account("p_CbNhZhXx", "CoopMedCode,AreaCode,HouseHolder,HomeAccount");
        account.Text(card).Text(group).Text(headName);
        if (rng_.Chance(85)) {
          // Drawn in cents, which gives balances from 50.00 to 400.00.
          account.Money(rng_.Range(5000, 40000) / 100.0);
        } else {
          account.Null();
        }
        Exec(account.Done());
      }
    }
  }

  // Patients come from the institution's area by code prefix: 41072101 takes people from its three
  // villages, 410721 from the whole county. The pool must not be empty, which holds because
  // Households gives every village at least three households before Bills runs. The reference
  // stays valid only while allPersons_ does not grow.
  const Person& PatientFor(const Institution& inst) {
    std::vector<const Person*> pool;
    for (const auto& p : allPersons_) {
      if (p.groupCode.compare(0, inst.areaPrefix.size(), inst.areaPrefix) == 0) pool.push_back(&p);
    }
    return *pool[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(pool.size()) - 1))];
  }

  // One fee line of a claim while it is being worked out. The pointer leads into the constant
  // catalogue; deduction1 stays 0 unless the first audit took something off.
  struct Item {
    const FeeItem* item;
    double num;
    double fee;
    bool pass;
    double deduction1 = 0;
  };

  /// One bill of sizes[b] claims for each b, spread over the institutions, in states '2', '3', '4' in turn.
  void Bills(std::vector<Institution>& institutions, const std::vector<int>& sizes) {
    const Day start{2024, 3, 1};
    for (int b = 0; b < static_cast<int>(sizes.size()); ++b) {
      // The step of 7 shares no factor with 18, so 18 bills in a row reach 18 different
      // institutions: positions 0, 7, 14, 3, 10 and so on. With the other county's two
      // institutions, the bills alternate.
      Institution& inst =
          institutions[static_cast<std::size_t>((b * 7) % static_cast<int>(institutions.size()))];
      const int state = b % 3;  // 0: state '2', 1: state '3', 2: finished ('4', history)
      const bool history = state == 2;
      // Finished bills go to the s_ tables and open ones to the o_ tables; header, claims and
      // items have to switch together.
      const std::string header = history ? "s_cbmzzdb" : "o_CbMzZdb";
      const std::string claimsTable = history ? "s_CbMzbxdj" : "o_CbMzBxDj";
      const std::string itemsTable = history ? "s_CbMzTcGrDjZb" : "o_CbMzTcGrDjZb";
      const int billNo = inst.nextBillNo++;
      // One bill a day: bill 0 is dated 2024-03-01 and bill 31 is dated 2024-04-01.
      const Day written = AddDays(start, b);
      const std::string writeDate = Stamp(written, rng_.Range(15, 17), rng_.Range(0, 59));
      Exec(Insert(header, "BillCode,BillNo,BillName,WriteDate,principalname,AreaCode,CheckStatus,If_Modified")
               .Text(inst.code).Int(billNo).Text(inst.name).Text(writeDate).Text(PersonName(rng_.Chance(60)))
               .Text(inst.areaCode).Text(state == 0 ? "2" : (state == 1 ? "3" : "4")).Text("0").Done());
      double sumFirst = 0, sumSecond = 0;
      const int billClaims = sizes[static_cast<std::size_t>(b)];
      for (int c = 0; c < billClaims; ++c) {
        const Person& patient = PatientFor(inst);
        const int diagNo = inst.nextDiagNo++;
        // The visit lies up to six days before the bill but does not leave its month. For a bill
        // of the 20th, a draw of 5 gives the 15th; for one of the 3rd, the same draw gives -3,
        // which is raised to 0 and so to the 1st.
        const Day visit = AddDays({written.year, written.month, 1}, std::max(0, written.day - 1 - rng_.Range(0, 6)));
        const int hour = rng_.Range(8, 16), minute = rng_.Range(0, 59);
        const std::string inDate = Stamp(visit, hour, minute);
        const std::string inputDate = Stamp(visit, hour + 1, minute);
        // Fee items, one per catalogue entry at most.
        std::vector<Item> items;
        std::vector<int> used;
        for (int k = 0; k < o_.itemsPerClaim; ++k) {
          int index;
          // Draws again while the entry is already on the claim. The size test ends the loop once
          // all entries are used; without it, a claim of more than 20 items would never finish.
          do {
            index = rng_.Range(0, static_cast<int>(kFeeItems.size()) - 1);
          } while (std::find(used.begin(), used.end(), index) != used.end() &&
                   used.size() < kFeeItems.size());
          used.push_back(index);
          const FeeItem& f = kFeeItems[static_cast<std::size_t>(index)];
          // Only the first three fee types, the medicines, are counted in quantities of 1 to 3;
          // examinations, treatments and materials appear once.
          const double num = f.feeType <= 2 ? rng_.Range(1, 3) : 1;
          items.push_back({&f, num, tsql::runtime::RoundHalfAway(f.priceCents / 100.0 * num, 2), !rng_.Chance(10)});
        }
        double total = 0, reimbursable = 0;
        for (const auto& i : items) {
          total += i.fee;
          if (i.pass) reimbursable += i.fee;
        }
        // The share is rounded to cents before the cap applies. In a village room, with 60 percent
        // and a cap of 50.00, reimbursable fees of 60.00 give 36.00, while 100.00 would give 60.00
        // and is held at 50.00.
        const double freeFee =
            std::min(tsql::runtime::RoundHalfAway(reimbursable * inst.ratioPercent / 100.0, 2), inst.cap);
        // An open bill is half audited at its current level. With five claims, 5 / 2 is 2, so in
        // state '2' claims 0 and 1 have a first audit; in state '3' all have the first and those
        // two also the second.
        const bool firstDone = state > 0 || c < billClaims / 2;
        const bool secondDone = state == 2 || (state == 1 && c < billClaims / 2);
        double checkOne = freeFee;
        if (firstDone && rng_.Chance(20)) {  // an auditor deducted part of one item
          for (auto& i : items) {
            if (i.pass) {
              // A fifth of the first reimbursable item is taken off, and the payment shrinks in
              // proportion. With 100.00 reimbursable, 50.00 paid and an item of 25.00, the
              // deduction is 5.00 and 50.00 * 95 / 100 leaves 47.50. The divisor is above zero
              // because this item is part of it; when no item passes, checkOne stays as it was.
              i.deduction1 = tsql::runtime::RoundHalfAway(i.fee * 0.2, 2);
              checkOne = tsql::runtime::RoundHalfAway(freeFee * (reimbursable - i.deduction1) / reimbursable, 2);
              break;
            }
          }
        }
        // The difference of the years alone; the birthday within the year plays no part.
        const int age = std::max(0, written.year - patient.birthYear);
        Insert claim(claimsTable,
                     "OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,sex,Age,AgeUnit,areacode,InDate,"
                     "TotalFee,FreeFee,IllCode,IllName,DoctorName,InputerCode,InputerName,InputDate,HospitalCode,"
                     "HospitalName,MzFlag,InterfaceIn,Remark,CheckerCode1,CheckerName1,CheckOneFee,CheckRemark1,"
                     "CheckDate1,CheckerCode,CheckerName,CheckFee,CheckRemark2,CheckDate2,If_Modified");
        const Illness& ill = rng_.Pick(kIllnesses);
        claim.Text(inst.code).Text(patient.coopMedCode).Int(patient.idNo).Int(diagNo).Text(inst.code).Int(billNo)
            .Text(patient.name).Text(patient.sex).Int(age == 0 ? rng_.Range(1, 11) : age).Text(age == 0 ? "月" : "岁")
            .Text(patient.groupCode).Text(inDate).Money(total).Money(freeFee).Text(ill.code).Text(ill.name)
            .Text(PersonName(rng_.Chance(60))).Text(inst.code + "01").Text(PersonName(rng_.Chance(40)))
            .Text(inputDate).Text(inst.code).Text(inst.name).Text("2").Text(rng_.Chance(30) ? "1" : "0")
            .TextOrNull(rng_.Chance(10) ? "复诊" : "");
        if (firstDone) {
          // The last digit of the code selects the name, so code and name stay a matching pair.
          const char* auditor = rng_.Chance(50) ? "001" : "002";
          claim.Text(auditor).Text(auditor[2] == '1' ? "张三" : "李四").Money(checkOne)
              .TextOrNull(rng_.Chance(50) ? "同意" : "").Text(Stamp(AddDays(written, 1), 10, rng_.Range(0, 59)));
          sumFirst += checkOne;
        } else {
          // Five nulls stand for the five columns of the first audit. Both branches must add the
          // same number of values, or the second audit's values would slide into the wrong
          // columns.
          claim.Null().Null().Null().Null().Null();
        }
        if (secondDone) {
          const char* auditor = rng_.Chance(50) ? "001" : "003";
          // The second audit confirms the amount of the first one, and its date, three days after
          // the bill, falls behind the first audit's single day.
          claim.Text(auditor).Text(auditor[2] == '1' ? "张三" : "王五").Money(checkOne)
              .TextOrNull(rng_.Chance(40) ? "复核同意" : "").Text(Stamp(AddDays(written, 3), 15, rng_.Range(0, 59)));
          sumSecond += checkOne;
        } else {
          claim.Null().Null().Null().Null().Null();
        }
        claim.Text("0");
        Exec(claim.Done());
        int feeNo = 1;
        for (const auto& i : items) {
          const FeeType& type = kFeeTypes[static_cast<std::size_t>(i.item->feeType)];
          Insert row(itemsTable,
                     "OrgCode,CoopMedCode,IDNo,DiagNo,FeeNo,ItemCode,ItemName,FeeTypeCode,FeeTypeName,IfPass,Unit,"
                     "Price,Num,Fee,CanFreeFee,KnockOffFee1,KnockOffFee,YyDate,InputDate");
          // Quantity times price is stored as the rounded fee computed earlier, so the item rows
          // add up to the claim's TotalFee. The last value is the reimbursable part: the whole fee
          // or 0.
          row.Text(inst.code).Text(patient.coopMedCode).Int(patient.idNo).Int(diagNo).Int(feeNo++)
              .Text(i.item->code).Text(i.item->name).Text(type.code).Text(type.name).Text(i.pass ? "1" : "2")
              .Text(i.item->unit).Money(i.item->priceCents / 100.0, 4).Money(i.num).Money(i.fee)
              .Money(i.pass ? i.fee : 0);
          if (i.deduction1 > 0) {
            row.Money(i.deduction1);
          } else {
            row.Null();
          }
          row.Null().Text(Stamp(visit, 0, 0)).Text(inputDate);
          Exec(row.Done());
        }
        // Records the amount before deductions, and does so for every claim whatever its audit
        // state.
        claimFees_.emplace_back(patient.groupCode, freeFee);
      }
      // The sums are known only after the claims, so the header gets them by an update. A bill in
      // state '3' receives the first total alone, a finished one both.
      if (state > 0) {
        std::string set = "CheckFee1=" + tsql::runtime::FormatScaled(sumFirst, 2);
        if (state == 2) set += ",CheckFee=" + tsql::runtime::FormatScaled(sumSecond, 2);
        Exec("update " + header + " set " + set + " where BillCode=" + host::QuotedStr(inst.code) +
             " and BillNo=" + std::to_string(billNo));
      } else {
        // A bill in state '2' shows 0 here, even though up to half of its claims already carry a
        // first audit amount.
        Exec("update " + header + " set CheckFee1=0 where BillCode=" + host::QuotedStr(inst.code) +
             " and BillNo=" + std::to_string(billNo));
      }
    }
  }

  void AreaTotals() {
    // Each area's outpatient fund total is what its claims reimbursed.
    std::map<std::string, double> totals;
    for (const auto& [group, fee] : claimFees_) {
      // The 12-digit group code is cut to four lengths, so one fee counts once at each level. A
      // claim of 36.00 from 410721010201 is added to 410721, 41072101, 4107210102 and the group
      // itself.
      for (std::size_t level : {6u, 8u, 10u, 12u}) totals[group.substr(0, level)] += fee;
    }
    for (const auto& [area, total] : totals) {
      Exec("update p_XzQh set MzTcCheckFee=" + tsql::runtime::FormatScaled(total, 2) +
           " where AreaCode=" + host::QuotedStr(area));
    }
  }

  /// The other county, whose auditor (user 004) audits its own two institutions only: one township
  /// with its health centre and one village, the county hospital, and a tenth as many bills as the
  /// first county. Generated after everything else, so that the first county's data of a seed stays
  /// as it was.
  void OtherCounty() {
    // The county's own area row exists already from Areas; only the levels below it are added
    // here. Just the first village is used, since the other two catalogue entries are empty.
    const std::string county(kOtherCountyCode);
    const std::string township(kOtherTownship.code);
    const std::string village = township + "01";
    Area(township, kOtherTownship.name, county, 2);
    Area(village, kOtherTownship.villages[0], township, 3);
    Area(village + "01", std::string(kOtherTownship.villages[0]) + "一组", village, 4);
    Area(village + "02", std::string(kOtherTownship.villages[0]) + "二组", village, 4);
    // Kept apart from institutions_, so that these two are counted and cycled through on their
    // own. The ratios and caps are those of the first county's health centres and hospitals.
    std::vector<Institution> institutions = {
        {std::string(kOtherTownship.centreCode), std::string(kOtherTownship.centre), "乡镇卫生院", township,
         township, 50, 80.0},
        {std::string(kOtherCountyHospital.code), std::string(kOtherCountyHospital.name), "县级医院", county,
         county, 35, 120.0}};
    for (const Institution& i : institutions) {
      Exec(Insert("p_yljg", "OrgCode,OrgName,OrgKind,AreaCode")
               .Text(i.code)
               .Text(i.name)
               .Text(i.kind)
               .Text(i.areaCode)
               .Done());
      Exec(Insert("r_billchecklist", "RoleCode,RightCode,OrgCode,BillCheck")
               .Text("04")
               .Text(kRightCode)
               .Text(i.code)
               .Text("2")
               .Done());
    }
    // Integer division: 60 bills give 6 here, and fewer than ten give none, while the areas,
    // institutions and people are still written. These bills all have claimsPerBill claims, even
    // when the first county's sizes vary.
    const std::vector<int> sizes(static_cast<std::size_t>(std::max(0, o_.bills) / 10), o_.claimsPerBill);
    Households({village}, std::accumulate(sizes.begin(), sizes.end(), 0));
    Bills(institutions, sizes);
  }

  /// The number of claims of each bill. Drawn from a generator of its own, so that the rest of the
  /// data of a seed stays the same whether sizes vary or not.
  static std::vector<int> BillSizes(const DemoOptions& o) {
    // Without varied sizes every bill has claimsPerBill claims, and no number is drawn.
    std::vector<int> sizes(static_cast<std::size_t>(std::max(0, o.bills)), o.claimsPerBill);
    if (!o.variedBillSizes) return sizes;
    Random sizeRng(o.seed ^ 0x5A17E5ULL);
    const int largest = std::max(o.largestBill, 1);
    for (std::size_t b = 0; b < sizes.size(); ++b) {
      // Bills 7, 36, 65 and so on are the large ones, provided the limit exceeds 80. A limit of
      // 100 gives 81 to 100 claims, one of 500 gives 250 to 500. The test also guarantees that the
      // lower bound does not pass the upper one.
      if (b % 29 == 7 && largest > 80) {
        sizes[b] = sizeRng.Range(std::max(81, largest / 2), largest);
      } else if (sizeRng.Chance(15)) {
        sizes[b] = sizeRng.Range(20, 80);
      } else {
        sizes[b] = sizeRng.Range(2, 12);
      }
    }
    return sizes;
  }

  // Has the same text as kWorkbenchRightCode in UserAccounts.h. ListUsers compares a user's
  // RightCode with that of the institution rows, so the rows written here have to share one code.
  static constexpr const char* kRightCode = "HChkHosp";

  Session& s_;
  DemoOptions o_;
  Random rng_;
  std::vector<int> billSizes_;
  std::vector<std::string> areaCodes_;
  std::vector<std::string> villages_;
  std::vector<Institution> institutions_;
  std::vector<Person> allPersons_;
  std::vector<std::pair<std::string, double>> claimFees_;
};

}  // namespace

// Scales of 1 and below give the default number of bills with equal sizes. Scale 5 gives five
// times as many bills and a largest bill of 500 claims; from scale 100 on, that limit stays at
// 10000.
DemoOptions DemoOptionsForScale(int scale, std::uint64_t seed) {
  DemoOptions o;
  o.bills = o.bills * std::max(1, scale);
  if (scale > 1) {
    o.variedBillSizes = true;
    o.largestBill = std::min(100 * scale, 10000);
  }
  o.seed = seed;
  return o;
}

void GenerateDemoData(Session& session, const DemoOptions& options) {
  // Zero bills are accepted and yield the areas, users and households alone.
  if (options.bills < 0 || options.claimsPerBill < 1 || options.itemsPerClaim < 1) {
    throw EngineError("demo data needs at least one claim per bill and one item per claim");
  }
  // Called within CreateDatabaseAt, this finds a transaction open and leaves commit and rollback
  // to it, so schema and data are kept or dropped together.
  const bool own = !session.InTransaction();
  if (own) session.Begin();
  try {
    Generator(session, options).Run();
    if (own) session.Commit();
  } catch (...) {
    if (own) session.Rollback();
    throw;
  }
}

namespace {
/// Writes a new database at the URL in one transaction: schema, then `fill`. A SQLite file is
/// written whole or not at all (WriteNewSqliteFile); on a server the database is created when missing.
template <class Fill>
void CreateDatabaseAt(const std::string& url, Fill fill) {
  // Shared by both engines. The session wraps the connection it is handed, so the connection must
  // stay open until this returns.
  auto write = [&fill](Connection& connection) {
    Session session(connection);
    session.Begin();
    try {
      CreateSchema(session);
      fill(session);
      session.Commit();
    } catch (...) {
      session.Rollback();
      throw;
    }
  };
  if (IsPostgresUrl(url)) {
    CreatePostgresDatabase(url);
    // The temporary that OpenDatabase returns lives to the end of this statement, which covers the
    // whole write.
    write(*OpenDatabase(url));
    return;
  }
  constexpr std::string_view kSqlite = "sqlite:";
  // Tests the prefix only; what follows it is taken as the file path, so "sqlite:demo.db" writes
  // demo.db.
  if (url.compare(0, kSqlite.size(), kSqlite) != 0) throw EngineError("unsupported database URL: " + url);
  WriteNewSqliteFile(url.substr(kSqlite.size()), [&write](SqliteConnection& connection) { write(connection); });
}
}  // namespace

void CreateDemoDatabaseAt(const std::string& url, const DemoOptions& options) {
  CreateDatabaseAt(url, [&](Session& session) { GenerateDemoData(session, options); });
}

// Takes a bare file path, not a URL, and puts the scheme in front itself.
void CreateDemoDatabase(const std::string& path, const DemoOptions& options) {
  CreateDemoDatabaseAt("sqlite:" + path, options);
}

void CreateDemoDatabase(const std::string& path, int scale, std::uint64_t seed) {
  CreateDemoDatabase(path, DemoOptionsForScale(scale, seed));
}

}  // namespace db
