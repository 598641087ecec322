#include "common/Common.h"

// Out of line: one vtable for the class, in this library.
TCtrlFunc::~TCtrlFunc() = default;
