// A tree whose nodes are hook nodes: tests see each UpdateElem call and can act inside updates.
#ifndef ExtHookFixture_H
#define ExtHookFixture_H

#include "ExtTree.h"

// R has A (A1, A11, A111 in a chain) and B.
inline KitModelObject_var ChainModel() {
  return Model("R", {Model("A", {Model("A1", {Model("A11", {Model("A111")})})}), Model("B")});
}

class NodeHooks : public ExtHookTreeFixture {};

#endif
