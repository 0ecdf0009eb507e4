// Error reports of the runtime: fatal errors (print and abort), check failures, abnormal-end
// reports and the error log (print and return). Every report also reaches an optional listener,
// so that tests can assert on what was reported.
//
//   KelReportListenerScope watch([&](const KelReport& r) { seen.push_back(r); });
//   KelSysCheckFailureSimple("table is a permutation", "view/KelTextViewNode", 120);
#ifndef KelErrorReport_H
#define KelErrorReport_H

#include <functional>
#include <string>

struct KelReport {
  // The kind of a report: fatal error, failed check, abnormal end, log entry.
  enum Kind { Fatal, CheckFailure, Abend, Log };
  Kind kind;
  int severity;        // error log severity; 0 for the other kinds
  std::string source;  // source location, such as "KelArxMain.m/src/KelNavigController"
  int line;
  std::string tag;   // error log tag; empty for the other kinds
  std::string text;  // expression or message
};

// A function that receives every report while its scope is open (tests use it to see reports).
using KelReportListener = std::function<void(const KelReport&)>;

// Installs a listener and gives back the one it replaces (empty when none).
KelReportListener KelSetReportListener(KelReportListener listener);

// Installs a listener for the scope's lifetime, then puts the previous one back.
class KelReportListenerScope {
 public:
  // Sends every report to `listener` until the scope closes; then the listener before listens again.
  explicit KelReportListenerScope(KelReportListener listener);
  ~KelReportListenerScope();
  KelReportListenerScope(const KelReportListenerScope&) = delete;
  KelReportListenerScope& operator=(const KelReportListenerScope&) = delete;

 private:
  KelReportListener _previous;
};

// A programming error: prints expression, source and line to standard error and aborts.
[[noreturn]] void KelFatalErrorSimple(const char* text, const char* source, int line);
// A failed check: prints it to standard error and returns.
void KelSysCheckFailureSimple(const char* expression, const char* source, int line);
// An abnormal end that the program survives: prints it to standard error and returns.
void KelSysLogAbend(const char* text, const char* source, int line);

// The error log: one entry per call, printed to standard error.
class KelErrorLog {
 public:
  // Writes one entry to the platform's error log: severity, source location and line, tag, text.
  static void Write(int severity, const char* source, int line, const char* tag, const char* text);
};

#endif
