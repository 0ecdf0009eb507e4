// Helpers of the diagnostics tests. Every switch is read when the library is loaded, so each
// configuration runs in its own process (CTest entries in tests/CMakeLists.txt); a suite asserts
// the configuration it needs.
#ifndef DiagnosticsSupport_H
#define DiagnosticsSupport_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KelARXTrace.h"
#include "KelHashTable.h"
#include "KelINavigContainer.h"
#include "KelNavigController.h"

namespace diag {

// The switches the engine reads at load.
inline const char* const kSwitchNames[] = {
    "KelARXTracesLevel", "KelARXTracesInst",           "KelTraceDir",
    "KelARXRedrawLock",  "KelARXCreateNodeUpdateElem", "ARX_FORCE_INSTANCE_PATH_LOAD",
    "ARX_TRACES"};

inline std::string StdoutOf(const std::function<void()>& action) {
  ::testing::internal::CaptureStdout();
  action();
  return ::testing::internal::GetCapturedStdout();
}

inline void ExpectNoChannel() {
  EXPECT_EQ(KelARXTrace::GetARXTraceErrAct(), nullptr);
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), nullptr);
  EXPECT_EQ(KelARXTrace::GetARXTraceFlwAct(), nullptr);
}

inline unsigned int HashPath(void* item) { return static_cast<KelUnicodeString*>(item)->ComputeHashKey(); }
inline int ComparePaths(void* a, void* b) {
  return *static_cast<KelUnicodeString*>(a) == *static_cast<KelUnicodeString*>(b) ? 0 : 1;
}

// A path table of the strings given, which must outlive it.
struct PathTable {
  explicit PathTable(std::vector<KelUnicodeString>& paths) : table(4, &HashPath, &ComparePaths) {
    for (KelUnicodeString& path : paths) table.Insert(&path);
  }
  // "<index> : <path>\n" per item, in the table's order.
  std::string ItemLines() const {
    std::string lines;
    int index = 0;
    for (void* item = table.Next(nullptr); item; item = table.Next(item))
      lines += std::to_string(index++) + " : " + static_cast<KelUnicodeString*>(item)->Str() + "\n";
    return lines;
  }
  KelHashTable table;
};

inline bool IsUnset(const char* name) { return std::getenv(name) == nullptr; }

inline bool AllTraceSwitchesUnset() {
  return IsUnset("KelARXTracesLevel") && IsUnset("KelARXTracesInst") && IsUnset("KelTraceDir");
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The folder named by a switch, when it lies inside the scratch folder that the CTest entries
// give (ARBORIX_DIAG_SCRATCH); empty otherwise, so that a test never removes a folder it does not own.
inline std::filesystem::path OwnedFolder(const char* value) {
  const char* scratch = std::getenv("ARBORIX_DIAG_SCRATCH");
  if (!value || !*value || !scratch || !*scratch) return {};
  const std::filesystem::path folder = std::filesystem::absolute(value).lexically_normal();
  const std::filesystem::path relative =
      folder.lexically_relative(std::filesystem::absolute(scratch).lexically_normal());
  if (relative.empty() || relative == "." || *relative.begin() == "..") return {};
  return folder;
}

// A fixture whose test writes into the folder a switch names: the folder is emptied before the
// test and removed after it, and only when it lies inside the scratch folder.
class FolderFixture : public ::testing::Test {
 protected:
  // False, and nothing touched, when the folder is not the scratch folder's.
  bool UseFolder(const char* value) {
    _folder = OwnedFolder(value);
    if (_folder.empty()) return false;
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    return true;
  }
  void TearDown() override {
    if (!_folder.empty()) std::filesystem::remove_all(_folder);
  }
  std::filesystem::path _folder;
};

// An address as the platform's text stream writes it.
inline std::string Address(const void* pointer) {
  char text[2 + 16 + 1];
  std::snprintf(text, sizeof text, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  return text;
}

inline std::string ControllerTag(const KelNavigController* controller) {
  return " CTRL(c" + std::to_string(controller->GetId()) + ")";
}

// A controller without container nor parent command: enough for the traces it writes.
inline KelNavigController* NewController() { return new KelNavigController(KelINavigContainer_var(), nullptr); }

}  // namespace diag

#endif
