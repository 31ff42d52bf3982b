/*
 * Gives callers a C string through one free function, needing no includes.
 */
#pragma once

namespace engine {
const char* Version();
}
