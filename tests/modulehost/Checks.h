#pragma once
// The test host's record of its checks: a line for each failure, and a closing count that the
// test runner reads. The host is a plain program: the cross build has no test framework.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace modulehost {

class Checks {
 public:
  /// Records one check; a failure prints what was expected.
  bool That(bool ok, const std::string& what) {
    ok ? ++passed_ : ++failed_;
    if (!ok) std::printf("FAILED: %s\n", what.c_str());
    return ok;
  }

  template <class A, class B>
  bool Equal(const A& actual, const B& expected, const std::string& what) {
    if (actual == expected) return That(true, what);
    std::ostringstream text;
    text << what << "\n  actual:   " << actual << "\n  expected: " << expected;
    return That(false, text.str());
  }

  /// Two lists of texts, reported at the first difference.
  bool Equal(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
             const std::string& what) {
    for (std::size_t i = 0; i < actual.size() || i < expected.size(); ++i) {
      if (i < actual.size() && i < expected.size() && actual[i] == expected[i]) continue;
      std::ostringstream text;
      text << what << "\n  at " << i << " of " << actual.size() << " (expected " << expected.size() << ")"
           << "\n  actual:   " << (i < actual.size() ? actual[i] : "(none)")
           << "\n  expected: " << (i < expected.size() ? expected[i] : "(none)");
      return That(false, text.str());
    }
    return That(true, what);
  }

  /// Prints the closing count; the program's exit status.
  int Finish(const char* program) const {
    std::printf("%s: %d passed, %d failed\n", program, passed_, failed_);
    std::fflush(stdout);
    return failed_ == 0 ? 0 : 1;
  }

 private:
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace modulehost
