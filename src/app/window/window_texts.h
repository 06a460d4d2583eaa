// The window's own texts: they live in the one two-language table with the commands' texts.
#pragma once

#include "language/texts.h"
