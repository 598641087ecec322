#pragma once
// A DataCtl wrapper for tests: forwards every call to a real DataCtl, records it, and fails the
// k-th call (1-based, counting every DataCtl call) with an exception, before or after forwarding it.
//
//   auto real = db::OpenDataCtl("sqlite:" + path);
//   auto faulty = std::make_shared<db::FaultingDataCtl>(real);
//   faulty->FailAt(3);                      // the third call raises instead of running
//   faulty->FailAt(5, db::FaultingDataCtl::When::kAfter);  // the fifth runs, then raises
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/DataCtl.h"
#include "platform/vcl/SysUtils.h"

namespace db {

/// The failure FaultingDataCtl raises.
class InjectedFault : public vcl::Exception {
 public:
  using vcl::Exception::Exception;
};

class FaultingDataCtl : public host::DataCtl {
 public:
  enum class When { kBefore, kAfter };

 private:
  template <class Body>
  auto Run(const char* operation, const std::string* sql, Body&& body) {
    const int n = ++calls_;
    log_.push_back(sql ? std::string(operation) + " " + *sql : std::string(operation));
    const bool fail = n == failAt_;
    if (fail && when_ == When::kBefore) Throw(operation, n);
    auto result = body();
    if (fail) Throw(operation, n);
    return result;
  }
  [[noreturn]] static void Throw(const char* operation, int n) {
    throw InjectedFault(std::string("injected failure of ") + operation + " (call " + std::to_string(n) + ")");
  }

 public:
  explicit FaultingDataCtl(std::shared_ptr<host::DataCtl> inner) : inner_(std::move(inner)) {}

  /// Fails call number k (1-based); 0 fails none.
  void FailAt(int k, When when = When::kBefore) {
    failAt_ = k;
    when_ = when;
  }
  int Calls() const { return calls_; }
  /// "Operation" or "Operation text" of every call, in order.
  const std::vector<std::string>& Log() const { return log_; }

  vcl::DataPacket OpenSql(std::string& sql) override {
    return Run("OpenSql", &sql, [&] { return inner_->OpenSql(sql); });
  }
  void CloseSql() override {
    Run("CloseSql", nullptr, [&] { inner_->CloseSql(); return 0; });
  }
  void ExecSql(std::string& sql) override {
    Run("ExecSql", &sql, [&] { inner_->ExecSql(sql); return 0; });
  }
  std::optional<double> ExecProc(std::string& sql) override {
    return Run("ExecProc", &sql, [&] { return inner_->ExecProc(sql); });
  }
  void BeginTran() override {
    Run("BeginTran", nullptr, [&] { inner_->BeginTran(); return 0; });
  }
  void CommitTran() override {
    Run("CommitTran", nullptr, [&] { inner_->CommitTran(); return 0; });
  }
  void RollbackTran() override {
    Run("RollbackTran", nullptr, [&] { inner_->RollbackTran(); return 0; });
  }

 private:
  std::shared_ptr<host::DataCtl> inner_;
  int failAt_ = 0;
  When when_ = When::kBefore;
  int calls_ = 0;
  std::vector<std::string> log_;
};

}  // namespace db
