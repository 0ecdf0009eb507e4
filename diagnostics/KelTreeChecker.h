// KelTreeChecker: checks a controller's tree, as the view shows it, against the controller's
// registries, its expanded-node memory and the model, and reports every broken invariant in one
// readable message (one line each; empty when the tree is sound). Meant for an application's own
// tests, after an end of transaction:
//
//   EXPECT_EQ(KelTreeChecker::Check(controller), "");
//
// From the roots of the controller's view, through the child links of expanded nodes:
// - every view node answers a navigation element whose instance the controller registered for
//   that element (in no-duplicate mode with a view that refuses several fathers, an object shown
//   again keeps one instance, registered for each of its nodes), and the instance's count is its
//   registrations plus one per child instance;
// - a node whose model object has children is shown expanded exactly when it is listed in the
//   expanded-node memory (a node without children has nothing to reopen, so the memory keeps no
//   word of it). The memory follows expansions and collapses only: outside a KelArxTransaction it
//   knows a node by its path, so a node renamed while expanded (or below a renamed node) is
//   reported until it is collapsed or expanded again, and two nodes of one path count as one;
//   inside a transaction it also knows a node by its model object, as long as that object stays
//   in the memory's fast set (a node rebuilt and found again by its path does not re-enter it),
//   so there a collapsed node whose object is shown expanded elsewhere counts as listed;
// - the children of every expanded node are, in order, its model object's current children, each
//   with a node the view shows (a node linked but never added to the view counts as missing);
// - every instance the controller registered shows in the view, and no live instance of the
//   process is left unregistered by every controller.
// The check reads instance counts by taking and giving back one, which the flow trace channel
// records; it changes nothing else.
#ifndef KelTreeChecker_H
#define KelTreeChecker_H

#include <string>

class KelNavigController;

class KelTreeChecker {
 public:
  // An empty text when the controller's tree is consistent, else what is wrong, one line each.
  static std::string Check(KelNavigController* controller);
};

#endif
