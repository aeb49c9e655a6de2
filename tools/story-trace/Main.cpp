/*
 * Runs storytrace::Main with its events going to standard output.
 */
#include <iostream>

#include "StoryTrace.h"

int main(int argc, char** argv) { return storytrace::Main(argc, argv, std::cout); }
