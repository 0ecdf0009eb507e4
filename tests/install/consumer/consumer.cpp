// Uses the installed headers and libraries: a view, and a controller over nothing.
#include <cstdio>

#include "KelNavigController.h"
#include "KelTextView.h"

int main() {
  KelTextView view;
  const unsigned int id = KelMake<KelNavigController>(KelINavigContainer_var(), nullptr)->GetId();
  std::printf("controller %u over a view of %d nodes\n", id, view.NodeCount());
  return id == 1 ? 0 : 1;
}
