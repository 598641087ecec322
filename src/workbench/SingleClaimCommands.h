#pragma once
// The single-claim commands of both audit pages: delete the focused claim, or flag it and its bill
// for upload. Each asks first, runs its statements in one host transaction and reports the outcome.
#include <functional>
#include <string>

#include "host/DataCtl.h"
#include "host/FuncStorage.h"
#include "platform/dx/TreeList.h"

/// What a single-claim command reads and drives.
struct SingleClaimWindow {
  dx::TdxTreeList& claims;  ///< the page's claim list, also the prefix of its column names
  dx::TdxTreeList& bills;   ///< the page's bill list; its focused node is the claim's bill
  host::FuncStorage& funcs;
  host::DataCtl& data;
  const std::string& mzTcFlag;  ///< which area level the first-level delete charges back
  /// The reloads after a stored delete; the argument tells whether the bill went with the claim.
  std::function<void(bool billDeleted)> afterDelete;
  /// The reloads after a command refused because another user changed the bill.
  std::function<void()> afterRefusal;
};

/// The first-level delete: fee items, the claim, the bill header when it was the bill's last claim,
/// and the claim's reimbursed amount taken off the area level of MzTcFlag.
void DeleteFirstLevelClaim(SingleClaimWindow& window);
/// The second-level delete: fee items and claim with its amount taken off the area level of MzTcFlag,
/// or the whole bill through Pro_MzCheck '7' when it was the bill's last claim.
void DeleteSecondLevelClaim(SingleClaimWindow& window);
/// Flags the focused claim and its bill for upload; page 1 or 2 (their bill statements differ).
void UploadClaim(SingleClaimWindow& window, int page);

/// The statement lowering the area amount for one deleted claim, or empty when MzTcFlag names no
/// area level. areaCode is quoted here; freeFee is the claim's amount as a number.
std::string AreaFeeUpdate(const std::string& mzTcFlag, const std::string& areaCode, double freeFee);
