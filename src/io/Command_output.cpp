/*
 * Picks the thread's report stream: std::cout, unless a command_output_to object redirects it
 * during its lifetime.
 */
#include "io/Command_output.h"

#include <iostream>

namespace {
thread_local std::ostream *current = nullptr;
}

std::ostream &command_out() { return current != nullptr ? *current : std::cout; }

command_output_to::command_output_to(std::ostream &out) : saved_(current) { current = &out; }

command_output_to::~command_output_to() { current = saved_; }
