#include "database/DataCtlImpl.h"

#include "database/ActivityLog.h"
#include "database/BusyWait.h"
#include "database/procedures/Procedures.h"
#include "database/schema/Schema.h"

namespace db {

EngineDataCtl::EngineDataCtl(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)), session_(std::make_unique<Session>(*connection_)) {
  RegisterSchemeProcedures(*session_);
  UpgradeSchema(*connection_, *session_);
}

EngineDataCtl::~EngineDataCtl() {
  try {
    session_->Rollback();  // a transaction left open is not committed by closing
  } catch (...) {
  }
}

namespace {

/// Ends a wait for another program's lock (its notice) when the host call is over, however it ends.
struct BusyWaitScope {
  BusyWaitScope() = default;
  BusyWaitScope(const BusyWaitScope&) = delete;
  BusyWaitScope& operator=(const BusyWaitScope&) = delete;
  ~BusyWaitScope() { BusyWaitOver(); }
};

// The module shows only a fixed text for a failing command; the log keeps why it failed.
template <class Run>
auto Logged(const char* operation, std::string_view statement, Run run) {
  const BusyWaitScope wait;
  try {
    return run();
  } catch (const std::exception& error) {
    LogLine(std::string(operation) + " failed: " + error.what() + " | statement: " + std::string(statement));
    throw;
  }
}

}  // namespace

vcl::DataPacket EngineDataCtl::OpenSql(std::string& sql) {
  return Logged("OpenSql", sql, [&] { return session_->Query(sql); });
}
void EngineDataCtl::CloseSql() {}
void EngineDataCtl::ExecSql(std::string& sql) {
  Logged("ExecSql", sql, [&] { session_->Execute(sql); });
}
std::optional<double> EngineDataCtl::ExecProc(std::string& sql) {
  return Logged("ExecProc", sql, [&] { return session_->Call(sql); });
}
void EngineDataCtl::BeginTran() {
  Logged("BeginTran", "begin transaction", [&] { session_->Begin(); });
}
void EngineDataCtl::CommitTran() {
  Logged("CommitTran", "commit", [&] { session_->Commit(); });
}
void EngineDataCtl::RollbackTran() {
  Logged("RollbackTran", "rollback", [&] { session_->Rollback(); });
}

std::shared_ptr<EngineDataCtl> OpenDataCtl(const std::string& url) {
  return std::make_shared<EngineDataCtl>(OpenDatabase(url));
}

}  // namespace db
