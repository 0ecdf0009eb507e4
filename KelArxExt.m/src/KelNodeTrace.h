// KelNodeTrace: the opening and closing output-channel lines of a node operation, written only
// while the output channel is on:
//
//   KelNodeTrace trace(this, "KelNodeExtension::Update{", "KelNodeExtension::Update}", "\n");
//   ...                 // the closing line is written when the scope ends, unless Cancel() was called
#ifndef KelNodeTrace_H
#define KelNodeTrace_H

#include "KelARXTrace.h"
#include "KelArxNodeRefresh.h"

class KelNodeTrace {
 public:
  KelNodeTrace(KelArxNodeRefresh* node, const char* openingHead, const char* closingHead, const char* tail)
      : _node(node), _closingHead(closingHead), _tail(tail) {
    if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct()) out->PrintNode(_node, openingHead, _tail);
  }
  ~KelNodeTrace() {
    if (!_node) return;
    try {
      if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct()) out->PrintNode(_node, _closingHead, _tail);
    } catch (...) {
      // A trace line never turns an operation, or the unwinding of its error, into a failure.
    }
  }
  KelNodeTrace(const KelNodeTrace&) = delete;
  KelNodeTrace& operator=(const KelNodeTrace&) = delete;

  // The operation ends without its closing line.
  void Cancel() { _node = nullptr; }

 private:
  KelArxNodeRefresh* _node;
  const char* _closingHead;
  const char* _tail;
};

#endif
