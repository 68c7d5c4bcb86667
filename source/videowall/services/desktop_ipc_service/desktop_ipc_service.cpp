#include "desktop_ipc_service.h"
