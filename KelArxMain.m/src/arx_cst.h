// arx_cst: the module's path switches, each computed on first use from the environment and
// constant for the rest of the process.
#ifndef arx_cst_H
#define arx_cst_H

class arx_cst {
 public:
  // 1 unless "NO_ARX_FAST_EXPANDED_NODE_LOOKUP" is defined.
  static unsigned char FastLookup();
  // 1 unless "NO_ARX_NEW_PATH_MANAGEMENT" is defined.
  static unsigned char NewPathManagement();
};

#endif
