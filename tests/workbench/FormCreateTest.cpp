// The creation step: host objects by ProgID, the login context, Setup.ini, the auditor boxes, and
// the release of the module parameters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/support/ScriptedApplication.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returns the boxes in a fixed order, code before name and viser before checker, so each test can
// compare all four at once.
std::vector<std::string> AuditorBoxes(const TFrmMzCheck& w) {
  return {w.EdtViserCode->Text(), w.EdtViserName->Text(), w.EdtCheckerCode->Text(), w.EdtCheckerName->Text()};
}

TEST(FormCreate, ReadsTheLoginContextInOrderAndFillsTheAuditorBoxes) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  host.funcs->userid = "002";
  host.funcs->username = "李四";
  auto window = wbtest::CreateWorkbench("2");

  // ElementsAre pins the whole trace, so an added, dropped or reordered host read during creation
  // fails here. The user id and name come last, after all the parameters.
  EXPECT_THAT(host.log.Trace(),
              ElementsAre("FuncStorage.CustomParam AreaCode", "FuncStorage.CustomParam AreaName",
                          "FuncStorage.CustomParam OrgCode", "FuncStorage.CustomParam Year",
                          "FuncStorage.CustomParam RightCode", "FuncStorage.CustomParam isCheckAll",
                          "FuncStorage.CustomParam MzTcFlag", "FuncStorage.Userid", "FuncStorage.Username"));
  const TModuleParams& params = ModuleParams();
  EXPECT_EQ(params.AreaCode, "410721");
  EXPECT_EQ(params.AreaName, "清河县");
  EXPECT_EQ(params.RightCode, "HChkHosp");
  EXPECT_EQ(params.isCheckAll, "1");
  EXPECT_EQ(params.MzTcFlag, "8");
  // The number comes from the "2" passed to CreateWorkbench as the connection style.
  EXPECT_EQ(params.ConnStyle, 2);
  EXPECT_EQ(params.UserId, "002");
  EXPECT_EQ(params.FuncStorage, host.funcs);
  EXPECT_EQ(params.DataCtl, host.data);
  EXPECT_EQ(params.CodeSearch, host.search);
  // The same login user fills both pairs of boxes, so 002 and its name appear twice.
  EXPECT_THAT(AuditorBoxes(*window), ElementsAre("002", "李四", "002", "李四"));
}

TEST(FormCreate, EmptyAreaCodeIsReportedOnceAndLeavesTheAuditorBoxesEmpty) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  // Creation reads this parameter, so it has to be overwritten before the window is made.
  host.Param("AreaCode", "");
  auto window = wbtest::CreateWorkbench("1");

  EXPECT_THAT(host.log.ArgsOf("Alert"), ElementsAre("请设置行政区划"));
  // No read of the user id shows that creation stops at the area check, which is why the boxes
  // below stay empty.
  EXPECT_EQ(host.log.Count("Userid"), 0u);
  EXPECT_THAT(AuditorBoxes(*window), ElementsAre("", "", "", ""));
  EXPECT_EQ(ModuleParams().ConnStyle, 1) << "the steps before the check have run";
}

TEST(FormCreate, ConnectionStyleThatIsMissingOrNotANumberGoesToTheErrorReport) {
  // The empty optional stands for no Setup.ini at all, while "x1" is a value that is present but
  // cannot be converted to a number.
  for (const std::optional<std::string>& style :
       {std::optional<std::string>(), std::optional<std::string>("x1")}) {
    SCOPED_TRACE(style.value_or("no Setup.ini"));
    // A new application for each round starts the message box count at zero, so the expected
    // single report belongs to this style alone.
    vcltest::ScriptedApplication app;
    hosttest::RecordingHost host;
    wbtest::StandardContext(host);
    auto window = wbtest::CreateWorkbench(style);

    ASSERT_EQ(app.MessageBoxes().size(), 1u);
    EXPECT_EQ(ModuleParams().MzTcFlag, "8") << "what was read before the failure stays";
    EXPECT_EQ(host.log.Count("Userid"), 0u);
    EXPECT_THAT(AuditorBoxes(*window), ElementsAre("", "", "", ""));
  }
}

/// A recording host object that tells when it is made and when it goes.
template <class Base>
struct Counted : Base {
  // The list is held by reference and must outlive the object, because the destructor still writes
  // to it.
  Counted(std::vector<std::string>& events, std::string name)
      : Base(std::make_shared<hosttest::HostLog>()), events_(events), name_(std::move(name)) {
    events_.push_back("new " + name_);
  }
  ~Counted() override { events_.push_back("release " + name_); }
  std::vector<std::string>& events_;
  std::string name_;
};

TEST(FormCreate, EachWindowCreatesNewHostObjectsInOrderAndTheUnloadReleasesThemInReverse) {
  std::vector<std::string> events;
  int made = 0;
  // The counter tells the two storages apart: the first window gets FuncStorage1, the second
  // FuncStorage2.
  auto funcs = [&] {
    auto object = std::make_shared<Counted<hosttest::RecordingFuncStorage>>(
        events, "FuncStorage" + std::to_string(++made));
    object->params["AreaCode"] = "410721";
    return object;
  };
  // These factories capture locals of the test by reference, so the registry has to be cleared
  // before the test returns.
  ole::RegisterProgId(host::kFuncStorageProgId, [&] { return funcs(); });
  ole::RegisterProgId(host::kDataCtlProgId, [&] {
    return std::make_shared<Counted<hosttest::RecordingDataCtl>>(events, "DataCtl");
  });
  ole::RegisterProgId(host::kCodeSearchProgId, [&] {
    return std::make_shared<Counted<hosttest::RecordingCodeSearch>>(events, "CodeSearch");
  });

  auto first = wbtest::CreateWorkbench("1");
  auto second = wbtest::CreateWorkbench("1");
  // Releasing here, while the event list still exists, lets the destructors record the unload in
  // it.
  ModuleParams().Release();

  // The second window replaces the shared objects one at a time, and each new object is made
  // before the one it replaces goes: FuncStorage2 appears, then FuncStorage1 is released. The last
  // three entries come from Release and run opposite to the order of creation.
  EXPECT_THAT(events, ElementsAre("new FuncStorage1", "new DataCtl", "new CodeSearch",  //
                                  "new FuncStorage2", "release FuncStorage1", "new DataCtl",
                                  "release DataCtl", "new CodeSearch", "release CodeSearch",  //
                                  "release CodeSearch", "release DataCtl", "release FuncStorage2"));
  EXPECT_THAT(ModuleParams().AreaCode, IsEmpty());
  EXPECT_THAT(ModuleParams().UserId, IsEmpty());
  EXPECT_EQ(ModuleParams().FuncStorage, nullptr);
  ole::ClearRegistry();
}

}  // namespace
