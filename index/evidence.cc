// Union-find over keys with an exclusive value per root, taken item by item
// in the index's order so that the outcome of a conflict is reproducible.
#include "index/evidence.h"

#include <algorithm>
#include <unordered_map>

namespace pkt2html::index {
namespace {

// Nodes are indices into two parallel vectors. A node's exclusive value counts only while it is a
// root; Join leaves the absorbed root's old value behind, so resolve with Find first.
class Forest {
 public:
  int Add() {
    parent_.push_back(static_cast<int>(parent_.size()));
    exclusive_.emplace_back();
    return parent_.back();
  }
  int Find(int x) {
    while (parent_[x] != x) {
      // Halves the path while walking up, so later lookups are shorter; roots do not change.
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  // Joins b's root into a's root; both must be roots.
  void Join(int a, int b) {
    if (a == b) return;
    parent_[b] = a;
    // When both roots have a value, a's stays and b's is lost, so the caller must rule out a
    // conflict first.
    if (exclusive_[a].empty()) exclusive_[a] = exclusive_[b];
  }
  std::string& exclusive(int root) { return exclusive_[root]; }

 private:
  std::vector<int> parent_;
  std::vector<std::string> exclusive_;
};

}  // namespace

Grouping GroupByEvidence(const std::vector<Evidence>& items) {
  Forest forest;
  // Holds the node a key was first filed under, which may since have been joined under another
  // root.
  std::unordered_map<std::string, int> node_of_key;
  std::vector<int> root_item(items.size(), -1);
  Grouping g;
  g.group_of.assign(items.size(), -1);

  for (std::size_t i = 0; i < items.size(); ++i) {
    const Evidence& e = items[i];
    if (e.keys.empty()) continue;
    std::vector<int> roots;  // distinct, in key order
    for (const std::string& key : e.keys) {
      auto it = node_of_key.find(key);
      if (it == node_of_key.end()) continue;
      int r = forest.Find(it->second);
      if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    }
    std::string own = e.exclusive.empty() ? std::string() : e.exclusive.front();
    std::vector<std::string> disagreeing;
    for (const std::string& v : e.exclusive) {
      if (v != own) disagreeing.push_back(v);
    }
    // The item's group: the one holding its own value, else the first.
    int target = -1;
    if (!own.empty()) {
      for (int r : roots) {
        if (forest.exclusive(r) == own) { target = r; break; }
      }
    }
    if (target < 0) {
      for (int r : roots) {
        // An item with its own value may only take over a group without one; an item without a
        // value takes the first root.
        if (own.empty() || forest.exclusive(r).empty()) { target = r; break; }
      }
    }
    if (target < 0) {
      target = forest.Add();
    }
    // Must precede the joins, which compare each root with this value.
    if (forest.exclusive(target).empty()) forest.exclusive(target) = own;
    for (int r : roots) {
      if (r == target) continue;
      // Read afresh for each root, since a join can give the target its value: with roots valued
      // none, X, Y, the target learns X and then refuses Y.
      const std::string& mine = forest.exclusive(target);
      const std::string& theirs = forest.exclusive(r);
      if (!mine.empty() && !theirs.empty() && mine != theirs) {
        disagreeing.push_back(theirs);
        continue;
      }
      forest.Join(target, r);
    }
    for (const std::string& key : e.keys) {
      // A known key keeps its node, so a key of a refused group stays with that group.
      if (!node_of_key.count(key)) node_of_key.emplace(key, target);
    }
    root_item[i] = target;
    if (!disagreeing.empty()) {
      disagreeing.push_back(forest.exclusive(target));
      std::sort(disagreeing.begin(), disagreeing.end());
      disagreeing.erase(std::unique(disagreeing.begin(), disagreeing.end()), disagreeing.end());
      g.conflicts.push_back({static_cast<int>(i), std::move(disagreeing)});
    }
  }

  // Numbering waits until all joins are done: for keys {a}, {b}, {a,b} the first two items start
  // as separate roots but both end in group 0.
  std::unordered_map<int, int> group_of_root;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (root_item[i] < 0) continue;
    int r = forest.Find(root_item[i]);
    auto [it, fresh] = group_of_root.emplace(r, g.groups);
    if (fresh) ++g.groups;
    g.group_of[i] = it->second;
  }
  return g;
}

}  // namespace pkt2html::index
