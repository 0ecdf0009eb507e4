// Must not compile: the reference view sees the engine through its installed headers only.
#include "KelNavigUpdateQueue.h"
