// Sizing shared by the runtime's open-addressing tables: capacities are powers of two.
#ifndef KelHashSizing_H
#define KelHashSizing_H

#include <cstddef>

// The smallest power of two, at least `minimum`, that keeps `items` at most
// loadNumerator/loadDenominator of it.
inline std::size_t KelPowerOfTwoCapacity(std::size_t items, std::size_t loadNumerator, std::size_t loadDenominator,
                                         std::size_t minimum) {
  std::size_t capacity = minimum;
  while (capacity * loadNumerator < items * loadDenominator) capacity *= 2;
  return capacity;
}

inline unsigned int KelLog2(std::size_t powerOfTwo) {
  unsigned int bits = 0;
  while ((std::size_t{1} << bits) < powerOfTwo) ++bits;
  return bits;
}

#endif
