// One fuzz input of the macro language (see MacroFuzzTarget.cpp).
#ifndef TESTS_ENGINE_MACROFUZZTARGET_H
#define TESTS_ENGINE_MACROFUZZTARGET_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// templateFolder ends with a separator.
void RunMacroFuzzInput(const uint8_t* data, size_t size, const std::string& templateFolder);

#endif  // TESTS_ENGINE_MACROFUZZTARGET_H
