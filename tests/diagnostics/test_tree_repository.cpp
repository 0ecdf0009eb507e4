// The "Tree" settings repository and its one-time carry-over from "FrameGeneral". The repositories
// are the process's own, stored in the settings folder the test entry gives (ARBORIX_SETTINGS_DIR);
// this is the only test that uses these two names, and it empties both before each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "KelSettingRepository.h"
#include "KelTreeRepository.h"

namespace {

struct Setting {
  const char* key;
  int number;
  const char* text;  // null for a number setting
};

struct CarryOverCase {
  const char* name;
  std::vector<Setting> treeBefore;
  std::vector<Setting> frameBefore;
  std::vector<Setting> treeAfter;
  std::vector<const char*> absentAfter;
};

const std::vector<Setting> kDefaults = {{"OldSettings", 0, nullptr},     {"StructState", 1, nullptr},
                                        {"Orientation", 0, "V"},         {"LeavesSize", 8, nullptr},
                                        {"LeavesDependant", 1, nullptr}, {"ShowNoShow", 1, nullptr}};
const std::vector<Setting> kOldValues = {{"StructState", 0, nullptr},
                                         {"Orientation", 0, "H"},
                                         {"LeavesSize", 12, nullptr},
                                         {"LeavesDependant", 0, nullptr},
                                         {"ShowNoShow", 0, nullptr}};

void Write(KelSettingRepository* repository, const Setting& setting) {
  if (setting.text) {
    KelString text(setting.text);
    ASSERT_EQ(repository->WriteSetting(setting.key, &text), 0);
  } else {
    int number[1] = {setting.number};
    ASSERT_EQ(repository->WriteSetting(setting.key, number, 1), 0);
  }
}

void ExpectHolds(KelSettingRepository* repository, const Setting& setting) {
  SCOPED_TRACE(setting.key);
  if (setting.text) {
    KelString text;
    EXPECT_EQ(repository->ReadSetting(setting.key, &text), 1);
    EXPECT_STREQ(text.CastToCharPtr(), setting.text);
  } else {
    int number[1] = {-12345};
    EXPECT_EQ(repository->ReadSetting(setting.key, number, 1), 1);
    EXPECT_EQ(number[0], setting.number);
  }
}

// Empties a repository: its file goes and it reads the (missing) file again.
void Empty(KelSettingRepository* repository) {
  std::remove(repository->GetFilePath().ConvertToChar());
  ASSERT_EQ(repository->Reload(), 0);
}

std::vector<Setting> With(std::vector<Setting> settings, const std::vector<Setting>& more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

TEST(TreeRepository, CarriesTheOldSettingsOverOnceWithADefaultForEachMissingValue) {
  // Never the user's own settings: the entry must name a folder of its own.
  ASSERT_NE(std::getenv("ARBORIX_SETTINGS_DIR"), nullptr);
  KelSettingRepository* tree = KelSettingRepository::GetRepository("Tree");
  KelSettingRepository* frame = KelSettingRepository::GetRepository("FrameGeneral");
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(frame, nullptr);

  const std::vector<CarryOverCase> cases = {
      {"empty old settings give the defaults", {}, {}, kDefaults, {}},
      {"old values are carried over", {}, kOldValues, With({{"OldSettings", 0, nullptr}}, kOldValues), {}},
      {"a missing old value gets its default",
       {},
       {{"Orientation", 0, "H"}},
       {{"OldSettings", 0, nullptr}, {"Orientation", 0, "H"}, {"StructState", 1, nullptr}, {"LeavesSize", 8, nullptr}},
       {}},
      {"values already in Tree are overwritten",
       {{"LeavesSize", 5, nullptr}, {"Orientation", 0, "diagonal"}},
       {},
       kDefaults,
       {}},
      {"a nonzero OldSettings asks for the carry-over",
       {{"OldSettings", 7, nullptr}},
       kOldValues,
       With({{"OldSettings", 0, nullptr}}, kOldValues),
       {}},
      {"a carry-over already done leaves Tree untouched",
       {{"OldSettings", 0, nullptr}, {"LeavesSize", 5, nullptr}},
       kOldValues,
       {{"OldSettings", 0, nullptr}, {"LeavesSize", 5, nullptr}},
       {"StructState", "Orientation", "LeavesDependant", "ShowNoShow"}},
  };
  for (const CarryOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    Empty(tree);
    Empty(frame);
    for (const Setting& setting : c.treeBefore) Write(tree, setting);
    for (const Setting& setting : c.frameBefore) Write(frame, setting);
    EXPECT_EQ(KelTreeRepository::GetTreeRepository(), tree);
    for (const Setting& setting : c.treeAfter) ExpectHolds(tree, setting);
    for (const char* key : c.absentAfter) {
      int number[1] = {0};
      EXPECT_EQ(tree->ReadSetting(key, number, 1), 0) << key;
    }
    // Once is enough: old values changed later are not carried over again.
    Write(frame, {"LeavesSize", 99, nullptr});
    KelTreeRepository::GetTreeRepository();
    int leaves[1] = {0};
    tree->ReadSetting("LeavesSize", leaves, 1);
    EXPECT_NE(leaves[0], 99);
  }
  Empty(tree);
  Empty(frame);
}

}  // namespace
