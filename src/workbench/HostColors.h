#pragma once
// The host's colour settings as the paint handlers read them.
#include <optional>
#include <string>

#include "platform/dx/TreeList.h"
#include "platform/vcl/Graphics.h"

/// A colour setting of the host, read at every paint (the host may change it at any time); nullopt
/// when there is no host or the value is not an integer, since a paint handler cannot report an error.
std::optional<vcl::TColor> HostColor(const std::string& key);
/// Gives the cell the host colour of the key, when it is readable.
void PaintHostColor(const std::string& key, dx::TdxCellStyle& style);
