// One entry of a controller's update list: the model object's implementation and the update type
// (1 full update, 2 text-and-icon refresh).
#ifndef KelNavigUpdateEntry_H
#define KelNavigUpdateEntry_H

class KelBaseUnknown;

struct KelNavigUpdateEntry {
  KelBaseUnknown* implementation;
  int type;
};

#endif
