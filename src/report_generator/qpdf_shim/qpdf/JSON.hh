// Stands in for qpdf's JSON.hh where clang reads our code (every clang build and clang-tidy).
// clang 19 in C++23 mode rejects that header (a class holding a std::vector of itself gets its
// destructor instantiated while still incomplete). The qpdf headers we include only declare
// functions that return JSON, and our code never uses it, so the declaration is all it needs.
#pragma once

#include <qpdf/DLL.h>
#include <qpdf/Types.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class JSON;
