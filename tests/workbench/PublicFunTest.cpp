/*
 * Checks the two helpers that bring query results into the window: OpenSqlData puts a record set
 * into a dataset, and DataSetToTreeList copies a dataset's records into list nodes. The fill tests
 * share a fixture with a list, a dataset and a two-record packet, and compare the node texts
 * afterwards. The query tests use a recording host with a queued answer or error, then check both
 * the order of calls and what the dataset holds.
 */
#include "workbench/PublicFun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/support/RecordingHost.h"
#include "platform/vcl/Forms.h"

namespace {

using ::testing::ElementsAre;
using vcl::Variant;

/// A claim list as the workbench names it: DTLCheckOne with columns DTLCheckOne_<field>.
class ClaimList : public ::testing::Test {
 protected:
  // The columns are deliberately in another order than the packet's fields, so a fill by position
  // would fail.
  ClaimList() {
    list->SetName("DTLCheckOne");
    for (const char* name : {"DTLCheckOne_CoopMedCode", "DTLCheckOne_PatientName", "DTLCheckOne_Remark",
                             "DTLCheckOne_TotalFee", "DTLCheckOne_DiagDate"}) {
      list->CreateColumn<dx::TdxTreeListColumn>()->SetName(name);
    }
    // A column of another list's naming must not take this list's fields.
    list->CreateColumn<dx::TdxTreeListColumn>()->SetName("DTLCheckTwo_IDNo");
  }

  /// Each node's values in column order.
  std::vector<std::vector<std::string>> Rows() const {
    std::vector<std::vector<std::string>> rows;
    for (int n = 0; n < list->Count(); ++n) {
      std::vector<std::string> row;
      for (int c = 0; c < list->ColumnCount(); ++c) row.push_back(list->Items(n)->Values(c));
      rows.push_back(row);
    }
    return rows;
  }

  // The form is declared first because the list and the dataset take it as their owner in the
  // initialisers that follow.
  std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
  dx::TdxTreeList* list = new dx::TdxTreeList(form.get());
  vcl::TClientDataSet* dataSet = new vcl::TClientDataSet(form.get());
  // The packet mixes letter case in field names, a null remark, a whole number, and dates with and
  // without a time, so that each conversion to text is covered.
  const vcl::DataPacket claims =
      hosttest::Packet({"Choice", "coopmedcode", "PATIENTNAME", "TotalFee", "DiagDate", "IDNo", "Remark"},
                       {{"N", "41010100012", "王芳", 35.5, vcl::TDateTime{2024, 3, 5}, Variant(1), Variant()},
                        {"N", "41010100013", "李强", Variant(std::int64_t{120}),
                         vcl::TDateTime{2024, 3, 6, 9, 30}, Variant(2), "复诊"}});
};

TEST_F(ClaimList, FieldsFillTheirColumnsByNameInAnyCaseAsText) {
  dataSet->SetData(claims);
  dataSet->Last();  // the fill starts from the first record wherever the dataset stood

  DataSetToTreeList(*list, *dataSet);

  // The null remark becomes an empty text, and a date at midnight is written without a time.
  // Choice has no column and is dropped, and IDNo stays empty because its column has the other
  // list's prefix.
  EXPECT_THAT(Rows(),
              ElementsAre(ElementsAre("41010100012", "王芳", "", "35.5", "2024-03-05", ""),
                          ElementsAre("41010100013", "李强", "复诊", "120", "2024-03-06 09:30:00", "")));
  EXPECT_TRUE(dataSet->Eof());
}

TEST_F(ClaimList, NoRecordsLeaveTheListAsItWasAndASecondFillAppends) {
  list->Add()->SetValues(1, "kept");
  dataSet->SetData(hosttest::Packet({"PatientName"}, {}));
  DataSetToTreeList(*list, *dataSet);
  ASSERT_EQ(list->Count(), 1);

  dataSet->SetData(claims);
  DataSetToTreeList(*list, *dataSet);
  DataSetToTreeList(*list, *dataSet);
  // One kept node plus two fills of two records make five, so the last node is the second record
  // of the second fill.
  ASSERT_EQ(list->Count(), 5);
  EXPECT_EQ(list->Items(0)->Values(1), "kept");
  EXPECT_EQ(list->Items(1)->Values(1), "王芳");
  EXPECT_EQ(list->Items(4)->Values(1), "李强");
}

TEST_F(ClaimList, AFilteredDatasetFillsOnlyTheRecordsThatPass) {
  dataSet->SetData(claims);
  dataSet->SetFilter("PatientName = '李强'");
  dataSet->SetFiltered(true);
  DataSetToTreeList(*list, *dataSet);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Items(0)->Values(0), "41010100013");
}

TEST(OpenSqlData, SendsTheTextThenClosesAndTheDatasetHoldsTheRecordSet) {
  hosttest::RecordingHost host;
  vcl::TClientDataSet dataSet(nullptr);
  const auto bills = hosttest::Packet({"BillCode", "BillNo"}, {{"0101", "7"}, {"0102", "8"}});
  host.data->QueueOpenSql(bills);

  OpenSqlData(*host.data, "select BillCode,BillNo from o_CbMzZdb", dataSet);

  EXPECT_THAT(host.log.Trace(),
              ElementsAre("DataCtl.OpenSql select BillCode,BillNo from o_CbMzZdb", "DataCtl.CloseSql"));
  EXPECT_EQ(dataSet.Data(), bills);
  EXPECT_EQ(dataSet.RecordCount(), 2);
  // The dataset stands on its first record after loading, so fields can be read without calling
  // First.
  EXPECT_EQ(dataSet.RecNo(), 1);
  EXPECT_EQ(dataSet.FieldByName("billno")->AsString(), "7");
}

TEST(OpenSqlData, AFailingQueryKeepsThePreviousContentsAndSkipsCloseSql) {
  hosttest::RecordingHost host;
  vcl::TClientDataSet dataSet(nullptr);
  const auto before = hosttest::Packet({"BillNo"}, {{"7"}});
  dataSet.SetData(before);
  host.data->QueueOpenSqlError("timeout");

  // The error reaches the caller unchanged in type, and the dataset is not touched before the
  // query has succeeded.
  EXPECT_THROW(OpenSqlData(*host.data, "select 1", dataSet), vcl::EOleError);

  EXPECT_EQ(dataSet.Data(), before);
  EXPECT_EQ(host.log.Count("CloseSql"), 0u);
}

}  // namespace
