// The redraw tests' fixture: an application, the kit's model objects, one or two test trees, and
// a look at what the redraw object did (the journal, the update lists); it expects no live
// object at the end of each test.
#ifndef RedrawFixture_H
#define RedrawFixture_H

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KelApplication.h"
#include "KelIRedrawEvent.h"
#include "KelRedrawObject.h"
#include "KitModelObject.h"
#include "RedrawTestElements.h"

class RedrawFixture : public ::testing::Test {
 public:
  // The redraw object behind the model object's KelIRedrawEvent.
  static KelRedrawObject* RedrawObjectOf(KelBaseUnknown* model);

 protected:
  void TearDown() override;

  RedrawTestTree& MakeTree();
  KitModelObject_var Model(const std::string& text);
  // The type of the model object's entry in the controller's update list; 0 when it has none.
  static int QueuedType(KelNavigController* controller, KelBaseUnknown* model);
  int CountOf(const std::string& line) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
  }

  RedrawJournal journal;
  std::unique_ptr<KelApplication> application = std::make_unique<KelApplication>();
  std::vector<std::unique_ptr<RedrawTestTree>> trees;
  std::vector<KitModelObject_var> models;
};

#endif
