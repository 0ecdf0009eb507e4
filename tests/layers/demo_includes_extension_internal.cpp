// Must not compile: the demo sees the engine through its installed headers only.
#include "KelNodeChildMatching.h"
