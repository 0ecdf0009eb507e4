/*
 * Fills the view options with the browser's three class names and, on the first call only, binds
 * the engine's element extensions to them.
 */
#include "KelBrowseNavigation.h"

#include <mutex>

#include "KelArxElementExtensions.h"

KelTextViewOptions KelBrowseNavigation::ViewOptions() {
  KelTextViewOptions options;
  options.containerClass = "KelBrowseContainer";
  options.nodeClass = "KelBrowseNode";
  options.linkClass = "KelBrowseLink";
  static std::once_flag bound;
  std::call_once(bound, [&options] {
    KelArxBindElementExtensions(options.nodeClass.c_str(), options.linkClass.c_str(), options.containerClass.c_str());
  });
  return options;
}
