// The program's own texts: the one two-language table, named here for the commands' code.
#pragma once

#include "language/texts.h"
