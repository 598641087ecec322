// The totals under each claim list, from the ticked rows.
#include <string>
#include <vector>

#include "platform/text/FormatFloat.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/UnitMain.h"
#include "workbench/WorkbenchControls.h"

namespace workbench {

double CellAmount(std::string_view text) { return vcl::StrToFloatDef(vcl::Trim(text), 0.0); }

}  // namespace workbench

namespace {

std::string Money(double sum) { return vcl::Trim(vcl::FormatMoney("%11.2M", sum)); }

/// Sums of one list's ticked rows over the given amount columns.
struct Totals {
  int count = 0;
  std::vector<double> sums;
};

Totals SumTicked(const dx::TdxTreeList* list, const dx::TdxTreeListColumn* choice,
                 std::initializer_list<const dx::TdxTreeListColumn*> amounts) {
  Totals totals;
  totals.sums.assign(amounts.size(), 0.0);
  for (dx::TdxTreeListNode* row = list->TopNode(); row != nullptr; row = row->GetNextSibling()) {
    if (row->Values(choice->Index()) != "Y") continue;
    ++totals.count;
    std::size_t i = 0;
    for (const dx::TdxTreeListColumn* amount : amounts)
      totals.sums[i++] += workbench::CellAmount(row->Values(amount->Index()));
  }
  return totals;
}

}  // namespace

void TFrmMzCheck::CalcTotal(int listNo) {
  if (listNo == 1 && DTLCheckOne->Count() > 0) {
    const Totals totals = SumTicked(DTLCheckOne, DTLCheckOne_Choice,
                                    {DTLCheckOne_TotalFee, DTLCheckOne_FreeFee, DTLCheckOne_CheckOneFee});
    EdtCount->SetText(std::to_string(totals.count));
    EdtTotalFee->SetText(Money(totals.sums[0]));
    EdtFreeFee->SetText(Money(totals.sums[1]));
    EdtCheckFeeOne->SetText(Money(totals.sums[2]));
    EdtCheckOne->SetText(vcl::FloatToStr(totals.sums[2]));
  } else if (listNo == 2 && DTLCheckTwo->Count() > 0) {
    const Totals totals =
        SumTicked(DTLCheckTwo, DTLCheckTwo_Choice,
                  {DTLCheckTwo_TotalFee, DTLCheckTwo_FreeFee, DTLCheckTwo_CheckOneFee, DTLCheckTwo_CheckFee});
    EdtCount2->SetText(std::to_string(totals.count));
    EdtTotalfee2->SetText(Money(totals.sums[0]));
    EdtFreefee2->SetText(Money(totals.sums[1]));
    EdtCheckfeeOne2->SetText(Money(totals.sums[2]));
    EdtCheckfeeTwo->SetText(Money(totals.sums[3]));
    EdtCheckTwo->SetText(vcl::FloatToStr(totals.sums[3]));
  }
}
