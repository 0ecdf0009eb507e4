// Must compile: what the view and the demo may include.
#include "KelArxElementExtensions.h"
#include "KelNavigController.h"
#include "KelTextView.h"
