#pragma once
// The column-0 texts of a bill list, each with the last node in tree order that holds it, so that
// a load finds an institution's node without walking the list.
#include <string>
#include <unordered_map>

#include "platform/dx/TreeList.h"

class BillGroupIndex {
 public:
  /// The last node in tree order recorded with this text; null when none.
  dx::TdxTreeListNode* Find(const std::string& text) const;
  /// Records a node of a two-level list whose column 0 now holds `text`.
  void Added(dx::TdxTreeListNode* node, const std::string& text);
  void Clear() { last_.clear(); }

 private:
  /// Tree order in a two-level list: the top-level node's position, then the place under it.
  struct Position {
    int top;
    int child;  // 0 for the top-level node itself
    bool operator<(const Position& other) const {
      return top != other.top ? top < other.top : child < other.child;
    }
  };
  struct Entry {
    dx::TdxTreeListNode* node;
    Position position;
  };
  std::unordered_map<std::string, Entry> last_;
};
