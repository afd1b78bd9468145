#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace tobbel {

class Node;
class SViewMapLevelPoint;
class SViewMapLevelStar;

// The win screen's map elements: those in use, in the order they were placed, and the hidden
// ones ready for reuse. An element is made on demand from its template under the given parent
// and then only hidden and shown again; it dies with the screen.
class MapPools {
 public:
  std::vector<Handle<SViewMapLevelPoint>> listPoint;
  std::vector<Handle<SViewMapLevelStar>> listStar;
  std::vector<Handle<Node>> listGroup1;
  std::vector<Handle<Node>> listGroup2;
  std::deque<Handle<SViewMapLevelPoint>> poolPoint;
  std::deque<Handle<SViewMapLevelStar>> poolStar;
  std::deque<Handle<Node>> poolGroup1;
  std::deque<Handle<Node>> poolGroup2;

  // The oldest hidden element, or a new one from `prefab` under `parent`; shown and appended to
  // its in-use list. nullptr (logged) when the template cannot be made or lacks its view.
  SViewMapLevelPoint* GetOnePoint(Node* parent, const std::string& prefab);
  SViewMapLevelStar* GetOneStar(Node* parent, const std::string& prefab);
  Node* GetOneBgGroup1(Node* parent, const std::string& prefab);
  Node* GetOneBgGroup2(Node* parent, const std::string& prefab);
  // Hides every element in use and hands it back to its pool.
  void ResetMapStar();

 private:
  // One taker for the views (components on their template's root) and the scenery groups (the
  // root node itself).
  template <class View>
  static View* Take(std::deque<Handle<View>>& pool, std::vector<Handle<View>>& inUse, Node* parent,
                    const std::string& prefab, const char* what);
};

}  // namespace tobbel
