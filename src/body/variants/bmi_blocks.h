// The mask helpers of the block code for processors with BMI1, BMI2 and 32-byte registers,
// shared by AVX2 and AVX-512. Included at the end of their block code, inside their target
// regions and namespaces.

// The bits of `mask` from `offset` (0 to 255) on: BMI2's bzhi keeps the bits below it (all
// of them from 64 on), which are cleared.
QUILIX_BLOCK_INLINE BlockMask keepFrom(BlockMask mask, std::int64_t offset) {
  assert(offset >= 0 && offset < 256);
  return mask ^ _bzhi_u64(mask, static_cast<unsigned>(offset));
}

// Two of BMI1's blsr: one instruction fewer than keepFrom, which needs the offset first (2 %
// fewer instructions on short lines).
QUILIX_BLOCK_INLINE BlockMask withoutLowestTwo(BlockMask mask, std::int64_t) {
  return withoutLowestTwoByClears(mask);
}

// A stop form's text in one move: the forms are aligned to their size.
QUILIX_BLOCK_INLINE void copyStopText(char* to, const StopForm& form) {
  static_assert(sizeof form.text == sizeof(__m256i) && alignof(StopForm) % sizeof(__m256i) == 0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                      _mm256_load_si256(reinterpret_cast<const __m256i*>(form.text)));
}

// The index of the lowest bit of `mask`, or 64 for none: BMI1's tzcnt.
QUILIX_BLOCK_INLINE std::size_t indexOfLowest(BlockMask mask) {
  return static_cast<std::size_t>(_tzcnt_u64(mask));
}
