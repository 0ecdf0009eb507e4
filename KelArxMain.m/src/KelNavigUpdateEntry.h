// One entry of a controller's update list: the model object's implementation and the update type
// (a KelNavigControllerUpdateKind).
#ifndef KelNavigUpdateEntry_H
#define KelNavigUpdateEntry_H

class KelBaseUnknown;

// One entry of the update list.
struct KelNavigUpdateEntry {
  KelBaseUnknown* implementation;
  int type;
};

#endif
