#include "app/startup.h"

int main(int argc, char** argv) { return quarn::runProgram(argc, argv); }
