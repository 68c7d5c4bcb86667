// The class that the voxline module binds.
#pragma once

#include "voxline/voxline.h"
