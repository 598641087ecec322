#pragma once
// The audit trail: every change a command applies appends rows to l_AuditTrail in the command's own
// transaction (who is logged in, when, which bill, claim and fee item, the amount and opinion before
// and after). The statements only ever insert; nothing in the module updates or deletes the trail.
#include <string>

#include "workbench/AuditCommit.h"

namespace workbench {

/// One row per work row of a commit, with the claim's stored amount and opinion of the level before
/// the procedure applies the work table; a work row without auditor is a withdrawal.
std::string TrailCommit(const AuditLevel& level);

/// One row per claim of `claims b` that `where` selects (a condition on alias b, its values already
/// quoted); `oldFee` and `oldRemark` name columns of b or are "null"; the new values are null.
std::string TrailClaims(const std::string& action, const std::string& claims, const std::string& where,
                        const std::string& oldFee, const std::string& oldRemark);

/// One row per claim of a bill (pending or, with `history`, completed), as TrailClaims.
std::string TrailBillClaims(const std::string& action, const std::string& billCode, const std::string& billNo,
                            bool history, const std::string& oldFee, const std::string& oldRemark);

/// The bill header alone (no claim): an action on the whole bill such as its upload.
std::string TrailBillHeader(const std::string& action, const std::string& billCode,
                            const std::string& billNo);

/// A fee item's deduction of level 0 (KnockOffFee1) or 1 (KnockOffFee) changing to `amount` (plain
/// decimal text); no row when the stored deduction already equals it. Key values as SQL literals.
std::string TrailDeduction(int level, const std::string& orgCode, const std::string& coopMedCode,
                           const std::string& idNo, const std::string& diagNo, const std::string& feeNo,
                           const std::string& amount);

}  // namespace workbench
