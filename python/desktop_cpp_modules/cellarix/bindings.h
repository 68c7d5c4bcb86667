// The classes that the cellarix module binds.
#pragma once

#include "cellarix/cellarix.h"
