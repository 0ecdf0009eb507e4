// The library's load-time switches: environment variables read once, when the library is loaded.
// Integer switches convert like a decimal integer from the start of the value (optional blanks
// and sign, then digits; anything else gives 0) and take their default when the variable is unset.
#ifndef KelArxSwitches_H
#define KelArxSwitches_H

// The switches, each read from its variable once and kept for the life of the process.
class KelArxSwitches {
 public:
  static int TracesLevel();             // "KelARXTracesLevel", default 0
  static int TracesInst();              // "KelARXTracesInst", default 0
  static const char* TraceDir();        // "KelTraceDir", null when unset
  static int RedrawLock();              // "KelARXRedrawLock", default 1
  static int CreateNodeUpdateElem();    // "KelARXCreateNodeUpdateElem", default 1
  static bool ForceInstancePathLoad();  // "ARX_FORCE_INSTANCE_PATH_LOAD" defined
  static const char* ArxTraces();       // "ARX_TRACES", null when unset

  // The integer conversion the switches use: leading blanks and sign, then digits.
  static int ToInteger(const char* text, int defaultValue);
};

#endif
