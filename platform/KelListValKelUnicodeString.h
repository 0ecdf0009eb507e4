// A 1-based list of strings.
#ifndef KelListValKelUnicodeString_H
#define KelListValKelUnicodeString_H

#include "KelList.h"
#include "KelUnicodeString.h"

// A list of strings: a model object's identification strings, a node's text.
using KelListValKelUnicodeString = KelList<KelUnicodeString>;

#endif
