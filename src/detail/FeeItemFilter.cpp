#include "detail/FeeItemFilter.h"

#include "host/SqlLiteral.h"

std::string FeeItemFilter(FeeItemChoice choice, const std::string& feeTypeCode) {
  switch (choice) {
    case FeeItemChoice::kCurrentType:
      // Without a fee type (a claim without items) the empty code matches nothing.
      return " FeeTypeCode=" + host::QuotedStr(feeTypeCode);
    case FeeItemChoice::kIncluded:
      return " IfPass = '1' ";
    case FeeItemChoice::kExcluded:
      return " IfPass = '2' ";
    case FeeItemChoice::kAll:
      break;
  }
  return {};
}
