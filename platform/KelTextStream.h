// KelTextStream: a buffered text output to a file or, for the name ">stdout", to the standard
// output. Writing to a closed stream does nothing.
//
//   KelTextStream out;
//   if (out.Open("trace.txt", 1) == 0) out << "count " << 3 << "\n";
//   out.Close();
#ifndef KelTextStream_H
#define KelTextStream_H

#include <cstdio>

#include "KelUnicodeString.h"

class KelTextStream {
 public:
  KelTextStream() = default;
  // Flushes what the stream holds and closes its file.
  ~KelTextStream();
  KelTextStream(const KelTextStream&) = delete;
  KelTextStream& operator=(const KelTextStream&) = delete;

  // `append` 0 creates or empties the file, 1 appends to it. An open stream is closed first.
  // 0 on success, nonzero when the file cannot be opened.
  int Open(const KelUnicodeString& fileName, int append);
  // Flushes; closes the file, but never the standard output. 0 on success, nonzero when the
  // written text could not be stored or the stream was not open.
  int Close();
  int IsOpen() const { return _file ? 1 : 0; }

  KelTextStream& operator<<(const char* text);  // null writes nothing
  // Writes the text or number.
  KelTextStream& operator<<(const KelUnicodeString& text);
  KelTextStream& operator<<(int value);
  KelTextStream& operator<<(unsigned int value);
  KelTextStream& operator<<(const void* address);  // "0x1f00"; null is "0x0"

 private:
  std::FILE* _file = nullptr;
  bool _isStandardOutput = false;
};

#endif
