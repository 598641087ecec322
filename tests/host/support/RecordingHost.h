#pragma once
// Recording doubles of the three host automation objects. Every call lands, with its arguments, in
// one log shared by the three objects, so a test can check the order across them (BeginTran, the
// statements, CommitTran, ShowHint, the reloads). Answers come from a script the test writes.
//
//   hosttest::RecordingHost host;            // registers the three ProgIDs while it lives
//   host.Param("AreaCode", "410101");
//   host.data->QueueOpenSql(packet);          // the next OpenSql answers this
//   host.data->FailWhen("ExecSql", "#O_CheckOne_Mz", "disk full");
//   ... run the code under test ...
//   EXPECT_THAT(host.log.Trace(), ElementsAre("DataCtl.BeginTran", ...));
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/CodeSearch.h"
#include "host/DataCtl.h"
#include "host/FuncStorage.h"
#include "platform/ole/ComObj.h"
#include "platform/vcl/DataPacket.h"
#include "platform/vcl/SysUtils.h"

namespace hosttest {

/// One call on a host object, as it arrived.
struct HostCall {
  std::string object;     ///< "FuncStorage", "DataCtl" or "CodeSearch"
  std::string operation;  ///< the operation's name as the interface spells it
  std::vector<std::string> args;

  /// "DataCtl.OpenSql select 1": object, operation and the arguments joined by " | ".
  std::string Text() const {
    std::string text = object + "." + operation;
    for (std::size_t i = 0; i < args.size(); ++i) text += (i == 0 ? " " : " | ") + args[i];
    return text;
  }
};

/// The calls of all three objects in arrival order.
class HostLog {
 public:
  void Add(std::string object, std::string operation, std::vector<std::string> args = {}) {
    calls_.push_back({std::move(object), std::move(operation), std::move(args)});
  }
  const std::vector<HostCall>& Calls() const { return calls_; }
  /// Every call as HostCall::Text(), in order.
  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (const auto& call : calls_) out.push_back(call.Text());
    return out;
  }
  /// "Object.Operation" of every call, without arguments, in order.
  std::vector<std::string> Operations() const {
    std::vector<std::string> out;
    for (const auto& call : calls_) out.push_back(call.object + "." + call.operation);
    return out;
  }
  /// The SQL texts sent through OpenSql, ExecSql and ExecProc, in order.
  std::vector<std::string> Sql() const {
    std::vector<std::string> out;
    for (const auto& call : calls_) {
      if (call.object == "DataCtl" && !call.args.empty()) out.push_back(call.args.front());
    }
    return out;
  }
  /// The first arguments of every call of one operation (any object), in order.
  std::vector<std::string> ArgsOf(std::string_view operation) const {
    std::vector<std::string> out;
    for (const auto& call : calls_) {
      if (call.operation == operation) out.push_back(call.args.empty() ? std::string() : call.args.front());
    }
    return out;
  }
  std::size_t Count(std::string_view operation) const { return ArgsOf(operation).size(); }
  void Clear() { calls_.clear(); }

 private:
  std::vector<HostCall> calls_;
};

/// Failure rules shared by the doubles: a call of the operation whose first argument contains the
/// fragment raises vcl::EOleError with the message. An empty fragment matches every call.
class FailureRules {
 public:
  void FailWhen(std::string operation, std::string fragment, std::string message = "host call failed",
                int times = -1) {
    rules_.push_back({std::move(operation), std::move(fragment), std::move(message), times});
  }
  void ClearFailures() { rules_.clear(); }

 protected:
  void CheckFailure(std::string_view operation, std::string_view firstArg = {}) {
    for (auto& rule : rules_) {
      if (rule.times == 0 || rule.operation != operation) continue;
      if (firstArg.find(rule.fragment) == std::string_view::npos) continue;
      if (rule.times > 0) --rule.times;
      throw vcl::EOleError(rule.message);
    }
  }

 private:
  struct Rule {
    std::string operation, fragment, message;
    int times;  // < 0: always
  };
  std::vector<Rule> rules_;
};

/// FuncStorage: the login context from a map, Confirm answers from a queue (then the default).
class RecordingFuncStorage : public host::FuncStorage, public FailureRules {
 public:
  /// Records into a log the caller keeps alive.
  explicit RecordingFuncStorage(HostLog& log) : log_(std::shared_ptr<HostLog>(), &log) {}
  /// Records into a shared log, alive as long as this object.
  explicit RecordingFuncStorage(std::shared_ptr<HostLog> log) : log_(std::move(log)) {}

  std::map<std::string, std::string> params;  ///< CustomParam key -> value; missing keys give ""
  std::string userid = "001";
  std::string username = "张三";
  std::string rights;  ///< rightparam(), e.g. "1&&2&&3"
  std::string helpFile = "Quelvar.chm";
  std::string srm = "SRM";
  int confirmDefault = 1;
  std::deque<int> confirmAnswers;  ///< consumed first, one per Confirm

  std::string CustomParam(const std::string& key) override {
    Record("CustomParam", {key});
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
  }
  std::string Userid() override {
    Record("Userid");
    return userid;
  }
  std::string Username() override {
    Record("Username");
    return username;
  }
  std::string rightparam() override {
    Record("rightparam");
    return rights;
  }
  void Alert(const std::string& text) override { Record("Alert", {text}); }
  void ShowHint(const std::string& text) override { Record("ShowHint", {text}); }
  int Confirm(const std::string& text) override {
    Record("Confirm", {text});
    if (confirmAnswers.empty()) return confirmDefault;
    const int answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
  }
  void ShowWait(int flag, const std::string& text) override {
    Record("ShowWait", {std::to_string(flag), text});
  }
  std::string HelpFile() override {
    Record("HelpFile");
    return helpFile;
  }
  void OpenHelp(const std::string& file, const std::string& topic) override {
    Record("OpenHelp", {file, topic});
  }
  std::string GetSRM() override {
    Record("GetSRM");
    return srm;
  }

 private:
  void Record(const char* operation, std::vector<std::string> args = {}) {
    log_->Add("FuncStorage", operation, args);
    CheckFailure(operation, args.empty() ? std::string_view() : std::string_view(args.front()));
  }
  std::shared_ptr<HostLog> log_;
};

/// DataCtl: OpenSql answers from a script of record sets (or errors) in order; when the script is
/// empty, the first rule whose fragment the SQL contains answers; otherwise an empty record set.
class RecordingDataCtl : public host::DataCtl, public FailureRules {
 public:
  /// Records into a log the caller keeps alive.
  explicit RecordingDataCtl(HostLog& log) : log_(std::shared_ptr<HostLog>(), &log) {}
  /// Records into a shared log, alive as long as this object.
  explicit RecordingDataCtl(std::shared_ptr<HostLog> log) : log_(std::move(log)) {}

  /// The next OpenSql returns this record set.
  void QueueOpenSql(vcl::DataPacket packet) { script_.emplace_back(std::move(packet)); }
  /// The next OpenSql raises vcl::EOleError with this message.
  void QueueOpenSqlError(std::string message) { script_.emplace_back(Error{std::move(message)}); }
  /// Any OpenSql whose text contains the fragment returns the record set (after the script is used up).
  void AnswerWhen(std::string fragment, vcl::DataPacket packet) {
    rules_.emplace_back(std::move(fragment), std::move(packet));
  }
  /// The next ExecProc returns this value (after that: 0 for an output call, nullopt otherwise).
  void QueueProcResult(double value) { procResults_.push_back(value); }
  std::size_t ScriptLeft() const { return script_.size(); }
  /// Drops the answers queued so far.
  void ClearScript() { script_.clear(); }

  vcl::DataPacket OpenSql(std::string& sql) override {
    Record("OpenSql", {sql});
    if (!script_.empty()) {
      auto next = std::move(script_.front());
      script_.pop_front();
      if (auto* error = std::get_if<Error>(&next)) throw vcl::EOleError(error->message);
      return std::get<vcl::DataPacket>(std::move(next));
    }
    for (const auto& [fragment, packet] : rules_) {
      if (sql.find(fragment) != std::string::npos) return packet;
    }
    return {};
  }
  void CloseSql() override { Record("CloseSql"); }
  void ExecSql(std::string& sql) override { Record("ExecSql", {sql}); }
  std::optional<double> ExecProc(std::string& sql) override {
    Record("ExecProc", {sql});
    const std::string_view output = "@dFee=:dFee OutPut ";
    const bool hasOutput =
        sql.size() >= output.size() && sql.compare(sql.size() - output.size(), output.size(), output) == 0;
    if (!hasOutput) return std::nullopt;
    if (procResults_.empty()) return 0.0;
    const double value = procResults_.front();
    procResults_.pop_front();
    return value;
  }
  void BeginTran() override { Record("BeginTran"); }
  void CommitTran() override { Record("CommitTran"); }
  void RollbackTran() override { Record("RollbackTran"); }

 private:
  struct Error {
    std::string message;
  };
  void Record(const char* operation, std::vector<std::string> args = {}) {
    log_->Add("DataCtl", operation, args);
    CheckFailure(operation, args.empty() ? std::string_view() : std::string_view(args.front()));
  }
  std::shared_ptr<HostLog> log_;
  std::deque<std::variant<vcl::DataPacket, Error>> script_;
  std::vector<std::pair<std::string, vcl::DataPacket>> rules_;
  std::deque<double> procResults_;
};

/// CodeSearch: keeps the properties last set; after Show, GetCodeValue answers from `chosen`.
class RecordingCodeSearch : public host::CodeSearch, public FailureRules {
 public:
  /// Records into a log the caller keeps alive.
  explicit RecordingCodeSearch(HostLog& log) : log_(std::shared_ptr<HostLog>(), &log) {}
  /// Records into a shared log, alive as long as this object.
  explicit RecordingCodeSearch(std::shared_ptr<HostLog> log) : log_(std::move(log)) {}

  std::map<std::string, std::string> chosen;  ///< column title -> value of the row the user picks
  std::map<std::string, std::string> props;   ///< "Table", "FieldList", ... as last set

  void Init() override {
    Record("Init");
    props.clear();
    shown_ = false;
  }
  void SetTable(const std::string& v) override { Set("Table", v); }
  void SetFieldList(const std::string& v) override { Set("FieldList", v); }
  void SetWhere(const std::string& v) override { Set("Where", v); }
  void SetOrderBy(const std::string& v) override { Set("OrderBy", v); }
  void SetCustomField(const std::string& v) override { Set("CustomField", v); }
  void SetCodeType(const std::string& v) override { Set("CodeType", v); }
  void SetCode(const std::string& v) override { Set("Code", v); }
  void Show() override {
    Record("Show");
    shown_ = true;
  }
  std::string GetCodeValue(const std::string& title) override {
    Record("GetCodeValue", {title});
    if (!shown_) return {};
    auto it = chosen.find(title);
    return it == chosen.end() ? std::string() : it->second;
  }

 private:
  void Set(const char* property, const std::string& value) {
    Record((std::string("Set") + property).c_str(), {value});
    props[property] = value;
  }
  void Record(const char* operation, std::vector<std::string> args = {}) {
    log_->Add("CodeSearch", operation, args);
    CheckFailure(operation, args.empty() ? std::string_view() : std::string_view(args.front()));
  }
  std::shared_ptr<HostLog> log_;
  bool shown_ = false;
};

/// The three doubles sharing one log, registered under their ProgIDs while this object lives.
/// Every CreateOleObject hands out the same instance, so the test sees what the code did.
class RecordingHost {
 public:
  RecordingHost()
      : funcs(std::make_shared<RecordingFuncStorage>(logStore_)),
        data(std::make_shared<RecordingDataCtl>(logStore_)),
        search(std::make_shared<RecordingCodeSearch>(logStore_)) {
    ole::RegisterProgId(host::kFuncStorageProgId, [f = funcs] { return f; });
    ole::RegisterProgId(host::kDataCtlProgId, [d = data] { return d; });
    ole::RegisterProgId(host::kCodeSearchProgId, [s = search] { return s; });
  }
  ~RecordingHost() {
    ole::UnregisterProgId(host::kFuncStorageProgId);
    ole::UnregisterProgId(host::kDataCtlProgId);
    ole::UnregisterProgId(host::kCodeSearchProgId);
  }
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  /// Sets one login-context value.
  void Param(const std::string& key, std::string value) { funcs->params[key] = std::move(value); }

 private:
  // Shared with the doubles: code that keeps a host object past this host still records safely.
  std::shared_ptr<HostLog> logStore_ = std::make_shared<HostLog>();

 public:
  HostLog& log = *logStore_;
  std::shared_ptr<RecordingFuncStorage> funcs;
  std::shared_ptr<RecordingDataCtl> data;
  std::shared_ptr<RecordingCodeSearch> search;
};

/// A record set from field names and rows: Packet({"BillCode", "BillNo"}, {{"01", "7"}, {"02", "8"}}).
inline vcl::DataPacket Packet(const std::vector<std::string>& fieldNames,
                              const std::vector<std::vector<vcl::Variant>>& rows) {
  vcl::DataPacket packet;
  for (std::size_t i = 0; i < fieldNames.size(); ++i) {
    // The field's type is that of its first non-NULL value; text when there is none.
    vcl::TFieldType type = vcl::TFieldType::ftString;
    for (const auto& row : rows) {
      if (i < row.size() && !row[i].IsNull()) {
        type = row[i].Type();
        break;
      }
    }
    packet.fields.push_back({fieldNames[i], type});
  }
  packet.rows = rows;
  return packet;
}

}  // namespace hosttest
