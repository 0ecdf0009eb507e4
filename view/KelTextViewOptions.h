// KelTextViewOptions: how a KelTextView is set up. The class names are those the view's main
// objects stand for; the application binds its own extensions to the same names.
#ifndef KelTextViewOptions_H
#define KelTextViewOptions_H

#include <string>

struct KelTextViewOptions {
  std::string containerClass = "KelTextViewContainer";
  std::string nodeClass = "KelTextViewNode";
  std::string linkClass = "KelTextViewLink";
  // What the container answers to AcceptsSeveralFathers(); when off, a second father link is refused.
  bool acceptsSeveralFathers = false;
  // Whether the view's nodes answer KelIGraphNodeInit.
  bool nodesAnswerInit = false;
  // Whether the calls the library makes are written to the journal.
  bool journal = false;
};

#endif
