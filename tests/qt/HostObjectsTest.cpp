// The desktop's FuncStorage and CodeSearch as the module calls them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <deque>
#include <filesystem>
#include <fstream>

#include "desktop/DesktopCodeSearch.h"
#include "desktop/DesktopFuncStorage.h"
#include "host/support/RecordingHost.h"
#include "qt/support/RecordedMessages.h"

namespace desktop {
namespace {

using qttest::RecordedMessages;

TEST(DesktopFuncStorage, AnswersFromTheLoginContext) {
  auto messages = std::make_shared<RecordedMessages>();
  DesktopFuncStorage storage({"001", "张三", "1&&2", {{"AreaCode", "410101"}, {"Color-5", "16777215"}}},
                             messages, "help");
  EXPECT_EQ(storage.CustomParam("AreaCode"), "410101");
  EXPECT_EQ(storage.CustomParam("Color-5"), "16777215");
  EXPECT_EQ(storage.CustomParam("Unknown"), "");
  EXPECT_EQ(storage.Userid(), "001");
  EXPECT_EQ(storage.Username(), "张三");
  EXPECT_EQ(storage.rightparam(), "1&&2");
  EXPECT_EQ(storage.Confirm("删除吗?"), 0);
  messages->answer = true;
  EXPECT_EQ(storage.Confirm("删除吗?"), 1);
  storage.ShowWait(1, "正在检索数据，请稍候...");
  storage.ShowWait(0, "");
  EXPECT_EQ(messages->lines, (std::vector<std::string>{"Confirm 删除吗?", "Confirm 删除吗?",
                                                       "ShowWait 1 正在检索数据，请稍候...", "ShowWait 0 "}));
}

TEST(DesktopFuncStorage, OpensOnlyPagesInsideTheHelpFolder) {
  QTemporaryDir temp;
  const std::filesystem::path dir = std::filesystem::path(temp.path().toStdString()) / "help";
  std::filesystem::create_directories(dir / "inner");
  std::ofstream(dir / "HospCheck_main.htm") << "<html></html>";
  // This page and the one outside the folder do exist, so their refusal below comes from where
  // they lie and not from a missing file.
  std::ofstream(dir / "inner" / "x.htm") << "<html></html>";
  std::ofstream(dir / ".." / "outside.htm") << "<html></html>";
  auto messages = std::make_shared<RecordedMessages>();
  DesktopFuncStorage storage({}, messages, dir.string());
  storage.OpenHelp(storage.HelpFile(), "HospCheck_main.htm");
  for (const char* bad : {"missing.htm", "../outside.htm", "inner/x.htm", ".."}) {
    storage.OpenHelp(storage.HelpFile(), bad);
  }
  // One opened page and four refusals, with exactly one message each.
  ASSERT_EQ(messages->lines.size(), 5u);
  EXPECT_EQ(messages->lines[0], "OpenHelp " + (dir / "HospCheck_main.htm").string());
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  for (std::size_t i = 1; i < messages->lines.size(); ++i)
    EXPECT_EQ(messages->lines[i].rfind("Alert ", 0), 0u);
}

class ScriptedPicker : public LookupPicker {
 public:
  // Runs the query with the code from the request and keeps the rows for inspection. No chosen
  // row, or one past the end, counts as a cancelled lookup.
  std::optional<std::vector<std::string>> Pick(LookupSession& session) override {
    rows = session.Rows(session.Request().code);
    if (!pickRow || *pickRow >= rows.size()) return std::nullopt;
    return rows[*pickRow];
  }
  std::optional<std::size_t> pickRow;
  std::vector<std::vector<std::string>> rows;
};

vcl::DataPacket Users() {
  vcl::DataPacket packet;
  packet.fields = {{"UserCode", vcl::TFieldType::ftString}, {"UserName", vcl::TFieldType::ftString}};
  packet.rows = {{"001", "张三"}, {"002", vcl::Variant()}};
  return packet;
}

TEST(DesktopCodeSearch, GivesThePickedRowByColumnTitle) {
  hosttest::HostLog log;
  auto data = std::make_shared<hosttest::RecordingDataCtl>(log);
  auto picker = std::make_shared<ScriptedPicker>();
  DesktopCodeSearch search(data, picker);
  data->QueueOpenSql(Users());
  // Rows count from 0, so this picks user 002, whose name is NULL.
  picker->pickRow = 1;
  search.Init();
  search.SetTable("P_user");
  search.SetFieldList("UserCode 代码 , UserName 姓名");
  search.SetWhere(" (OrgCode = '01')");
  search.SetOrderBy("UserCode ");
  search.SetCustomField("UserCode");
  search.SetCodeType("C");
  search.SetCode("0");
  search.Show();
  EXPECT_EQ(search.GetCodeValue("代码"), "002");
  EXPECT_EQ(search.GetCodeValue("姓名"), "");  // NULL reads as empty text
  EXPECT_EQ(log.Operations(), (std::vector<std::string>{"DataCtl.OpenSql", "DataCtl.CloseSql"}));
  // The settings arrive trimmed and the titles stay out of the select. The module's condition gets
  // its own brackets, so an "or" inside it could not swallow the code comparison. The code "0" has
  // one character, hence a prefix of length 1.
  EXPECT_EQ(
      log.Sql().front(),
      "select UserCode, UserName from P_user where ((OrgCode = '01')) and substring(UserCode, 1, 1) = '0' "
      "order by UserCode");

  // A cancelled lookup forgets the earlier choice; Init forgets the settings.
  data->QueueOpenSql(Users());
  picker->pickRow.reset();
  search.Show();
  EXPECT_EQ(search.GetCodeValue("代码"), "");
  search.Init();
  EXPECT_THROW(search.Show(), vcl::Exception);  // no fields: nothing to look up
}

}  // namespace
}  // namespace desktop
