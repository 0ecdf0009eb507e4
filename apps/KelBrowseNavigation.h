// KelBrowseNavigation: the view classes of the browser's tree, with the engine's navigation
// extensions bound to them.
#ifndef KelBrowseNavigation_H
#define KelBrowseNavigation_H

#include "KelTextViewOptions.h"

class KelBrowseNavigation {
 public:
  // The options of the browser's view; binds the extensions on first use.
  static KelTextViewOptions ViewOptions();
};

#endif
