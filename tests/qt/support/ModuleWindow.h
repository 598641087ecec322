#pragma once
// The module's workbench window as the desktop program opens it, for tests: the real host objects
// on a demo database (messages recorded), the module loaded from beside the test program.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "database/DataCtlImpl.h"
#include "database/demo/DemoData.h"
#include "desktop/ColorSettings.h"
#include "desktop/DatabaseLogin.h"
#include "desktop/DesktopCodeSearch.h"
#include "desktop/DesktopFuncStorage.h"
#include "desktop/DesktopReportOutput.h"
#include "desktop/ModuleHost.h"
#include "platform/ole/ComObj.h"
#include "platform/win32/ProgramPath.h"
#include "qt/support/RecordedMessages.h"
#include "widgetset/qt/Backend.h"

namespace qttest {

inline std::string ExeDir() { return QCoreApplication::applicationDirPath().toStdString(); }

/// Setup.ini beside the test programs is shared with other test processes: written and read under
/// their common lock while the window is created (the window reads it then).
class SetupIniLock {
 public:
  SetupIniLock() {
    fd_ = ::open(win32::PathBesideProgram("Setup.ini.lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock Setup.ini");
    std::ofstream(win32::PathBesideProgram("Setup.ini")) << "[System]\nconnStyle=1\n";
  }
  ~SetupIniLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  SetupIniLock(const SetupIniLock&) = delete;
  SetupIniLock& operator=(const SetupIniLock&) = delete;

 private:
  int fd_ = -1;
};

/// A code lookup that the user cancels.
class NoLookup : public desktop::LookupPicker {
 public:
  std::optional<std::vector<std::string>> Pick(desktop::LookupSession&) override { return std::nullopt; }
};

/// The workbench as the desktop program opens it: host objects by ProgID on the demo database,
/// the module loaded from beside the executable, its window shown. Host messages are recorded, or
/// go to `shown` (the real message boxes); the code lookup is cancelled, or goes to `picker`.
class ModuleWindow {
 public:
  explicit ModuleWindow(const std::string& url, std::shared_ptr<desktop::HostMessages> shown = nullptr,
                        std::shared_ptr<desktop::LookupPicker> picker = nullptr)
      : data_(db::OpenDataCtl(url)) {
    const std::optional<desktop::StoredUser> user =
        desktop::DatabaseUsers(*data_).Find(db::kDemoAdministrator);
    if (!user) throw std::runtime_error("no demo administrator");
    const desktop::LoginContext context = desktop::MakeLoginContext(*user, desktop::DefaultColors());
    const std::string helpDir = (std::filesystem::path(ExeDir()) / "help").string();
    std::shared_ptr<desktop::HostMessages> messages = shown ? shown : messages_;
    ole::RegisterProgId(host::kFuncStorageProgId, [context, messages, helpDir] {
      return std::make_shared<desktop::DesktopFuncStorage>(context, messages, helpDir);
    });
    ole::RegisterProgId(host::kDataCtlProgId, [url] { return db::OpenDataCtl(url); });
    auto data = data_;
    if (!picker) picker = std::make_shared<NoLookup>();
    ole::RegisterProgId(host::kCodeSearchProgId, [data, picker] {
      return std::make_shared<desktop::DesktopCodeSearch>(data, picker);
    });
    ole::RegisterProgId(host::kReportOutputProgId, [] { return std::make_shared<desktop::DesktopReportOutput>(); });
    qtws::InstallBackend();
    module_ = std::make_unique<desktop::ModuleHost>(desktop::ModuleLibraryBeside(ExeDir()));
    {
      SetupIniLock lock;
      form_ = module_->Window();
    }
    form_->Show();
  }

  vcl::TForm& Form() const { return *form_; }
  template <class T>
  T& Find(const char* name) const {
    auto* found = dynamic_cast<T*>(form_->FindComponent(name));
    if (found == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *found;
  }
  /// The host messages so far, one line each.
  std::vector<std::string>& Messages() const { return messages_->lines; }
  /// The first value of a query's first row, as text (empty when no row).
  std::string Query(std::string sql) const {
    const vcl::DataPacket packet = data_->OpenSql(sql);
    data_->CloseSql();
    return packet.rows.empty() ? std::string() : packet.rows.front().front().Text();
  }

 private:
  std::shared_ptr<db::EngineDataCtl> data_;
  std::shared_ptr<RecordedMessages> messages_ = std::make_shared<RecordedMessages>();
  std::unique_ptr<desktop::ModuleHost> module_;
  vcl::TForm* form_ = nullptr;
};

}  // namespace qttest
