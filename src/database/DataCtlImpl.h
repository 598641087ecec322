#pragma once
// The host's "Tavrin.DataCtl" over a real database: T-SQL text in, record sets out, one engine
// connection per object, the scheme's stored procedures registered.
#include <memory>

#include "database/Connection.h"
#include "database/Session.h"
#include "host/DataCtl.h"

namespace db {

class EngineDataCtl final : public host::DataCtl {
 public:
  /// Takes the connection over; registers the scheme's procedures on it.
  explicit EngineDataCtl(std::unique_ptr<Connection> connection);
  ~EngineDataCtl() override;

  vcl::DataPacket OpenSql(std::string& sql) override;
  void CloseSql() override;
  void ExecSql(std::string& sql) override;
  /// A procedure call in either form, or a plain statement; the OUTPUT parameter's value if asked for.
  std::optional<double> ExecProc(std::string& sql) override;
  void BeginTran() override;
  void CommitTran() override;
  /// Undoes the open transaction; does nothing when none is open (after a commit, for example).
  void RollbackTran() override;

  Session& GetSession() { return *session_; }

 private:
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Session> session_;
};

/// Opens the URL (see OpenDatabase) and wraps it.
std::shared_ptr<EngineDataCtl> OpenDataCtl(const std::string& url);

}  // namespace db
