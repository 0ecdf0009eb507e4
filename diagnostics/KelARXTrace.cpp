/*
 * Keeps one counted trace object for the process and sends its text to a single destination,
 * either a file it owns or a platform trace. The constructor reads the switches once to choose
 * that destination, and the INIT and DELETE calls must pair up for the object to go away. Print
 * formats the text and PrintCString alone writes it; the controller, instance and node printers
 * build their lines on these two.
 */
#include "KelARXTrace.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KelArxNodeRefresh.h"
#include "KelArxSwitches.h"
#include "KelEnvironment.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelUnicodeString.h"

KelARXTrace* KelARXTrace::_TheTrace = nullptr;

namespace {

constexpr int kFormatBufferSize = 1024;
char formatBuffer[kFormatBufferSize];

}  // namespace

KelARXTrace::KelARXTrace() : _errActive(0), _outActive(0), _file(nullptr), _refCount(0), _trace(nullptr) {
  const int level = KelArxSwitches::TracesLevel();
  // Level 0 with the flow switch on continues past here: it matches no case, sets neither channel
  // bit and gets a platform trace named STDERR.
  if (level == 0 && KelArxSwitches::TracesInst() == 0) return;
  const char* name = "STDERR";
  switch (level) {
    case 1:
      _errActive = 1;
      break;
    case 2:
      _outActive = 1;
      name = "STDOUT";
      break;
    case 3:
      _errActive = 1;
      name = "FICARXERR.txt";
      break;
    case 4:
      _outActive = 1;
      name = "FICARXOUT.txt";
      break;
    default:
      break;
  }
  if (level == 3 || level == 4) {
    // Without a folder the channel bit stays set but no destination exists, so the printing
    // methods return early.
    if (const char* folder = KelArxSwitches::TraceDir()) {
      const KelUnicodeString path = KelMakePath(folder, name);
      _file = new std::ofstream(path.ConvertToChar(), std::ios::out | std::ios::trunc);
    }
    // Leaving here keeps the file and the platform trace exclusive; at most one is ever set.
    return;
  }
  _trace = new KelTrace("ARXTraces", "Traces  for Arborix FrameWork", 1, name, kFormatBufferSize);
}

KelARXTrace::~KelARXTrace() {
  delete _trace;
  _trace = nullptr;
  _errActive = 0;
  _outActive = 0;
  if (_file) {
    _file->close();
    delete _file;
    _file = nullptr;
  }
}

void KelARXTrace::KelARXTrace_INIT() {
  // The count holds the users beyond the first: one INIT leaves it at 0, a second makes it 1.
  // DELETE therefore destroys the object when it finds 0, and otherwise counts down.
  if (_TheTrace)
    _TheTrace->AddRefTrace();
  else
    _TheTrace = new KelARXTrace();
}

void KelARXTrace::KelARXTrace_DELETE() {
  if (!_TheTrace) return;
  if (_TheTrace->_refCount == 0) {
    delete _TheTrace;
    _TheTrace = nullptr;
  } else {
    _TheTrace->ReleaseTrace();
  }
}

KelARXTrace* KelARXTrace::GetARXTraceErrAct() { return _TheTrace && _TheTrace->_errActive ? _TheTrace : nullptr; }

// Returns the count as it was before the change, as ReleaseTrace does.
int KelARXTrace::AddRefTrace() { return _refCount++; }

int KelARXTrace::ReleaseTrace() { return _refCount--; }

void KelARXTrace::Print(const char* format, ...) {
  // A channel without destination (levels 3 and 4 without folder) formats nothing.
  if (!format || (!_file && !_trace)) return;
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // The first vsnprintf uses up its argument list, so the copy for a second pass must be taken
  // before it. Each return path below has to end that copy.
  va_copy(again, arguments);
  formatBuffer[0] = 0;
  const int length = std::vsnprintf(formatBuffer, sizeof formatBuffer, format, arguments);
  va_end(arguments);
  if (length < 0) {
    va_end(again);
    return;
  }
  // The length leaves out the terminating zero: 1023 characters just fit, while 1024 would lose
  // the last one and take the second pass.
  if (length < kFormatBufferSize) {
    va_end(again);
    PrintCString(KelUnicodeString(formatBuffer).ConvertToChar());
    return;
  }
  // Too long for the buffer: formatted again at its full size rather than cut.
  std::vector<char> whole(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(whole.data(), whole.size(), format, again);
  va_end(again);
  PrintCString(KelUnicodeString(whole.data()).ConvertToChar());
}

void KelARXTrace::PrintCString(const char* text) {
  if (!text) return;
  if (_file) {
    *_file << text;
    // Flushed after each text, so the lines written so far reach the file even if the process ends
    // abruptly.
    _file->flush();
  } else if (_trace) {
    _trace->TraPut(text);
  }
}

void KelARXTrace::PrintController(KelNavigController* controller, const char* head, const char* tail) {
  if (!controller || (!_file && !_trace)) return;
  // Passed as an argument and not as the format, so a percent sign in the caller's text prints as
  // it is.
  if (head) Print("%s", head);
  Print(" CTRL(c%d)", static_cast<int>(controller->GetId()));
  if (tail) Print("%s", tail);
}

std::string KelARXTrace::InstanceText(KelNavigInstance* instance, const GUID* navigateIID) {
  std::string text;
  // The returned list belongs to this method and is freed on every path.
  const std::unique_ptr<KelListValKelUnicodeString> information(instance->GetInformation(navigateIID));
  if (!information) return text;
  text = " INST(i" + std::to_string(instance->GetId()) + ")=";
  if (information->Size() == 0) text += "No-Text";
  // List positions start at 1. Instance 7 with the strings A and B gives " INST(i7)=A B ",
  // trailing blank included.
  for (int position = 1; position <= information->Size(); ++position)
    text.append((*information)[position].ConvertToChar()).push_back(' ');
  return text;
}

void KelARXTrace::PrintInst(KelNavigInstance* instance, GUID* navigateIID, const char* head, const char* tail) {
  if (!instance || (!_file && !_trace)) return;
  if (head) Print("%s", head);
  PrintCString(InstanceText(instance, navigateIID).c_str());
  if (tail) Print("%s", tail);
}

std::string KelARXTrace::NodeText(KelArxNodeRefresh* node) {
  if (!node || (!_file && !_trace)) return std::string();
  KelNavigInstance* instance = node->GetAssociatedInstance();
  KelNavigController* controller = instance ? node->GetController() : nullptr;
  if (!instance || !controller) return std::string();
  // If the instance gives no list, " NODE " is left standing alone.
  return " NODE " + InstanceText(instance, controller->GetNavigateIID());
}

void KelARXTrace::PrintNode(KelArxNodeRefresh* node, const char* head, const char* tail) {
  if (!node || (!_file && !_trace)) return;
  // A node without instance or controller still gets its head and tail written, with nothing
  // between them.
  PrintNodeText(head, NodeText(node), tail);
}

void KelARXTrace::PrintNodeText(const char* head, const std::string& nodeText, const char* tail) {
  if (!_file && !_trace) return;
  if (head) Print("%s", head);
  PrintCString(nodeText.c_str());
  if (tail) Print("%s", tail);
}
