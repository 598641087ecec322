// quelvar-desktop: the host program of the claim audit workbench.
#include "desktop/DesktopMain.h"

int main(int argc, char** argv) { return desktop::DesktopMain(argc, argv); }
