// A 1-based list of strings.
#ifndef KelListValKelUnicodeString_H
#define KelListValKelUnicodeString_H

#include "KelList.h"
#include "KelUnicodeString.h"

using KelListValKelUnicodeString = KelList<KelUnicodeString>;

#endif
