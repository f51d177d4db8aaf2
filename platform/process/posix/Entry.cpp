// Its own file, so that only a program that has no main of its own takes this one.
#include "platform/process/Process.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
