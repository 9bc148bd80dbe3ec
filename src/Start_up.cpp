/*
 * Prints the program's name, version and authorship, flushed at once.
 */
#include "Start_up.h"

#include <iostream>

void print_banner() {
    std::cout << "'tarnwick' version \n" << program_version << "\nWritten by the tarnwick developers.\n\n"
              << std::flush;
}
