// Prints the manual page, made from the same text as --help so the two never disagree.
#include "app/CommandLine.h"

#include <fmt/format.h>

#ifndef MUNCHDASH_VERSION
#define MUNCHDASH_VERSION "0.0.0"
#endif

int main() {
    fmt::print("{}", CommandLine::manPage(MUNCHDASH_VERSION));
    return 0;
}
