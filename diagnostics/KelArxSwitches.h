// The library's load-time switches: environment variables read once, when the library is loaded.
// Integer switches convert like a decimal integer from the start of the value (optional blanks
// and sign, then digits; anything else gives 0) and take their default when the variable is unset.
#ifndef KelArxSwitches_H
#define KelArxSwitches_H

// The switches, each read from its variable once and kept for the life of the process. The
// numbers are read inline: node creation and element removal ask for them every time.
class KelArxSwitches {
 public:
  // "KelARXTracesLevel", default 0
  static int TracesLevel() { return Numbers().tracesLevel; }
  // "KelARXTracesInst", default 0
  static int TracesInst() { return Numbers().tracesInst; }
  // "KelTraceDir", null when unset
  static const char* TraceDir();
  // "KelARXRedrawLock", default 1
  static int RedrawLock() { return Numbers().redrawLock; }
  // "KelARXCreateNodeUpdateElem", default 1
  static int CreateNodeUpdateElem() { return Numbers().createNodeUpdateElem; }
  // "ARX_FORCE_INSTANCE_PATH_LOAD" defined
  static bool ForceInstancePathLoad() { return Numbers().forceInstancePathLoad; }
  // "ARX_TRACES", null when unset
  static const char* ArxTraces();

  // The integer conversion the switches use: leading blanks and sign, then digits.
  static int ToInteger(const char* text, int defaultValue);

  // The switches that are numbers, as read.
  struct NumberSwitches {
    int tracesLevel;
    int tracesInst;
    int redrawLock;
    int createNodeUpdateElem;
    bool forceInstancePathLoad;
  };

 private:
  // Set when the switches are read (at load, or at a first use before that).
  static const NumberSwitches* _numbers;
  static const NumberSwitches& ReadNumbers();
  static const NumberSwitches& Numbers() { return _numbers ? *_numbers : ReadNumbers(); }
};

#endif
