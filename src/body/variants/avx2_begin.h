// Opens the region of a file that is compiled for AVX2 (with BMI for the bit scans); every
// function defined from here to "avx2_end.h" is built for processors that have them. Include
// every shared header before this one.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2,bmi")
#endif
