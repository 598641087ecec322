#pragma once
// "Tavrin.DataCtl": SQL text in, record sets out, transactions and stored procedures.
#include <optional>
#include <string>

#include "platform/ole/ComObj.h"
#include "platform/vcl/DataPacket.h"

namespace host {

inline constexpr const char* kDataCtlProgId = "Tavrin.DataCtl";

class DataCtl : public ole::AutomationObject {
 public:
  ~DataCtl() override;

  /// Runs a query; the record set is assigned unchanged as a client dataset's data.
  virtual vcl::DataPacket OpenSql(std::string& sql) = 0;
  /// Follows once the result of OpenSql has been taken.
  virtual void CloseSql() = 0;
  /// Runs a statement; any result is ignored.
  virtual void ExecSql(std::string& sql) = 0;
  /// Runs a procedure call given as text. For a text ending in "@dFee=:dFee OutPut " the result
  /// is that output value; otherwise nullopt.
  virtual std::optional<double> ExecProc(std::string& sql) = 0;
  virtual void BeginTran() = 0;
  virtual void CommitTran() = 0;
  virtual void RollbackTran() = 0;
};

}  // namespace host
