/*
 * Exports the library's symbols while it is built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#ifdef VOXLINE_BUILDING
#define VOXLINE_EXPORT Q_DECL_EXPORT
#else
#define VOXLINE_EXPORT Q_DECL_IMPORT
#endif
