// KelTextViewRender: draws a text view's visible tree; see KelTextView::Render for the format.
#ifndef KelTextViewRender_H
#define KelTextViewRender_H

#include <string>

class KelTextViewGraphContainer;
class KelTextViewGraphNode;

class KelTextViewRender {
 public:
  static std::string Draw(const KelTextViewGraphContainer& container);

 private:
  static void Line(std::string& out, KelTextViewGraphNode* node, std::size_t level, bool cycle);
};

#endif
