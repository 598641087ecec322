// The replay scripts shipped in docs/replay play to the end on the demo database and show what
// their comments promise: the chosen bill's claims, ticked, and the totals that follow.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "database/support/DemoDatabase.h"
#include "desktop/ReplayDriver.h"
#include "qt/support/ModuleWindow.h"

namespace desktop {
namespace {

std::string Played(const std::string& script) {
  std::ifstream in(std::string(QUELVAR_REPLAY_DOCS) + "/" + script);
  if (!in) throw std::runtime_error("cannot read " + script);
  std::stringstream text;
  text << in.rdbuf();
  dbtest::TempDir dir;
  qttest::ModuleWindow window("sqlite:" + dbtest::FreshDemoCopy(dir));
  std::ostringstream out;
  ReplayMessages messages(out);
  ReplayDriver driver(window.Form(), messages);
  for (const ReplayStep& step : ParseReplayScript(text.str())) driver.Run(step);
  EXPECT_EQ(window.Messages(), std::vector<std::string>{}) << script;  // no alert, no question
  return out.str();
}

bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

TEST(ReplayDocs, FirstLevelTicksTwoClaimsAndChangesAnAmount) {
  const std::string out = Played("first-level.txt");
  EXPECT_TRUE(Has(out, "DTLCheckOne: rows=6 focused=-\n")) << out;
  EXPECT_TRUE(Has(out, "DTLCheckOne_Choice=Y DTLCheckOne_ChoiceOld=N DTLCheckOne_Bj=1")) << out;
  EXPECT_TRUE(Has(out, "EdtCount: text=5 enabled=0 tag=0\n")) << out;
}

TEST(ReplayDocs, SecondLevelSelectsAllFromThePopup) {
  const std::string out = Played("second-level.txt");
  EXPECT_TRUE(Has(out, "DTLCheckTwo: rows=6 focused=-\n")) << out;
  EXPECT_TRUE(Has(out, "EdtCount2: text=5 enabled=0 tag=0\n")) << out;
}

TEST(ReplayDocs, HistoryShowsACompletedBill) {
  EXPECT_EQ(Played("history.txt"), "DBG_Query: rows=6 focused=0\n");
}

}  // namespace
}  // namespace desktop
