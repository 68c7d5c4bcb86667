#include "videowall/services/server_error/server_error.h"
