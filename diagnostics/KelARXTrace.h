// KelARXTrace: the process-wide trace object, alive from the first controller's construction to
// the last one's destruction. Three channels lead into it: error, output and flow. Writers ask for
// their channel and write only when they get the object back:
//
//   if (KelARXTrace* trace = KelARXTrace::GetARXTraceOutAct())
//     trace->PrintController(controller, "KelNavigController::PutInUpdateList :", "\n");
//
// "KelARXTracesLevel": 1 error channel on the standard error, 2 output channel on the standard
// output, 3 error channel and 4 output channel into "FICARXERR.txt" / "FICARXOUT.txt" in the
// folder "KelTraceDir". "KelARXTracesInst" non-zero turns the flow channel on.
#ifndef KelARXTrace_H
#define KelARXTrace_H

#include <fstream>
#include <string>

#include "KelArxSwitches.h"
#include "KelTrace.h"
#include "KelTypes.h"

class KelArxNodeRefresh;
class KelNavigController;
class KelNavigInstance;

class KelARXTrace {
 public:
  // A trace object with its channels read from the environment (KelARXTracesLevel, KelARXTracesInst).
  KelARXTrace();
  // Not copyable: the object owns its file and platform trace, and two owners would free them twice.
  KelARXTrace(const KelARXTrace&) = delete;
  KelARXTrace& operator=(const KelARXTrace&) = delete;
  virtual ~KelARXTrace();

  // INIT makes the process's trace object, or counts one more user of it; DELETE counts one less and
  // deletes it after the last; the object when its error, output or flow channel is on, else null.
  static void KelARXTrace_INIT();
  static void KelARXTrace_DELETE();
  static KelARXTrace* GetARXTraceErrAct();
  // Asked several times per node made: inline, one load when no trace exists.
  static KelARXTrace* GetARXTraceOutAct() { return _TheTrace && _TheTrace->_outActive ? _TheTrace : nullptr; }
  // Inline: every element removal asks, and the trace is usually off.
  static KelARXTrace* GetARXTraceFlwAct() {
    return _TheTrace && KelArxSwitches::TracesInst() != 0 ? _TheTrace : nullptr;
  }

  // Counts the users of the trace object; whether its error and output channels are on.
  int AddRefTrace();
  int ReleaseTrace();
  int IsErrActive() const { return _errActive; }
  int IsOutActive() const { return _outActive; }

  // printf-style; a text longer than the format buffer is written whole.
  void Print(const char* format, ...);
  // head, " CTRL(c<number>)", tail.
  void PrintController(KelNavigController* controller, const char* head, const char* tail);
  // head, " INST(i<number>)=" and the information strings (each followed by a blank, or "No-Text"), tail.
  void PrintInst(KelNavigInstance* instance, GUID* navigateIID, const char* head, const char* tail);
  // head, then, when the node has an instance and a controller, " NODE " and the instance line
  // read through the controller's navigate interface; then tail. Nothing for a null node.
  void PrintNode(KelArxNodeRefresh* node, const char* head, const char* tail);
  // The node part of that line, taken ahead (for a node about to leave its view, whose instance
  // may not outlive the removal); empty when the node has no instance or controller.
  std::string NodeText(KelArxNodeRefresh* node);
  void PrintNodeText(const char* head, const std::string& nodeText, const char* tail);

 private:
  void PrintCString(const char* text);
  // " INST(i<number>)=" and the information strings, each followed by a blank ("No-Text" for none);
  // empty when the instance gives no list.
  static std::string InstanceText(KelNavigInstance* instance, const GUID* navigateIID);

  unsigned int _errActive : 1;
  unsigned int _outActive : 1;
  std::ofstream* _file;
  int _refCount;
  KelTrace* _trace;

  static KelARXTrace* _TheTrace;  // NOLINT(bugprone-reserved-identifier): a documented name
};

#endif
