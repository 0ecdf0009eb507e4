// Must not compile: the demo sees the reference view through its installed headers only.
#include "KelTextViewRender.h"
