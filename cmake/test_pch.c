/* The C source of tev_test_pch: test binaries with C sources reuse its C
   precompiled header (stddef.h only). */
int tev_test_pch_c_source;
