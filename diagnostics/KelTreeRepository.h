// KelTreeRepository: the tree view's settings live in the platform's settings repository "Tree".
// Older installations kept five of them in "FrameGeneral"; the first call carries those over once
// (a missing value gets its default) and records it in "Tree" ("OldSettings" 0).
//
//   KelSettingRepository* tree = KelTreeRepository::GetTreeRepository();
//   int leaves[1] = {8};
//   if (tree) tree->ReadSetting("LeavesSize", leaves, 1);
#ifndef KelTreeRepository_H
#define KelTreeRepository_H

class KelSettingRepository;

class KelTreeRepository {
 public:
  KelTreeRepository() = default;
  KelTreeRepository(const KelTreeRepository&) = default;
  KelTreeRepository& operator=(const KelTreeRepository&) = default;
  ~KelTreeRepository() = default;

  // The "Tree" repository (the platform keeps it), or null when the platform gives none.
  static KelSettingRepository* GetTreeRepository();
};

#endif
