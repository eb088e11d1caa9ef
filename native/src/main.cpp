/*
 * Hands the arguments to main_entry, which ends the process itself through std::_Exit.
 */
#include "lib/app.h"

int main(int argc, char** argv) { return keph::main_entry(argc, argv); }
