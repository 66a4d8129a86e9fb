#include <cstdio>
int main() { std::fprintf(stderr, "quarn_datagen: not written yet\n"); return 1; }
