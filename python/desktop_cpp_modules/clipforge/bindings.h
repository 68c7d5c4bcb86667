// The class that the clipforge module binds.
#pragma once

#include "clipforge/clipforge.h"
