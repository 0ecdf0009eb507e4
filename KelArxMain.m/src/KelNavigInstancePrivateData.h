// KelNavigInstancePrivateData: one per instance: the cache of the node path (the concatenation of
// the model object's identification strings), the concatenated node path from the root down
// (joined with "!-!"), and the process-wide list of controllers whose cached paths are obsolete.
//
//   root "Doc","1" and child "Part","A":  node paths "Doc1" and "PartA";
//   the child's concatenated node path:   "Doc1!-!PartA"
#ifndef KelNavigInstancePrivateData_H
#define KelNavigInstancePrivateData_H

#include <vector>

#include "KelINavigateObject.h"
#include "KelListValKelUnicodeString.h"
#include "KelUnicodeString.h"

class KelNavigControllerPrivateData;
class KelNavigInstance;

class KelNavigInstancePrivateData {
 public:
  explicit KelNavigInstancePrivateData(KelNavigInstance* instance);
  KelNavigInstancePrivateData(const KelNavigInstancePrivateData&) = default;
  KelNavigInstancePrivateData& operator=(const KelNavigInstancePrivateData&) = default;
  ~KelNavigInstancePrivateData();

  KelUnicodeString GetNodePath(unsigned char force, const GUID* navigateIID);
  static KelUnicodeString GetNodePath(KelNavigInstance* instance, unsigned char force, const GUID* navigateIID);
  // The identifier applies to this instance's own component; ancestors use none.
  KelUnicodeString GetConcanetedNodePath(unsigned char force, const GUID* navigateIID);
  static KelUnicodeString GetConcanetedNodePath(KelNavigInstance* instance, unsigned char force,
                                                const GUID* navigateIID);
  // The strings behind the path, or null when there are none and the path is not valid. Owned by the caller.
  KelListValKelUnicodeString* GetNodePathsAsKelList(unsigned char force, const GUID* navigateIID);
  void SetPath(const KelUnicodeString& path);
  void SetPaths(const KelListValKelUnicodeString& strings);
  void ResetPath();

  // The cached path as it stands, valid or not (for the debug trace stream).
  const KelUnicodeString& GetCachedPath() const { return _path; }
  unsigned char IsPathToUpdate() const { return _pathToUpdate; }

  // The navigate object of `object`: through `navigateIID` when it answers, else KelINavigateObject.
  static KelINavigateObject_var GetKelINavigateObject(KelBaseUnknown* object, const GUID* navigateIID);
  // 0 when the controller was added to the obsolete list, 1 when it was there already.
  static long RegisterPathOfControllerAsObsolete(KelNavigControllerPrivateData* controllerData);
  static void OnControllerDestruction(KelNavigControllerPrivateData* controllerData);

 private:
  KelNavigInstance* _instance;
  KelUnicodeString _path;
  std::vector<KelUnicodeString> _pathList;
  const GUID* _pathIID;
  unsigned char _pathToUpdate;
};

#endif
