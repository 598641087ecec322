#include "database/DataCtlImpl.h"

#include "database/procedures/Procedures.h"

namespace db {

EngineDataCtl::EngineDataCtl(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)), session_(std::make_unique<Session>(*connection_)) {
  RegisterSchemeProcedures(*session_);
}

EngineDataCtl::~EngineDataCtl() {
  try {
    session_->Rollback();  // a transaction left open is not committed by closing
  } catch (...) {
  }
}

vcl::DataPacket EngineDataCtl::OpenSql(std::string& sql) { return session_->Query(sql); }
void EngineDataCtl::CloseSql() {}
void EngineDataCtl::ExecSql(std::string& sql) { session_->Execute(sql); }
std::optional<double> EngineDataCtl::ExecProc(std::string& sql) { return session_->Call(sql); }
void EngineDataCtl::BeginTran() { session_->Begin(); }
void EngineDataCtl::CommitTran() { session_->Commit(); }
void EngineDataCtl::RollbackTran() { session_->Rollback(); }

std::shared_ptr<EngineDataCtl> OpenDataCtl(const std::string& url) {
  return std::make_shared<EngineDataCtl>(OpenDatabase(url));
}

}  // namespace db
