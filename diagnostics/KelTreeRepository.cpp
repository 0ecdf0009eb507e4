#include "KelTreeRepository.h"

#include "KelSettingRepository.h"

namespace {

// The settings carried over from "FrameGeneral", in this order, with the value a missing one gets.
struct CarriedSetting {
  const char* key;
  int number;        // for a number setting
  const char* text;  // for a text setting; null for a number
};

constexpr CarriedSetting kCarried[] = {
    {"StructState", 1, nullptr},     {"Orientation", 0, "V"},    {"LeavesSize", 8, nullptr},
    {"LeavesDependant", 1, nullptr}, {"ShowNoShow", 1, nullptr},
};

KelSettingRepository* Repository(const char* name) { return KelSettingRepository::GetRepository(name, 0, 1, nullptr); }

}  // namespace

KelSettingRepository* KelTreeRepository::GetTreeRepository() {
  KelSettingRepository* tree = Repository("Tree");
  if (!tree) return nullptr;
  int oldSettings[1] = {1};
  tree->ReadSetting("OldSettings", oldSettings, 1);
  if (oldSettings[0] == 0) return tree;
  // Done from here on, whatever follows: the carry-over is never tried again.
  int done[1] = {0};
  tree->WriteSetting("OldSettings", done, 1, 0);
  KelSettingRepository* frame = Repository("FrameGeneral");
  if (!frame) return tree;
  for (const CarriedSetting& setting : kCarried) {
    if (setting.text) {
      KelString value(setting.text);
      frame->ReadSetting(setting.key, &value);
      tree->WriteSetting(setting.key, &value, 0);
    } else {
      int value[1] = {setting.number};
      frame->ReadSetting(setting.key, value, 1);
      tree->WriteSetting(setting.key, value, 1, 0);
    }
  }
  return tree;
}
