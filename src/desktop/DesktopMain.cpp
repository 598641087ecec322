/*
 * Takes the program from its arguments to its exit status: options, display, database, login, host
 * objects, module, and then Qt's event loop. An interactive run shows a HostWindow that opens the
 * module's window on request, while a run with --screenshot or --replay opens that window at once
 * and ends by itself. The order carries weight: the log sink is set before the database is opened,
 * the host objects are registered before the module is loaded, and on the way out the windows go
 * before the wait handlers and the log sink.
 */
#include "desktop/DesktopMain.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QStyleFactory>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "database/ActivityLog.h"
#include "database/DataCtlImpl.h"
#include "database/DatabaseError.h"
#include "database/demo/DemoData.h"
#include "database/demo/PasswordHash.h"
#include "desktop/BusyNotice.h"
#include "desktop/ColorSettings.h"
#include "desktop/CommandLine.h"
#include "desktop/DataDirectory.h"
#include "desktop/DatabaseLogin.h"
#include "desktop/DesktopCodeSearch.h"
#include "desktop/DesktopFuncStorage.h"
#include "desktop/DesktopReportOutput.h"
#include "desktop/HostWindow.h"
#include "desktop/LogFile.h"
#include "desktop/LoginDialog.h"
#include "desktop/LookupDialog.h"
#include "desktop/ModuleHost.h"
#include "desktop/QtHostMessages.h"
#include "desktop/ReplayDriver.h"
#include "desktop/ReplayMessages.h"
#include "desktop/WhenDrawn.h"
#include "desktop/Screenshot.h"
#include "platform/ole/ComObj.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/HiddenInput.h"
#include "platform/win32/OwnerFiles.h"
#include "platform/win32/ProgramPath.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/Fonts.h"
#include "widgetset/qt/Translations.h"

namespace desktop {
namespace {

// Status 3 covers a login that was refused as well as one that was cancelled. A replay can also
// end with other numbers, up to 255.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;

// A Qt message handler is a plain function and cannot carry data, so the advice waits here; it
// must be filled before the handler is installed.
std::string noDisplayAdvice;

// Qt's start raises a fatal message when the platform (the X display) cannot be opened.
void NoDisplayHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::cerr << message.toStdString() << "\n";
  if (type != QtFatalMsg) return;
  const char* display = std::getenv("DISPLAY");
  std::cerr << "quelvar-desktop: the display " << (display ? display : "") << " cannot be opened.\n"
            << noDisplayAdvice << std::flush;
  // Leaves before Qt aborts on the fatal message. No destructors run, which matters because the
  // QApplication is still under construction at this point.
  std::_Exit(kExitUsage);
}

bool HasDisplay() {
  // QT_QPA_PLATFORM counts as a display because it names the platform Qt is to use, which need not
  // be X or Wayland. A variable set to empty text counts as unset.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The program's own file, as a person can type it again.
std::string ProgramFile(const char* argv0) {
  const std::string name =
      std::filesystem::path(argv0 != nullptr ? argv0 : "quelvar-desktop").filename().string();
  try {
    return win32::PathBesideProgram(name);
  } catch (const std::exception&) {
    return name;
  }
}

// Unset and empty look the same to callers, so an empty QUELVAR_PASSWORD means that no password
// was given.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The demo database in the data directory, created with schema and demo data on first use.
std::string DefaultDatabase(const std::filesystem::path& dataDir, int scale) {
  const std::filesystem::path file = DemoDatabaseIn(dataDir, scale, std::cerr);
  std::cerr << "quelvar-desktop: database " << file.string() << "\n";
  return "sqlite:" + file.string();
}

// A database without the users' table is not the scheme's (an empty or foreign file).
void RequireSchemeTables(db::EngineDataCtl& data, const std::string& url) {
  if (!data.GetSession().GetConnection().DescribeTable("P_user")) {
    throw vcl::Exception("这不是审核数据库 (没有用户表 P_user): " + url);
  }
}

// The first match wins: a user with a password from the environment, in either mode; then, when
// headless, the demo administrator, but only for the default database and without a replay; then a
// prompt at the terminal for a named user. Headless without a user otherwise gives null, which the
// caller must turn into a usage error. An interactive run gets the dialog.
std::unique_ptr<CredentialSource> ChooseCredentials(const Options& options, bool headless,
                                                    bool demoDatabase) {
  const std::string password = Env("QUELVAR_PASSWORD");
  if (!options.user.empty() && !password.empty()) {
    return std::make_unique<FixedCredentials>(Credentials{options.user, password});
  }
  if (headless) {
    if (options.user.empty() && demoDatabase && options.replay.empty()) {
      // A picture of the demo database: its administrator, with the demo users' password setting
      // (checked against the stored hash like any other login).
      std::cerr << "quelvar-desktop: logging in as demo user " << db::kDemoAdministrator << "\n";
      return std::make_unique<FixedCredentials>(Credentials{db::kDemoAdministrator, db::DemoPassword()});
    }
    if (options.user.empty()) return nullptr;
    return std::make_unique<TerminalCredentials>(options.user);
  }
  return std::make_unique<DialogCredentials>(options.user);
}

// The log file in the data directory, which every later line of this run goes to.
std::shared_ptr<LogFile> StartLog(const std::filesystem::path& dataDir) {
  auto log = std::make_shared<LogFile>(dataDir / "quelvar.log");
  // The sink holds its own share of the log file, so the file object lives at least as long as the
  // sink stays set.
  db::SetLogSink([log](std::string_view line) { log->Write(line); });
  db::LogLine("quelvar-desktop " + std::string(QUELVAR_VERSION) + " started");
  return log;
}

void Fail(const std::string& message, bool gui) {
  db::LogLine("start-up failed: " + message);
  std::cerr << "quelvar-desktop: " << message << "\n";
  // Headless runs skip the message box, since it would wait for a click that nobody is there to
  // make.
  if (gui) QtHostMessages().Alert(message);
}

}  // namespace

int DesktopMain(int argc, char** argv) {
  Options options;
  if (const auto stop =
          ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, std::cout, std::cerr)) {
    return *stop;
  }
  // Headless means that the run ends by itself, not that a display is missing: --screenshot on a
  // normal desktop is headless too.
  const bool headless = !options.screenshot.empty() || !options.replay.empty();
  if (!HasDisplay()) {
    if (!headless) {
      std::cerr << NoDisplayAdvice(ProgramFile(argv[0]));
      return kExitUsage;
    }
    // Must be set before the QApplication is constructed, because that is when Qt chooses its
    // platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (!options.replay.empty() && options.user.empty()) {
    std::cerr << "quelvar-desktop: --replay needs --user (and the password in QUELVAR_PASSWORD)\n";
    return kExitUsage;
  }
  std::string script;
  if (!options.replay.empty()) {
    std::ifstream in(options.replay);
    if (!in) {
      std::cerr << "quelvar-desktop: cannot read " << options.replay << "\n";
      return kExitUsage;
    }
    std::stringstream text;
    text << in.rdbuf();
    script = text.str();
  }

  // A display that is named but cannot be opened ends the program here, not in an abort.
  noDisplayAdvice = NoDisplayAdvice(ProgramFile(argv[0]));
  // The handler is in place only while the QApplication is constructed; passing nullptr afterwards
  // brings back Qt's own handler, so later fatal messages do not print the display advice.
  qInstallMessageHandler(NoDisplayHandler);
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  // One style everywhere, so that system colours and pictures are the same on every machine.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  if (!qtws::InstallChineseFonts()) {
    std::cerr << "quelvar-desktop: font \"" << qtws::kChineseFallbackFamily
              << "\" is not installed (package fonts-wqy-microhei); Chinese text may be drawn poorly\n";
  }
  if (!qtws::InstallChineseTranslations()) {
    std::cerr << "quelvar-desktop: Qt's Chinese translations are not installed (package qt6-translations-l10n)\n";
  }
  const bool gui = !headless;

  std::vector<ReplayStep> steps;
  try {
    steps = ParseReplayScript(script);
  } catch (const ReplayError& error) {
    std::cerr << "replay: " << error.what() << "\n";
    return std::min(error.Line(), 255);
  }

  std::filesystem::path dataDir;
  std::string url = options.dbUrl;
  std::shared_ptr<db::EngineDataCtl> loginData;
  std::shared_ptr<LogFile> log;
  try {
    dataDir = DataDirectoryFromEnvironment();
    // Needed even when --db names another database, since the log and the settings file live in
    // this directory as well.
    win32::MakeOwnerOnlyDirectory(dataDir.string());
    log = StartLog(dataDir);
    if (url.empty()) url = DefaultDatabase(dataDir, options.demoScale);
    // A database server's password that the PostgreSQL password file does not hold is asked once
    // (in a window, or at the terminal when headless); the module's own connection reuses it.
    db::SetDatabasePasswordPrompt([gui, answer = std::optional<std::string>()](const std::string& prompt) mutable {
      if (!answer) {
        if (gui) {
          bool ok = false;
          const QString text = QInputDialog::getText(nullptr, QStringLiteral("数据库"), QString::fromStdString(prompt),
                                                     QLineEdit::Password, QString(), &ok);
          // Cancelling leaves answer empty, so the next connection that needs the password asks
          // again.
          if (ok) answer = text.toStdString();
        } else {
          answer = win32::ReadHiddenLine(prompt);
        }
      }
      return answer;
    });
    // This connection serves the login and later the code lookups; the module's data object opens
    // its own from the same url.
    loginData = db::OpenDataCtl(url);
    RequireSchemeTables(*loginData, url);
    db::LogLine("database " + db::UrlForLog(url));
  } catch (const db::MissingDatabaseError& error) {
    Fail("数据库文件不存在: " + error.Location(), gui);
    return kExitFailed;
  } catch (const std::exception& error) {
    Fail(std::string("无法打开数据库: ") + error.what(), gui);
    return kExitFailed;
  }

  // The login.
  std::optional<StoredUser> user;
  try {
    DatabaseUsers users(*loginData);
    // The test is on options.dbUrl because url has been filled in by now and is no longer empty
    // for the demo database.
    std::unique_ptr<CredentialSource> source = ChooseCredentials(options, headless, options.dbUrl.empty());
    if (!source) {
      std::cerr
          << "quelvar-desktop: --screenshot without a display needs --user (password in QUELVAR_PASSWORD)\n";
      return kExitUsage;
    }
    const LoginOutcome outcome = RunLogin(users, *source);
    if (!outcome.user) {
      // A login that ended without a reason text was cancelled, so it gets a line on the terminal
      // but no message box.
      const auto why = LoginEndText(outcome);
      std::cerr << "quelvar-desktop: " << why.value_or("login cancelled") << "\n";
      if (why && gui) QtHostMessages().Alert(*why);
      return kExitRefused;
    }
    // Copied out because outcome ends with this block, while the context is built from the user
    // further down.
    user = outcome.user;
  } catch (const std::exception& error) {
    Fail(std::string("登录失败: ") + error.what(), gui);
    return kExitFailed;
  }

  const LoginContext context = MakeLoginContext(*user, LoadColors(dataDir / "quelvar.ini"));
  const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
  const std::string helpDir = (std::filesystem::path(exeDir) / "help").string();

  // The host objects, by ProgID, before the module asks for them.
  ReplayMessages replayMessages(std::cout);
  std::shared_ptr<HostMessages> messages;
  std::shared_ptr<LookupPicker> picker;
  if (!options.replay.empty()) {
    // The empty deleters keep the shared pointers from deleting an object on the stack. One
    // ReplayMessages stands behind both interfaces, so messages and lookups of a replay meet in
    // the same place.
    messages = std::shared_ptr<HostMessages>(&replayMessages, [](HostMessages*) {});
    picker = std::shared_ptr<LookupPicker>(&replayMessages, [](LookupPicker*) {});
  } else {
    messages = std::make_shared<QtHostMessages>();
    picker = std::make_shared<DialogLookupPicker>();
  }
  ShowBusyWaits(messages);
  ole::RegisterProgId(host::kFuncStorageProgId, [context, messages, helpDir] {
    return std::make_shared<DesktopFuncStorage>(context, messages, helpDir);
  });
  // The factory captures the url and not a connection, so each object it makes comes from its own
  // OpenDataCtl call.
  ole::RegisterProgId(host::kDataCtlProgId, [url] { return db::OpenDataCtl(url); });
  std::shared_ptr<host::DataCtl> lookupData = loginData;
  ole::RegisterProgId(host::kCodeSearchProgId, [lookupData, picker] {
    return std::make_shared<DesktopCodeSearch>(lookupData, picker);
  });
  ole::RegisterProgId(host::kReportOutputProgId, [] { return std::make_shared<DesktopReportOutput>(); });

  qtws::QtApplicationPeer& peer = qtws::InstallBackend();
  if (!options.replay.empty()) {
    // In a replay a message box is passed to replayMessages and answered with its first button,
    // because a real one would hold up the script.
    peer.SetMessageBoxHandler(
        [&replayMessages](vcl::TForm*, const std::string& text, const std::string& caption, int flags) {
          replayMessages.MessageBox(caption, text);
          return vcl::FirstButtonResult(flags);
        });
  }
  vcl::Application()->SetTitle("参合门诊报销审核");

  std::unique_ptr<ModuleHost> module;
  ModuleInfo info;
  try {
    module = std::make_unique<ModuleHost>(ModuleLibraryBeside(exeDir));
    info = module->Info();
  } catch (const std::exception& error) {
    Fail(std::string("无法加载审核模块: ") + error.what(), gui);
    return kExitFailed;
  }

  int status = 0;
  // Errors are reported here and not passed on, since in an interactive run the call comes from a
  // HostWindow callback inside Qt's event loop. Only the headless branch looks at the null result.
  auto openWindow = [&module, gui]() -> vcl::TForm* {
    try {
      vcl::TForm* window = module->Window();
      window->Show();
      return window;
    } catch (const std::exception& error) {
      Fail(std::string("无法打开审核窗口: ") + error.what(), gui);
      return nullptr;
    }
  };

  std::unique_ptr<HostWindow> hostWindow;
  // Declared outside the branch so that the driver is still there while exec() runs the script.
  std::unique_ptr<ReplayDriver> driver;
  if (headless) {
    vcl::TForm* window = openWindow();
    if (window == nullptr) return kExitFailed;
    QWidget* widget = qtws::Realize(*window);
    // Runs when the replay is over, or at once for a plain screenshot. The captured references
    // stay valid because exec() runs inside this function; widget is copied because it belongs to
    // the branch, which ends earlier. A result of 300 becomes status 255.
    auto finish = [&, widget](int result) {
      status = result == 0 ? 0 : std::min(result, 255);
      auto end = [&, widget] {
        if (!options.screenshot.empty() &&
            !SaveScreenshot(*widget, QString::fromStdString(options.screenshot))) {
          std::cerr << "quelvar-desktop: cannot write " << options.screenshot << "\n";
          // A picture that cannot be written changes only a status of 0, so a replay's own failure
          // is still the one reported.
          if (status == 0) status = kExitFailed;
        }
        std::cout.flush();
        if (vcl::Application()->ModalLevel() > 0) {
          // A modal window is still open: leave now, as a closed program would, without running
          // what its caller does once it closes.
          std::fflush(nullptr);
          // _Exit flushes no streams and runs no destructors, hence the two flushes before it.
          std::_Exit(status);
        }
        QApplication::exit(status);
      };
      // Waiting for the drawing lets the picture show the window as the last step left it.
      WhenDrawn(*widget, end);
    };
    if (!options.replay.empty()) {
      driver = std::make_unique<ReplayDriver>(*window, replayMessages);
      // steps and finish are copied into the callback; finish goes out of scope with this branch,
      // before exec() starts, and a reference to it would dangle.
      WhenDrawn(*widget, [&, steps, finish] { driver->Start(steps, finish); });
    } else {
      finish(0);
    }
  } else {
    const QString session = QStringLiteral("用户: %1 %2    数据库: %3")
                                .arg(QString::fromStdString(context.userId),
                                     QString::fromStdString(context.userName), QString::fromStdString(url));
    hostWindow = std::make_unique<HostWindow>(info, session, [&openWindow] { openWindow(); });
    hostWindow->show();
  }

  const int result = QApplication::exec();
  // The driver refers to the module's window and the host window's callback can open it, so both
  // go before FreeWindow.
  driver.reset();
  hostWindow.reset();
  try {
    module->FreeWindow();
  } catch (const std::exception& error) {
    // A failure to free the window is printed but leaves the exit status as it was.
    std::cerr << "quelvar-desktop: " << error.what() << "\n";
  }
  // A headless run reports the status set by finish; an interactive one reports what the event
  // loop returned.
  const int exitStatus = headless ? status : result;
  db::LogLine("quelvar-desktop ended with status " + std::to_string(exitStatus));
  StopBusyWaits();
  // Comes after the closing log line, which would otherwise miss the log file.
  db::SetLogSink({});
  return exitStatus;
}

}  // namespace desktop
