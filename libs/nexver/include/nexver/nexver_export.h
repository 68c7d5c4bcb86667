/*
 * Exports marked symbols while NEXVER_BUILDING is defined, and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#ifdef NEXVER_BUILDING
#define NEXVER_EXPORT Q_DECL_EXPORT
#else
#define NEXVER_EXPORT Q_DECL_IMPORT
#endif
