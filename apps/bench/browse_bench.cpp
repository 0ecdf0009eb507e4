// The browser's own figures on a large folder: opening it (read, sort, nodes made by the engine),
// collapsing and opening it again, bringing it in step after one file appeared, opening
// everything below it ('*', in slices), and printing it whole (--print); once with files, once
// with empty sub-folders. Then a JSON document of about 100 MB (an object holding an array of
// small objects): reading it, the first screen, opening the array and one of its ranges, and
// reading it again after one value changed. A plain program: arborix-browse-bench [ENTRIES]
// (default 100000); it makes and removes its folders and its document.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "KelBrowseJsonDocument.h"
#include "KelBrowsePrinter.h"
#include "KelBrowseTree.h"
#include "KelTextViewGraphNode.h"

namespace {

double Milliseconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <class Work>
void Measure(const char* what, Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  std::printf("%-34s %9.1f ms\n", what, Milliseconds(start));
}

// Times the tree's steps on a new folder of `entries` files, or of as many empty sub-folders.
void MeasureFolder(long entries, bool folders) {
  char pattern[] = "/tmp/arborix-browse-bench-XXXXXX";
  if (!mkdtemp(pattern)) return;
  const std::string folder = pattern;
  for (long i = 0; i < entries; ++i) {
    const std::string name = folder + "/entry" + std::to_string(i);
    if (folders)
      mkdir(name.c_str(), 0755);
    else
      close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
  }
  std::printf("a folder of %ld %s\n", entries, folders ? "sub-folders" : "files");
  {
    KelBrowseEntry_var root = KelBrowseEntry::NewRoot(folder, false);
    std::unique_ptr<KelBrowseTree> tree;
    Measure("open (read, sort, expand)", [&] { tree = std::make_unique<KelBrowseTree>(root); });
    Measure("collapse", [&] { tree->Toggle(tree->Rows().front().node); });
    Measure("expand again", [&] { tree->Toggle(tree->Rows().front().node); });
    close(open((folder + "/new").c_str(), O_CREAT | O_WRONLY, 0644));
    Measure("one file more: read and refresh", [&] { tree->Refresh({root.get()}); });
    Measure("everything below ('*', 30 ms slices)", [&] {
      std::deque<KelBaseUnknown_var> queue(1, KelBaseUnknown_var(tree->RootNode()->GetImpl(0)));
      while (!queue.empty()) tree->ExpandFrom(queue, std::chrono::steady_clock::now() + std::chrono::milliseconds(30));
    });
    Measure("close the tree", [&] { tree.reset(); });
  }
  std::ofstream sink("/dev/null");
  Measure("print it whole (--print)", [&] {
    KelBrowseTree tree(KelBrowseEntry::NewRoot(folder, false));
    KelBrowsePrinter(sink, true).Stream(tree, -1);
  });
  std::filesystem::remove_all(folder);
}

// The document: {"meta": ..., "items": [{"id": 0, ...}, ...]} of at least `bytes` bytes; `last`
// is the "name" of the last item, changed for the reading again.
void WriteDocument(const std::string& path, long bytes, const std::string& last, long& items) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << R"({"meta": {"version": 1}, "items": [)";
  std::string item;
  long written = 0;
  for (items = 0; written < bytes; ++items) {
    item = items == 0 ? "" : ",";
    item += R"({"id": )" + std::to_string(items) + R"(, "name": "item )" + std::to_string(items) +
            R"(", "tags": ["a", "b", "c"], "price": )" + std::to_string(items * 0.25) + R"(, "ok": )" +
            (items % 2 == 0 ? "true" : "false") + R"(, "nested": {"x": )" + std::to_string(items) + "}}";
    written += static_cast<long>(item.size());
    out << item;
  }
  out << R"(], "last": ")" << last << R"("})";
}

void MeasureDocument(long megabytes) {
  char pattern[] = "/tmp/arborix-browse-bench-XXXXXX";
  if (!mkdtemp(pattern)) return;
  const std::string path = std::string(pattern) + "/doc.json";
  long items = 0;
  WriteDocument(path, megabytes * 1000 * 1000, "before", items);
  std::printf("a JSON document of %ld MB, %ld items\n", megabytes, items);
  KelBrowseJsonDocument document(path);
  Measure("read and parse", [&] { document.Load(); });
  const KelBrowseEntry_var root = KelBrowseEntry::NewDocumentRoot(path, document.Root());
  std::unique_ptr<KelBrowseTree> tree;
  Measure("first screen (the root open)", [&] { tree = std::make_unique<KelBrowseTree>(root); });
  Measure("open the array (its ranges)", [&] { tree->Toggle(tree->Find("items")); });
  Measure("open its last range", [&] { tree->Toggle(tree->Rows()[tree->Rows().size() - 2].node); });
  WriteDocument(path, megabytes * 1000 * 1000, "after", items);
  Measure("one value changed: read and refresh", [&] {
    document.Load();
    root->ShowDocument(document.Root());
    tree->Refresh(tree->ExpandedDirectories());
  });
  Measure("close the tree", [&] { tree.reset(); });
  std::filesystem::remove_all(pattern);
}

}  // namespace

int main(int argc, char** argv) {
  const long entries = argc > 1 ? std::atol(argv[1]) : 100000;
  if (entries < 1) {
    std::fprintf(stderr, "usage: arborix-browse-bench [ENTRIES >= 1]\n");
    return 2;
  }
  MeasureFolder(entries, false);
  MeasureFolder(entries, true);
  MeasureDocument(100);
  return 0;
}
