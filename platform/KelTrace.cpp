/*
 * Chooses stdout or stderr once, at construction; _stream is initialised from _streamName, which
 * must therefore stay declared before it.
 */
#include "KelTrace.h"

#include <cstring>

KelTrace::KelTrace(const char* name, const char*, int, const char* streamName, int)
    : _name(name ? name : ""),
      _streamName(streamName ? streamName : "STDERR"),
      _stream(_streamName == "STDOUT" ? stdout : stderr) {}

void KelTrace::TraPut(const char* text) {
  if (!text) return;
  std::fwrite(text, 1, std::strlen(text), _stream);
  std::fflush(_stream);
}
