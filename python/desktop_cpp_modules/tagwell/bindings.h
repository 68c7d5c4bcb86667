// The function that the tagwell module binds.
#pragma once

#include "tagwell/logger_name.h"
