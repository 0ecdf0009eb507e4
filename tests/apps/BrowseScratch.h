// BrowseScratch: a scratch folder for one test, under /tmp, removed with everything in it when
// the test ends (unreadable folders included). Paths given are relative to it.
//
//   BrowseScratch scratch;
//   scratch.Folder("src/lib");
//   scratch.File("src/main.c");
//   scratch.Link("src/self", ".");
#ifndef BrowseScratch_H
#define BrowseScratch_H

#include <string>

class BrowseScratch {
 public:
  BrowseScratch();
  ~BrowseScratch();
  BrowseScratch(const BrowseScratch&) = delete;
  BrowseScratch& operator=(const BrowseScratch&) = delete;

  const std::string& Root() const { return _root; }
  std::string Path(const std::string& relative) const { return _root + "/" + relative; }
  void Folder(const std::string& relative, int mode = 0755) const;
  void File(const std::string& relative, const std::string& content = "") const;
  void Link(const std::string& relative, const std::string& target) const;
  void Remove(const std::string& relative) const;

 private:
  std::string _root;
};

#endif
