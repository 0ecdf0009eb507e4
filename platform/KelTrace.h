// KelTrace: a named trace written to the standard output ("STDOUT") or, for any other stream
// name, the standard error ("STDERR"). Each TraPut is flushed at once, so traces interleave
// correctly with other output even when the process dies.
#ifndef KelTrace_H
#define KelTrace_H

#include <cstdio>
#include <string>

class KelTrace {
 public:
  // `comment`, `mode` and `size` describe the trace for its callers; output does not depend on them.
  KelTrace(const char* name, const char* comment, int mode, const char* streamName, int size);
  KelTrace(const KelTrace&) = delete;
  KelTrace& operator=(const KelTrace&) = delete;

  // Writes the text unchanged (no newline added); null writes nothing.
  void TraPut(const char* text);
  const char* GetName() const { return _name.c_str(); }
  const char* GetStreamName() const { return _streamName.c_str(); }

 private:
  std::string _name;
  std::string _streamName;
  std::FILE* _stream;
};

#endif
