// KelBrowseDocumentWatch: a JSON document shown by arborix-browse, read again when its file
// changes. Editors save by writing a new file and renaming it over the old one, so the file is
// known by its device, inode, size and modification time, checked with one stat at most every
// kInterval: any of them changing means the file is read again.
//
//   KelBrowseDocumentWatch watch("config.json");
//   std::string problem = watch.Open();          // the first read; empty when it is valid
//   switch (watch.Check(now, problem)) { ... }   // in the session's loop
#ifndef KelBrowseDocumentWatch_H
#define KelBrowseDocumentWatch_H

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "KelBrowseJsonDocument.h"

class KelBrowseDocumentWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{200};
  enum Outcome { Unchanged, Reloaded, Invalid };

  explicit KelBrowseDocumentWatch(std::string path);
  // Reads the document; empty when it is valid, else the parser's message.
  std::string Open();
  // When the file changed since it was last read: reads it again, Reloaded when it is valid
  // (Document() is the new one), Invalid with the message in `problem` (the last good document
  // stays). Unchanged when it did not change or was checked less than kInterval ago.
  Outcome Check(Clock::time_point now, std::string& problem);
  // The next Check reads the file again, changed or not (F5).
  void ReadSoon();
  // How long the session may wait before the next Check, in milliseconds.
  int TimeoutMs(Clock::time_point now) const;
  const KelBrowseJsonDocument& Document() const { return _document; }

 private:
  // What tells that the file changed; all zero when it cannot be read.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds
    bool operator!=(const Stamp& other) const;
  };
  Stamp StampNow() const;

  KelBrowseJsonDocument _document;
  Stamp _read;
  Clock::time_point _nextCheck;
};

#endif
