// The ARX_TRACES debug stream: one process-wide text file, switched on by "ARX_TRACES" (a folder,
// or "console"/"stdout" for the standard output). The file is chosen at the first output
// ("<time>_ARX.txt"), created empty, and appended to by every later output; it is open only while
// a hold is alive, so nested outputs share one opening.
//
//   if (KelArxTracesStream::IsActive()) KelArxTracesLine() << "Added : " << key << "(ref) ";
//   { KelArxTracesHold hold;  ... several lines under one opening ... }
#ifndef KelArxTracesStream_H
#define KelArxTracesStream_H

#include "KelHashTable.h"
#include "KelTextStream.h"
#include "KelUnicodeString.h"

class KelNavigController;
class KelNavigInstance;
class KelNavigPathMemory;

class KelArxTracesStream {
 public:
  // Whether ARX_TRACES switched the stream on; writers compute nothing for it otherwise.
  static bool IsActive();
  // Path table record: heading and address line only when no other output is in progress, then
  // "<index> : <path>" per item.
  static void PrintHashTable(KelHashTable* table, const char* heading, bool closingLine);
  // The same record, with the same lines, for the controller's plain table of expanded paths.
  static void PrintPathTable(const KelNavigPathMemory* table, const char* heading, bool closingLine);
  // Controller record: address, fast-lookup counter, and both collections of the expanded-node registry.
  static void PrintControllerState(KelNavigController* controller, const char* heading, bool closingLine);
  // Instance record: address, cached path (not recomputed), model-object implementation.
  static void PrintInstanceState(KelNavigInstance* instance, const char* heading, bool closingLine);

 private:
  friend class KelArxTracesHold;
  friend class KelArxTracesLine;
  static void Acquire();
  static void Release();
  static KelTextStream& Stream();
  static int HoldDepth();
  template <class Table>
  static void PrintPaths(const Table* table, const char* heading, bool closingLine);
};

// Holds the stream open for its lifetime.
class KelArxTracesHold {
 public:
  // Opens the stream (or keeps it open) until the hold goes.
  KelArxTracesHold();
  ~KelArxTracesHold();
  KelArxTracesHold(const KelArxTracesHold&) = delete;
  KelArxTracesHold& operator=(const KelArxTracesHold&) = delete;
};

// One line of the stream: each fragment is written as it comes; destruction ends the line.
class KelArxTracesLine {
 public:
  KelArxTracesLine() = default;
  // Ends the line.
  ~KelArxTracesLine();
  KelArxTracesLine(const KelArxTracesLine&) = delete;
  KelArxTracesLine& operator=(const KelArxTracesLine&) = delete;
  // Writes the fragment: a text, an address, a string, a number.
  KelArxTracesLine& operator<<(const char* text);
  KelArxTracesLine& operator<<(const void* pointer);
  KelArxTracesLine& operator<<(const KelUnicodeString& text);
  KelArxTracesLine& operator<<(int value);
  KelArxTracesLine& operator<<(unsigned int value);
};

#endif
