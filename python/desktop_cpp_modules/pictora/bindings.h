// The classes that the pictora module binds.
#pragma once

#include "pictora/pictora.h"
#include "pictora/pictora_cache.h"
#include "pictora/source_ref.h"
