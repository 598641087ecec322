#pragma once
// A record set as the host's DataCtl hands it over and a client dataset takes it as its data.
#include <string>
#include <vector>

#include "platform/vcl/Variant.h"

namespace vcl {

/// One field of a record set: its name as the statement gives it, and its type.
struct TFieldDef {
  std::string name;
  TFieldType type = TFieldType::ftUnknown;
  bool operator==(const TFieldDef&) const = default;
};

/// Fields in query order and rows of values in the same order.
struct DataPacket {
  std::vector<TFieldDef> fields;
  std::vector<std::vector<Variant>> rows;

  bool operator==(const DataPacket&) const = default;
};

}  // namespace vcl
