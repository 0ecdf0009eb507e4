#include "KelBrowseNavigation.h"

KelTextViewOptions KelBrowseNavigation::ViewOptions() {
  KelTextViewOptions options;
  options.containerClass = "KelBrowseContainer";
  options.nodeClass = "KelBrowseNode";
  options.linkClass = "KelBrowseLink";
  return options;
}
