#pragma once
// The item filters both fee windows offer beside their item list.
#include <string>

enum class FeeItemChoice { kAll, kCurrentType, kIncluded, kExcluded };

/// The dataset filter for the choice; the fee type code enters only as a quoted literal.
std::string FeeItemFilter(FeeItemChoice choice, const std::string& feeTypeCode);
