// KEL_ADDRESS_SANITIZER: 1 when the source is compiled with AddressSanitizer (by gcc or clang),
// else 0; then the sanitizer's manual poisoning (ASAN_POISON_MEMORY_REGION, ...) is at hand.
// Internal to the runtime and its tests.
#ifndef KelAddressSanitizer_H
#define KelAddressSanitizer_H

#if defined(__SANITIZE_ADDRESS__)
#define KEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KEL_ADDRESS_SANITIZER
#define KEL_ADDRESS_SANITIZER 0
#endif

#if KEL_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

#endif
