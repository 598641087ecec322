// Cell texts that a database never gives but the rules must still read: "0.00" and empty
// first-level amounts on page two, texts that are not numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "workbench/support/Workbench.h"

namespace {

using hosttest::Packet;
using wbtest::Cell;

const vcl::DataPacket kBill = Packet({"BillCode", "BillName", "BillNo", "WriteDate", "principalname"},
                                     {{"1001", "城关镇卫生院", "1", "2024-03-01", ""}});

class ClaimTexts : public ::testing::Test {
 protected:
  /// A fresh host; shows the window with these claims for the bill and opens it on page `page` (1 or 2).
  dx::TdxTreeList& Open(int page, const std::vector<std::map<std::string, std::string>>& claims) {
    window.reset();
    host.reset();  // its end unregisters the ProgIDs, so it goes before the next one registers them
    host = std::make_unique<hosttest::RecordingHost>();
    wbtest::StandardContext(*host);
    host->data->AnswerWhen("o_cbmzzdb", kBill);
    host->data->AnswerWhen("from o_cbmzbxdj", wbtest::ClaimPacket(claims));
    window = wbtest::CreateWorkbench("1");
    window->Show();
    window->PageControl1->UserSelect(page - 1);
    dx::TdxTreeList* bills = page == 1 ? window->TLstXzqh : window->DTLYljg;
    bills->UserFocus(wbtest::BillNode(*bills, "1001", "1"));
    return page == 1 ? *window->DTLCheckOne : *window->DTLCheckTwo;
  }

  std::unique_ptr<hosttest::RecordingHost> host;
  std::unique_ptr<TFrmMzCheck> window;
};

TEST_F(ClaimTexts, SecondLevelTickTakesAnyFirstLevelAmountButTheDatabasesZero) {
  struct Case {
    const char* firstLevel;
    const char* proposed;
  };
  for (const Case& c : {Case{"80", "80"}, Case{"0", "33"}, Case{"", "33"}, Case{"0.00", "0.00"}}) {
    SCOPED_TRACE(std::string("first-level amount \"") + c.firstLevel + "\"");
    dx::TdxTreeList& list = Open(2, {{{"DiagNo", "1"}, {"CheckOneFee", c.firstLevel}, {"FreeFee", "33"}}});
    ASSERT_TRUE(list.UserToggle(list.Items(0), wbtest::Column(list, "Choice")));
    EXPECT_EQ(Cell(list, list.Items(0), "CheckFee"), c.proposed);
  }
}

TEST_F(ClaimTexts, TextsThatAreNotNumbersCountAsZero) {
  dx::TdxTreeList& list =
      Open(1, {{{"DiagNo", "1"}, {"CheckOneFee", "abc"}, {"FreeFee", "35.5"}},
               {{"DiagNo", "2"}, {"CheckOneFee", " 0 "}, {"FreeFee", "12"}},
               {{"DiagNo", "3"}, {"Choice", "Y"}, {"CheckOneFee", "7"}, {"TotalFee", "n/a"}}});
  EXPECT_EQ(window->EdtCount->Text(), "1");
  EXPECT_EQ(window->EdtTotalFee->Text(), "￥0.00");
  EXPECT_EQ(window->EdtCheckFeeOne->Text(), "￥7.00");

  ASSERT_TRUE(list.UserToggle(list.Items(0), wbtest::Column(list, "Choice")));
  ASSERT_TRUE(list.UserToggle(list.Items(1), wbtest::Column(list, "Choice")));

  EXPECT_EQ(Cell(list, list.Items(0), "CheckOneFee"), "35.5");
  EXPECT_EQ(Cell(list, list.Items(1), "CheckOneFee"), "12");
  EXPECT_EQ(window->EdtCheckOne->Text(), "54.5");
}

}  // namespace
