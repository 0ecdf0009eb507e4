/*
 * Prints each report to standard error, then passes it to the one listener the process holds, if
 * any. Printing comes first, so the text is out before listener code runs. Listener scopes swap
 * that shared listener in and out.
 */
#include "KelErrorReport.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Built on first use, so a report made during static initialization already finds it.
KelReportListener& Listener() {
  static KelReportListener listener;
  return listener;
}

// Neither %s nor std::string accepts a null pointer, so null becomes empty text.
const char* Safe(const char* text) { return text ? text : ""; }

void Deliver(KelReport::Kind kind, int severity, const char* source, int line, const char* tag, const char* text) {
  KelReportListener& listener = Listener();
  if (listener) listener(KelReport{kind, severity, Safe(source), line, Safe(tag), Safe(text)});
}

}  // namespace

KelReportListener KelSetReportListener(KelReportListener listener) {
  return std::exchange(Listener(), std::move(listener));
}

KelReportListenerScope::KelReportListenerScope(KelReportListener listener)
    : _previous(KelSetReportListener(std::move(listener))) {}

// Each scope puts back what it found, so nested scopes must close in reverse order of opening.
KelReportListenerScope::~KelReportListenerScope() { KelSetReportListener(std::move(_previous)); }

void KelFatalErrorSimple(const char* text, const char* source, int line) {
  std::fprintf(stderr, "Fatal error: %s\n  at %s, line %d\n", Safe(text), Safe(source), line);
  std::fflush(stderr);
  // Delivered before the abort, since nothing after it runs.
  Deliver(KelReport::Fatal, 0, source, line, nullptr, text);
  std::abort();
}

void KelSysCheckFailureSimple(const char* expression, const char* source, int line) {
  std::fprintf(stderr, "Check failed: %s\n  at %s, line %d\n", Safe(expression), Safe(source), line);
  Deliver(KelReport::CheckFailure, 0, source, line, nullptr, expression);
}

void KelSysLogAbend(const char* text, const char* source, int line) {
  std::fprintf(stderr, "Abnormal end: %s\n  at %s, line %d\n", Safe(text), Safe(source), line);
  Deliver(KelReport::Abend, 0, source, line, nullptr, text);
}

void KelErrorLog::Write(int severity, const char* source, int line, const char* tag, const char* text) {
  std::fprintf(stderr, "[%s] severity %d, %s line %d: %s\n", Safe(tag), severity, Safe(source), line, Safe(text));
  Deliver(KelReport::Log, severity, source, line, tag, text);
}
