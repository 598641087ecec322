#include "desktop/CommandLine.h"

#include <charconv>

#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

int ParseScale(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) {
    throw vcl::Exception("--demo-scale needs a whole number of at least 1, not '" + text + "'");
  }
  return value;
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    std::string* target = nullptr;
    if (name == "--db") target = &options.dbUrl;
    if (name == "--user") target = &options.user;
    if (name == "--screenshot") target = &options.screenshot;
    if (name == "--replay") target = &options.replay;
    const bool isScale = name == "--demo-scale";
    if (target == nullptr && !isScale) throw vcl::Exception("unknown argument '" + args[i] + "'");
    if (!hasValue) {
      if (i + 1 >= args.size()) throw vcl::Exception(name + " needs a value");
      value = args[++i];
    }
    if (value.empty()) throw vcl::Exception(name + " needs a value");
    if (isScale) {
      options.demoScale = ParseScale(value);
    } else {
      *target = value;
    }
  }
  return options;
}

std::string UsageText() {
  return "usage: quelvar-desktop [--db URL] [--user CODE] [--screenshot FILE] [--demo-scale N] [--replay "
         "FILE]\n"
         "  --db URL           sqlite:PATH; default: the demo database in the user's data directory\n"
         "  --user CODE        log in as this user; the password comes from QUELVAR_PASSWORD or a prompt\n"
         "  --screenshot FILE  show the workbench, save a PNG of it once drawn, and exit\n"
         "  --demo-scale N     size of a demo database created on first run (default 1)\n"
         "  --replay FILE      play back a script of user actions, print every host message, and exit\n";
}

std::string NoDisplayAdvice(const std::string& program) {
  return "quelvar-desktop: no display. Run it under a virtual X server:\n"
         "  xvfb-run -a " +
         program +
         "\n"
         "or take a picture of the workbench without a display (--replay FILE plays a script first):\n"
         "  " +
         program +
         " --screenshot shot.png\n"
         "From the source tree: xvfb-run -a scripts/run, or scripts/run --screenshot shot.png\n";
}

}  // namespace desktop
