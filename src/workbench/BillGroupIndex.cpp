/*
 * Keeps one entry per text and replaces it only when a later node in tree order brings the same
 * text.
 */
#include "workbench/BillGroupIndex.h"

dx::TdxTreeListNode* BillGroupIndex::Find(const std::string& text) const {
  auto it = last_.find(text);
  return it == last_.end() ? nullptr : it->second.node;
}

void BillGroupIndex::Added(dx::TdxTreeListNode* node, const std::string& text) {
  // Top-level node 2 gives {2, 0} and its first child {2, 1}; the +1 sorts a parent before its
  // children.
  const Position position = node->Parent() == nullptr ? Position{node->Index(), 0}
                                                      : Position{node->Parent()->Index(), node->Index() + 1};
  auto [it, inserted] = last_.try_emplace(text, Entry{node, position});
  if (!inserted && it->second.position < position) it->second = {node, position};
}
