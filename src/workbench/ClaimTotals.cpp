// The totals under each claim list, from the ticked rows.
#include <string>
#include <vector>

#include "platform/text/FormatFloat.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/UnitMain.h"
#include "workbench/WorkbenchControls.h"

namespace workbench {

// Turns cell texts into numbers and ticked rows into the total boxes under each list. Text that
// isn't a number, an empty cell included, counts as 0, so one bad cell cannot stop a total.
// CalcTotal has the page's tick walker sum the chosen columns and writes the results out.
double CellAmount(std::string_view text) { return vcl::StrToFloatDef(vcl::Trim(text), 0.0); }

}  // namespace workbench

namespace {

// The format pads to 11 characters, and Trim removes that padding again.
std::string Money(double sum) { return vcl::Trim(vcl::FormatMoney("%11.2M", sum)); }

}  // namespace

void TFrmMzCheck::CalcTotal(int listNo) {
  if (listNo == 1 && DTLCheckOne->Count() > 0) {
    // The sums come back in the order of the columns listed, so the indexes below must follow any
    // change to this list.
    const auto totals = ticksOne_.Walk(*DTLCheckOne, *DTLCheckOne_Choice,
                                       {DTLCheckOne_TotalFee, DTLCheckOne_FreeFee, DTLCheckOne_CheckOneFee});
    EdtCount->SetText(std::to_string(totals.count));
    EdtTotalFee->SetText(Money(totals.sums[0]));
    EdtFreeFee->SetText(Money(totals.sums[1]));
    EdtCheckFeeOne->SetText(Money(totals.sums[2]));
    // The same sum again as a plain number, without money formatting.
    EdtCheckOne->SetText(vcl::FloatToStr(totals.sums[2]));
  } else if (listNo == 2 && DTLCheckTwo->Count() > 0) {
    const auto totals =
        ticksTwo_.Walk(*DTLCheckTwo, *DTLCheckTwo_Choice,
                       {DTLCheckTwo_TotalFee, DTLCheckTwo_FreeFee, DTLCheckTwo_CheckOneFee, DTLCheckTwo_CheckFee});
    EdtCount2->SetText(std::to_string(totals.count));
    EdtTotalfee2->SetText(Money(totals.sums[0]));
    EdtFreefee2->SetText(Money(totals.sums[1]));
    EdtCheckfeeOne2->SetText(Money(totals.sums[2]));
    EdtCheckfeeTwo->SetText(Money(totals.sums[3]));
    EdtCheckTwo->SetText(vcl::FloatToStr(totals.sums[3]));
  }
}
