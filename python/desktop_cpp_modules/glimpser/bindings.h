// The classes that the glimpser module binds.
#pragma once

#include "glimpser/glimpser.h"
#include "glimpser/preview_request_info.h"
#include "glimpser/preview_response_info.h"
#include "glimpser/preview_subscriber.h"
