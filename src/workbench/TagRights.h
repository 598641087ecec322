#pragma once
// Rights gating: a command whose tag is n (not 0) is enabled only while the user holds right n.
#include "host/FuncStorage.h"
#include "platform/vcl/Classes.h"

/// Gates the bitmap buttons directly on a panel, or the top-level items of a popup menu; any other
/// component is left alone. Tagged commands are disabled, then each number of the host's rights
/// list enables the first command with that tag. An item that is not a whole number raises
/// vcl::EConvertError; the commands handled before it keep their new state.
void ApplyTagRights(host::FuncStorage& funcStorage, vcl::TComponent* container);
/// Whether the host's rights list holds `tag`, read as the gating reads it (so a command tagged
/// `tag` is enabled by the gating exactly when this is true).
bool HoldsRight(host::FuncStorage& funcStorage, int tag);
