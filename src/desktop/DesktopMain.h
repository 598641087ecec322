#pragma once
// The desktop program from its command line to its exit status.

namespace desktop {

/// Runs quelvar-desktop; the exit status: 0 done, 1 failed, 2 bad usage, 3 login refused.
int DesktopMain(int argc, char** argv);

}  // namespace desktop
