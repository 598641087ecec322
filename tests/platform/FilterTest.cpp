/*
 * Runs filter texts against a small in-memory packet and compares the records a dataset then lets
 * through. FeeItems supplies the rows, SetData loads them, and PassingFeeNos walks the cursor to
 * collect the numbers of the visible ones. A filter is parsed when it takes effect: in
 * SetFiltered(true) if it was set earlier, or in SetFilter if filtering is already on. The last
 * test leaves filters aside and covers field access and the cursor's behaviour at the end.
 */
#include <gtest/gtest.h>

#include "platform/vcl/DBClient.h"

namespace {

using vcl::DataPacket;
using vcl::TFieldType;
using vcl::Variant;

DataPacket FeeItems() {
  DataPacket p;
  p.fields = {{"FeeTypeCode", TFieldType::ftString}, {"IfPass", TFieldType::ftString},
              {"Fee", TFieldType::ftFloat},         {"FeeNo", TFieldType::ftInteger},
              {"Name", TFieldType::ftString},       {"Note", TFieldType::ftString}};
  // Variant() is NULL, which the Note filters need. The codes keep their leading zero, so
  // comparing them as text or as numbers gives different answers.
  p.rows = {{"01", "1", 12.5, 1, "O'Brien", Variant()},
            {"02", "2", 0.0, 2, "张三", "x"},
            {"01", "2", 30.0, 3, "李四", Variant()}};
  return p;
}

// Returns the numbers in record order, under whatever filter is active, and leaves the cursor at
// the end of the dataset.
std::vector<int> PassingFeeNos(vcl::TClientDataSet& cds) {
  std::vector<int> out;
  for (cds.First(); !cds.Eof(); cds.Next()) out.push_back(static_cast<int>(cds.FieldByName("FeeNo")->AsInteger()));
  return out;
}

TEST(ClientDataSetFilter, ParsedFiltersSelectTheRecords) {
  struct Case {
    const char* filter;
    std::vector<int> feeNos;
  };
  const Case cases[] = {
      {" FeeTypeCode='01'", {1, 3}},
      {" IfPass = '1' ", {1}},
      {" IfPass = '2' ", {2, 3}},
      {"", {1, 2, 3}},
      {"feetypecode = '01'", {1, 3}},  // field names without letter case
      {"FeeTypeCode = '01' AND IfPass = '2'", {3}},
      {"FeeTypeCode='02' or Fee > 20", {2, 3}},
      {"not (IfPass = '1')", {2, 3}},
      {"(FeeTypeCode='01' or FeeTypeCode='02') and IfPass='2'", {2, 3}},
      {"Fee >= 12.5 and Fee <= 30", {1, 3}},
      {"FeeNo <> 2", {1, 3}},
      {"FeeTypeCode = 1", {1, 3}},   // a number against a text that is one
      {"Fee = '30'", {3}},           // a text against a number
      {"Name = 'O''Brien'", {1}},
      {"Name = '张三'", {2}},
      {"[FeeTypeCode] = '02'", {2}},
      {"Note is null", {1, 3}},
      {"Note is not null", {2}},
      {"Note <> 'x'", {}},           // NULL compares false
      {"FeeTypeCode = '1'", {}},     // texts compare exactly
  };
  // A new dataset for each case keeps one filter from affecting the next. For "FeeTypeCode = 1"
  // the text "01" is read as the number 1, so rows 1 and 3 pass, while the quoted '1' differs from
  // "01" and matches nothing.
  for (const auto& c : cases) {
    vcl::TClientDataSet cds(nullptr);
    cds.SetData(FeeItems());
    cds.SetFilter(c.filter);
    cds.SetFiltered(true);
    EXPECT_EQ(PassingFeeNos(cds), c.feeNos) << c.filter;
    EXPECT_EQ(cds.RecordCount(), static_cast<int>(c.feeNos.size())) << c.filter;
  }
}

TEST(ClientDataSetFilter, MalformedFiltersAreRejectedWithAMessage) {
  struct Case {
    const char* filter;
    const char* message;
  };
  const Case cases[] = {
      {"FeeTypeCode=", "operand expected"},
      {"FeeTypeCode='01", "unterminated string"},
      {"(IfPass='1'", "')' expected"},
      {"Missing='1'", "Field 'Missing' not found"},
      {"IfPass '1'", "comparison operator expected"},
      {"IfPass = '1' and", "operand expected"},
      {"IfPass == '1'", "operand expected"},
      {"IfPass = '1' xor IfPass = '2'", "unexpected 'xor'"},
      {"IfPass = #1", "unexpected character '#'"},
      {"Note is '1'", "NULL expected"},
  };
  for (const auto& c : cases) {
    vcl::TClientDataSet cds(nullptr);
    cds.SetData(FeeItems());
    // A working filter that passes one record. The count of 1 after the failed call shows that it
    // is still in force, not just still stored.
    cds.SetFilter(" IfPass = '1' ");
    cds.SetFiltered(true);
    try {
      cds.SetFilter(c.filter);
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << "accepted: " << c.filter;
    } catch (const vcl::EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.filter << " gave: " << e.what();
      EXPECT_NE(std::string(e.what()).find("position"), std::string::npos) << e.what();
    }
    // The dataset keeps the filter it had.
    EXPECT_EQ(cds.Filter(), " IfPass = '1' ");
    EXPECT_EQ(cds.RecordCount(), 1) << c.filter;
  }
}

TEST(ClientDataSetFilter, FilterSwitchesOnAndOffAndSurvivesNewData) {
  vcl::TClientDataSet cds(nullptr);
  cds.SetFilter(" FeeTypeCode='01'");
  // With no fields loaded yet the filter text is accepted unchecked.
  EXPECT_EQ(cds.RecordCount(), 0);  // closed
  cds.SetData(FeeItems());
  EXPECT_EQ(cds.RecordCount(), 3);  // not filtered yet
  cds.SetFiltered(true);
  EXPECT_EQ(cds.RecordCount(), 2);
  cds.SetFiltered(false);
  EXPECT_EQ(cds.RecordCount(), 3);
  cds.SetFiltered(true);
  cds.SetData(FeeItems());  // a reload keeps the filter
  EXPECT_EQ(PassingFeeNos(cds), (std::vector<int>{1, 3}));
  vcl::TClientDataSet other(nullptr);
  other.SetData(FeeItems());
  other.SetFilter("Nope = 1");
  // The unknown field comes to light when the filter is switched on. The failed switch leaves
  // filtering off and the three records visible.
  EXPECT_THROW(other.SetFiltered(true), vcl::EDatabaseError);
  EXPECT_FALSE(other.Filtered());
  EXPECT_EQ(other.RecordCount(), 3);
}

TEST(ClientDataSet, FieldsByNameAndPositionWithTheirTextForms) {
  vcl::TClientDataSet cds(nullptr);
  cds.SetData(FeeItems());
  ASSERT_EQ(cds.FieldCount(), 6);
  EXPECT_EQ(cds.RecNo(), 1);
  EXPECT_EQ(cds.FieldByName("fee")->AsString(), "12.5");
  EXPECT_EQ(cds.Fields(0)->FieldName(), "FeeTypeCode");
  EXPECT_TRUE(cds.FieldByName("NOTE")->IsNull());
  EXPECT_EQ(cds.FieldByName("Note")->AsString(), "");
  EXPECT_THROW(cds.Fields(6), vcl::EListError);
  try {
    cds.FieldByName("Missing");
    FAIL();
  } catch (const vcl::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Missing' not found");
  }
  cds.Next();
  cds.Next();
  EXPECT_FALSE(cds.Eof());
  EXPECT_EQ(cds.FieldByName("Name")->AsString(), "李四");
  cds.Next();
  EXPECT_TRUE(cds.Eof());
  // Eof turns true on the Next that finds no further record, not on reaching the last one, so the
  // fields still read from row 3.
  EXPECT_EQ(cds.FieldByName("Name")->AsString(), "李四");  // stays on the last record
  cds.Close();
  EXPECT_FALSE(cds.Active());
  EXPECT_EQ(cds.RecordCount(), 0);
  EXPECT_TRUE(cds.Eof());
}

}  // namespace
