#include <cstdio>
int main(int argc, char** argv) { fprintf(stderr, "kvpc-cli: not yet\n"); return 2; }
