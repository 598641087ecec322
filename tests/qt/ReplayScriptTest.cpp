// Reading replay scripts: verbs, words, free text and the line numbers of errors.
#include <gtest/gtest.h>

#include "desktop/ReplayScript.h"

namespace desktop {
namespace {

TEST(ReplayScript, ReadsVerbsAndWords) {
  const auto steps = ParseReplayScript(
      "# a report from 城关镇\n"
      "page 2\n"
      "\n"
      "focus TLstXzqh 1.0\r\n"
      "edit DTLCheckOne 3 DTLCheckOne_CheckRemark1 费用 不合理  \n"
      "type Edit1 41010001\n"
      "edit DTLCheckOne 0 DTLCheckOne_CheckRemark1\n");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].line, 2);
  EXPECT_EQ(steps[0].verb, "page");
  EXPECT_EQ(steps[0].args, (std::vector<std::string>{"2"}));
  EXPECT_EQ(steps[1].line, 4);
  // The carriage return of a Windows line end is not part of the last word.
  EXPECT_EQ(steps[1].args, (std::vector<std::string>{"TLstXzqh", "1.0"}));
  // The text after the column name is one argument: its inner space stays and the two trailing
  // ones go.
  EXPECT_EQ(steps[2].args, (std::vector<std::string>{"DTLCheckOne", "3", "DTLCheckOne_CheckRemark1", "费用 不合理"}));
  EXPECT_EQ(steps[3].args, (std::vector<std::string>{"Edit1", "41010001"}));
  EXPECT_EQ(steps[4].args.size(), 3u);  // an edit to an empty text
}

TEST(ReplayScript, NamesTheLineOfABadStep) {
  // In turn: an unknown verb, a missing column, a missing control name and one word too many. Each
  // is paired with the line the error must carry.
  const std::pair<const char*, int> bad[] = {
      {"page 1\njump 3\n", 2}, {"toggle DTLCheckOne 3\n", 1}, {"\n\nclick\n", 3}, {"answer yes no\n", 1}};
  for (const auto& [text, line] : bad) {
    try {
      ParseReplayScript(text);
      ADD_FAILURE() << text;
    } catch (const ReplayError& error) {
      EXPECT_EQ(error.Line(), line) << text;
    }
  }
}

TEST(ReplayScript, NodePaths) {
  EXPECT_EQ(ParseNodePath("3", 1), (std::vector<int>{3}));
  EXPECT_EQ(ParseNodePath("1.0", 1), (std::vector<int>{1, 0}));
  // Each part between dots must be a plain number, so an empty part, a sign, a letter or a
  // trailing space is refused.
  for (const char* bad : {"", "1.", ".1", "-1", "a", "1.x", "2 "}) {
    EXPECT_THROW(ParseNodePath(bad, 7), ReplayError) << bad;
  }
}

}  // namespace
}  // namespace desktop
