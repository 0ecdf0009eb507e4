/*
 * Keeps one C stdio handle that Open sets, the << operators write through and Close clears; a null
 * handle means closed.
 */
#include "KelTextStream.h"

#include <cstdint>

KelTextStream::~KelTextStream() { Close(); }

int KelTextStream::Open(const KelUnicodeString& fileName, int append) {
  Close();
  // The flag set here makes Close flush stdout, which the rest of the process shares, instead of
  // closing it.
  if (fileName == ">stdout") {
    _file = stdout;
    _isStandardOutput = true;
    return 0;
  }
  _file = std::fopen(fileName.ConvertToChar(), append ? "a" : "w");
  return _file ? 0 : 1;
}

int KelTextStream::Close() {
  if (!_file) return 1;
  std::FILE* const file = _file;
  // Cleared before the flush or fclose, so even a failure leaves the stream closed and a second
  // Close returns 1.
  _file = nullptr;
  if (_isStandardOutput) {
    _isStandardOutput = false;
    return std::fflush(file) == 0 ? 0 : 1;
  }
  return std::fclose(file) == 0 ? 0 : 1;
}

KelTextStream& KelTextStream::operator<<(const char* text) {
  if (_file && text) std::fputs(text, _file);
  return *this;
}

KelTextStream& KelTextStream::operator<<(const KelUnicodeString& text) {
  // Written by length, so zero bytes inside the text are kept; fputs would stop at the first.
  if (_file) std::fwrite(text.Str().data(), 1, text.Str().size(), _file);
  return *this;
}

KelTextStream& KelTextStream::operator<<(int value) {
  if (_file) std::fprintf(_file, "%d", value);
  return *this;
}

KelTextStream& KelTextStream::operator<<(unsigned int value) {
  if (_file) std::fprintf(_file, "%u", value);
  return *this;
}

KelTextStream& KelTextStream::operator<<(const void* address) {
  if (_file) std::fprintf(_file, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
  return *this;
}
