// Opens the region of a file that is compiled for AVX-512 (the foundation, and BW for the
// byte compares into mask registers) with BMI and BMI2 for the bit scans and shifts; every function
// defined from here to "avx512_end.h" is built for processors that have them. Include every shared
// header before this one.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,bmi,bmi2"))), \
                             apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,bmi,bmi2")
#endif
